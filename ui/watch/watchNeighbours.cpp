#include "ui/watch/watchNeighbours.h"

#include "ui/jobs/windowJoblist.h"
#include "ui/viewer/windowDisplay.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

watchServices &watchWindowServices()
{
    static watchServices services;
    return services;
}

QWidget *openSelfWindow()
{
    // The manual-inspection window is not part of the server yet.
    return nullptr;
}

QWidget *createSelfWindow()
{
    return nullptr;
}

void selfWindowJobsChanged(QWidget *)
{
}

std::optional<std::vector<jobRef>> editJobList(QWidget *owner, const std::vector<jobRef> &jobs)
{
    const jobListRef saved = windowJoblist::edit(owner, jobs);
    if (!saved)
        return std::nullopt;
    return *saved;
}

void closeResultViewers()
{
    // Held by guards: whoever opened a viewer may delete it once it has closed.
    std::vector<QPointer<windowDisplay>> viewers;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<windowDisplay *>(window))
            viewers.emplace_back(viewer);
    // A viewer building a page closes as soon as the build returns.
    for (const QPointer<windowDisplay> &viewer : viewers)
        if (viewer && viewer->engine())
            viewer->close();
}
