#include "ui/watch/watchNeighbours.h"

#include "ui/jobs/windowJoblist.h"
#include "ui/manual/windowSelf.h"
#include "ui/viewer/windowDisplay.h"
#include "ui/watch/windowWatch.h"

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
    return windowSelf::openWindow();
}

QWidget *createSelfWindow()
{
    // The manual window reaches the About window, the pictures and this
    // window's job list through the same services as the main window.
    selfWindowServices &services = selfWindowServicesOf();
    services.showAbout = watchWindowServices().showAbout;
    services.picture = watchWindowServices().picture;
    services.watchJobsChanged = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *watch = qobject_cast<windowWatch *>(widget); watch && watch->isVisible()) {
                watch->listJobActivate();
                return;
            }
    };
    auto *window = new windowSelf;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the main window that opens it.
    if (QWidget *opener = QApplication::activeWindow())
        window->move(opener->geometry().center() - window->rect().center());
    window->show();
    return window;
}

void selfWindowJobsChanged(QWidget *selfWindow)
{
    if (auto *window = qobject_cast<windowSelf *>(selfWindow))
        window->popJobActivate();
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
