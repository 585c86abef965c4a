#include "ui/watch/watchNeighbours.h"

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

std::optional<std::vector<jobRef>> editJobList(QWidget *, const std::vector<jobRef> &)
{
    // The job list window is not part of the server yet: nothing is edited.
    return std::nullopt;
}

void closeResultViewers()
{
}
