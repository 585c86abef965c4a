/*
 * Runs an inspection in a modal windowWorker and returns its commited flag.
 */
#include "ui/watch/monitorRunner.h"

#include "ui/run/windowWorker.h"

bool monitorRunner::runInspection(const brenkRef &engine)
{
    windowWorker monitor(engine, owner);
    monitor.exec();
    return monitor.commited;
}
