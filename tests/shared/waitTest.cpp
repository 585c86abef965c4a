#include "shared/booleanDigit.h"
#include "shared/waitSeconds.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(WaitTest, FlagText)
{
    EXPECT_EQ(booleanDigit(true), "1");
    EXPECT_EQ(booleanDigit(false), "0");
}

// The waits end only after strictly more ticks than asked, and never before.
TEST(WaitTest, WaitsPassTheTickLimit)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    struct Case { double seconds; long long minTicks; };
    for (auto wait : {&waitSeconds, &workerWaitSeconds}) {
        for (const Case &c : {Case{0, 1}, Case{-1, 0}, Case{0.5, 31}}) {
            const long long start = tickCount();
            wait(c.seconds);
            EXPECT_GE(tickCount() - start, c.minTicks) << c.seconds;
        }
    }
}

// The server's wait keeps the event loop running: a timer fires during it.
TEST(WaitTest, ServerWaitRunsTimers)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    bool fired = false;
    QTimer::singleShot(50, [&] { fired = true; });
    waitSeconds(0.2);
    EXPECT_TRUE(fired);
}

} // namespace
