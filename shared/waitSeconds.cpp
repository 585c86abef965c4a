/*
 * Waiting is measured in ticks derived from one monotonic clock, so changes to the system time do
 * not affect it. Both waits fix a tick limit first, then sleep in slices and check the count again
 * until it has passed that limit.
 */
#include "waitSeconds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

QElapsedTimer &monotonicClock()
{
    // Started by whichever call comes first; later calls share it, so tick counts can be compared
    // with each other.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Milliseconds until the tick count passes `limit`, at least one.
int millisecondsUntilPast(double limit)
{
    const double targetTick = std::floor(limit) + 1;
    // Rounding up matters: for limit 60 the target is tick 61 at 1016.67 ms; at 1016 ms the count
    // is still 60, at 1017 ms it is 61.
    const double targetMs = std::ceil(targetTick * 1000.0 / 60.0);
    const double remaining = targetMs - double(monotonicClock().elapsed());
    // The cap cuts long waits into slices of at most a second; the callers' loops check again.
    return int(std::clamp(remaining, 1.0, 1000.0));
}

} // namespace

long long tickCount()
{
    return monotonicClock().elapsed() * 60 / 1000;
}

void waitSeconds(double seconds)
{
    const double limit = double(tickCount()) + 60.0 * seconds;
    QCoreApplication *app = QCoreApplication::instance();
    do {
        if (app) {
            // A local loop woken by a timer keeps every event flowing and sleeps in between.
            QEventLoop loop;
            QTimer::singleShot(millisecondsUntilPast(limit), &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(millisecondsUntilPast(limit)));
        }
    } while (!(double(tickCount()) > limit));
}

void workerWaitSeconds(double seconds)
{
    const double limit = double(tickCount()) + 60.0 * seconds;
    do {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (double(tickCount()) > limit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, millisecondsUntilPast(limit))));
    } while (!(double(tickCount()) > limit));
}
