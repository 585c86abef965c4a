/*
 * Gives the watch loop real waits and the system's local time.
 */
#include "ui/watch/watchClock.h"

#include "shared/waitSeconds.h"

void watchClock::wait(double seconds)
{
    waitSeconds(seconds);
}

QDateTime watchClock::now() const
{
    return QDateTime::currentDateTime();
}
