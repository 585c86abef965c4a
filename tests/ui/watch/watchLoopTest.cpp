// The watch pass as the main window runs it: its stop button, its timer and
// its close, which a pass under way must outlive.
#include "watchTestSupport.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/PushButtonUnity.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

class watchWindowPass : public watchTest {};

TEST_F(watchWindowPass, stopDuringAPairFinishesThePairAndTakesNoFurtherFile)
{
    addJob()->sortRule = jobObject::sortByName;
    putPair(QStringLiteral("a.pdf"));
    putPair(QStringLiteral("b.pdf"));
    // The pause after the first pair.
    clock->onWait = [&](int) {
        if (runner->engines.size() == 1 && window().btnRun()->isChecked())
            window().btnStop()->click();
    };
    startWatching();
    pass();
    ASSERT_EQ(runner->engines.size(), 1u);
    EXPECT_EQ(logMessages(), (QStringList{"監視処理を開始", "[a] 検版完了", "監視処理を停止"}));
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"b.pdf"});
    EXPECT_FALSE(window().watchTimer()->isActive());
    EXPECT_TRUE(window().btnSelf()->isEnabled());
}

TEST_F(watchWindowPass, passesNeverOverlap)
{
    addJob()->sortRule = jobObject::sortByName;
    putPair(QStringLiteral("a.pdf"));
    putPair(QStringLiteral("b.pdf"));
    QSignalSpy begun(&window(), &windowWatch::passBegun);
    bool controlsClosed = true;
    clock->onWait = [&](int n) {
        if (n == 3) {
            // Stop, then watch again, then a tick: the running pass goes on alone.
            window().btnStop()->click();
            controlsClosed = controlsClosed && !window().btnJobs()->isEnabled() && !window().btnSelf()->isEnabled();
            window().btnRun()->click();
            window().watchTimerValue = 0;
            window().watchTimer_Action();
        }
    };
    startWatching();
    pass();
    EXPECT_EQ(begun.count(), 1);
    EXPECT_TRUE(controlsClosed) << "the job list or the manual window could be opened during a pass";
    EXPECT_EQ(runner->engines.size(), 2u) << "watching again let the pass go on";
    EXPECT_EQ(logMessages(), (QStringList{"監視処理を開始", "監視処理を停止", "監視処理を開始", "[a] 検版完了", "[b] 検版完了"}));
    EXPECT_TRUE(window().watchTimer()->isActive()) << "the pass did not give the timer its mode back";
}

TEST_F(watchWindowPass, closeDuringAPassLetsThePairFinishThenWritesTheLogAndCloses)
{
    addJob()->sortRule = jobObject::sortByName;
    putPair(QStringLiteral("a.pdf"));
    putPair(QStringLiteral("b.pdf"));
    window().show();
    clock->onWait = [&](int) {
        if (runner->engines.size() == 1 && !window().closeDeferred())
            window().close();
    };
    startWatching();
    pass();
    EXPECT_TRUE(window().closeDeferred());
    ASSERT_EQ(runner->engines.size(), 1u);
    std::vector<logRef> onDisk;
    ASSERT_TRUE(settingsIO().logInput(onDisk, core()->config, QString()));
    ASSERT_EQ(onDisk.size(), 1u) << "the outcome was not on the disk before the window closed";
    EXPECT_EQ(onDisk[0]->message, QStringLiteral("[a] 検版完了"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }, 2000)) << "the window did not close";
    EXPECT_EQ(window().logWriteError(), 0);
    std::vector<logRef> written;
    ASSERT_TRUE(settingsIO().logInput(written, core()->config, QString()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->message, QStringLiteral("[a] 検版完了"));
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"b.pdf"});
}

} // namespace
