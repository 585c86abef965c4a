#pragma once

#include <QDateTime>

// The time the watch pass and the main window live by: the waits and
// event-loop turns, the date log entries are made and aged against, and the
// period of the window's two timers. The server uses the real one; tests give
// their own so that a pass or a countdown needs no real seconds.
class watchClock {
public:
    virtual ~watchClock() = default;

    // Waits while the event loop keeps running.
    virtual void wait(double seconds);
    // One turn of the event loop, so that the stop button and the windows
    // answer between two steps that need no wait.
    virtual void turn();
    virtual QDateTime now() const;
    // The period of the watch and countdown timers.
    virtual int tickMilliseconds() const { return 1000; }
};
