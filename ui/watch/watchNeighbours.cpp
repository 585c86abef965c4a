#include "ui/watch/watchNeighbours.h"

#include "ui/jobs/windowJoblist.h"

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
}
