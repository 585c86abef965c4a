/*
 * Real waits, event-loop turns and the local date and time, each a single forwarded call.
 */
#include "automation/watchClock.h"

#include "shared/waitSeconds.h"

#include <QCoreApplication>

void watchClock::wait(double seconds)
{
    waitSeconds(seconds);
}

void watchClock::turn()
{
    QCoreApplication::processEvents();
}

QDateTime watchClock::now() const
{
    return QDateTime::currentDateTime();
}
