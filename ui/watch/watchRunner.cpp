/*
 * Builds a brenkObject for one pair and runs it in a modal windowWorker, whose commited flag is
 * the result.
 */
#include "ui/watch/watchRunner.h"

#include "ui/run/windowWorker.h"

brenkRef watchRunner::makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths)
{
    return std::make_shared<brenkObject>(job, files, paths);
}

bool watchRunner::runInspection(const brenkRef &engine, QWidget *owner)
{
    windowWorker monitor(engine, owner);
    monitor.exec();
    return monitor.commited;
}
