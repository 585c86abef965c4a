// The manual run: one inspection of the two registered files under the run
// monitor, shown in the result viewer when every page ran.
#include "ui/manual/windowSelf.h"

#include "ui/controls/PopupUnity.h"
#include "ui/manual/dropContainer.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDisplay_windows.h"
#include "ui/preset/presetContainer.h"
#include "ui/run/windowWorker.h"
#include "ui/viewer/windowDisplay.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include <vector>

void windowSelf::btnAction_Action()
{
    if (working)
        return;
    // The new file is asked for first, as the run names it first in its messages.
    const QString newFile = dropAfter->file();
    if (newFile.isEmpty()) {
        runMessage(QStringLiteral("新版ファイルを登録してください"));
        return;
    }
    const QString oldFile = dropBefore->file();
    if (oldFile.isEmpty()) {
        runMessage(QStringLiteral("旧版ファイルを登録してください"));
        return;
    }
    working = true;
    closeResultViewers();

    jobRef job = preset->job()->clone();
    job->name = popJob->currentText();
    const QStringList paths = {QDir::toNativeSeparators(oldFile), QDir::toNativeSeparators(newFile)};
    const QStringList files = {oldFile, newFile};
    brenkRef brenk = makeEngine(job, files, paths);
    // Saving and printing from the viewer skip no page for having no differences.
    if (brenk->job)
        brenk->job->differenceSave = false;
    if (!brenk->standby(false)) {
        runMessage(brenk->errorMessage());
        return;
    }

    bool commited = false;
    {
        windowWorker monitor(brenk, this);
        monitor.exec();
        commited = monitor.commited;
    }
    if (!commited) {
        runMessage(brenk->errorMessage());
        return;
    }
    auto *viewer = new windowDisplay(brenk);
    brenk.reset();
    houseMenuBar::install(viewer, getMenuDisplay_windows());
    viewer->runModal();
    viewer->deleteLater();
    endRun();
}

void windowSelf::runMessage(const QString &text)
{
    if (showMessage)
        showMessage(this, text);
    endRun();
}

void windowSelf::endRun()
{
    working = false;
    if (deleteAfterRun)
        deleteLater();
}

void windowSelf::closeResultViewers()
{
    // Held by guards: whoever opened a viewer may delete it once it has closed.
    std::vector<QPointer<windowDisplay>> viewers;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<windowDisplay *>(widget); viewer && viewer->isVisible())
            viewers.emplace_back(viewer);
    for (const QPointer<windowDisplay> &viewer : viewers)
        if (viewer)
            viewer->close();
}
