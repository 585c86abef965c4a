#pragma once

#include "shared/coreObject.h"
#include "shared/jobObject.h"
#include "shared/saveObject.h"

#include <QString>
#include <QStringList>

#include <vector>

// A message a window showed, as the user saw it.
struct shownMessage {
    QString text;
    int icon = 0;
    bool withCancel = false;
};

// A job that keeps every name rule, with one save setting for the table entry of `size`.
inline jobRef sampleJob(const QString &name, const QString &watch = QString(), int size = 4)
{
    jobRef job = core()->samplePresets.front()->clone();
    job->sample = false;
    job->name = name;
    job->watchPath = watch;
    auto save = std::make_shared<saveObject>();
    save->size = core()->sizes[static_cast<size_t>(size)];
    save->saveEnabled = true;
    save->savePath = QStringLiteral("/results/") + name;
    job->saves.push_back(save);
    return job;
}
