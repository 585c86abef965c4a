#pragma once

#include "engine/brenkObject.h"

#include <QString>
#include <QStringList>

class QWidget;

// How the watch loop makes the inspection of one pair and drives it through
// the run monitor. Tests replace it with engines of scripted outcomes.
class watchRunner {
public:
    virtual ~watchRunner() = default;

    // A new engine for the pair: the job, the two work copies and the listed paths.
    virtual brenkRef makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths);
    // Runs the inspection page by page in the modal run monitor over `owner`:
    // true when every page ran without an error code.
    virtual bool runInspection(const brenkRef &engine, QWidget *owner);
};
