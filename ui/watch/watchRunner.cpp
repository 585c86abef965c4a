#include "ui/watch/watchRunner.h"

#include <QCoreApplication>

std::unique_ptr<brenkObject> watchRunner::makeEngine(const jobRef &job, const QStringList &files,
                                                     const QStringList &paths)
{
    return std::make_unique<brenkObject>(job, files, paths);
}

bool watchRunner::runInspection(brenkObject &engine, QWidget *)
{
    for (int64_t page = 0; page < engine.pageCount; ++page) {
        QCoreApplication::processEvents();
        engine.run(page);
        if (engine.error != 0 || engine.userCancel())
            return false;
    }
    return engine.error == 0;
}
