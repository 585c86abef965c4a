#include "worker/workerApp.h"
#include "platform/memory/largeMemoryPages.h"

#include <QCoreApplication>

// brenk_worker <band job file>: compares one band and reports on standard output.
int main(int argc, char *argv[])
{
    restartWithLargeMemoryPages(argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    workerApp worker;
    worker.Constructor();
    return int(worker.Event_Run(QCoreApplication::arguments()));
}
