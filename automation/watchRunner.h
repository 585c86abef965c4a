#pragma once

#include "engine/brenkObject.h"

#include <QString>
#include <QStringList>

// How the watch pass makes the inspection of one pair and runs it. The server's
// main window runs it through its run monitor; tests give engines of scripted
// outcomes.
class watchRunner {
public:
    virtual ~watchRunner() = default;

    // A new engine for the pair: the job, the two work copies and the listed paths.
    virtual brenkRef makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths);
    // Runs the inspection page by page: true when every page ran without an error code.
    virtual bool runInspection(const brenkRef &engine) = 0;
};
