#pragma once

#include "shared/rectObject.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class brenkObject;

// How a page's comparison is run on this machine.
struct pageComparisonSetup {
    QString program;                    // the worker program, an absolute path
    int64_t processors = 1;             // bands per page (see bandCount)
    double silenceLimitSeconds = 300;   // a worker silent this long is started again
    double pollSeconds = 0.2;
    // Called with a stage's name when it is done (for measurements); may be empty.
    std::function<void(const char *stage)> stageDone;
};

// Compares the page band by band in worker processes, joins the bands' pictures,
// counts the differing places into the engine's differentList and composes the
// two marked pictures, old then new. Nothing when the page fails (the engine's
// error: 3, 53, 900, 901, or 14 after a cancel); every worker started has ended
// when it returns.
std::optional<std::vector<QImage>> comparePage(brenkObject &engine, const QStringList &rasters,
                                               const rectRef &area, const pageComparisonSetup &setup);

// True when `program` is a regular file that may be executed.
bool isWorkerProgram(const QString &program);
