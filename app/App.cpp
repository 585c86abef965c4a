/*
 * Runs the server from its first set-up steps to its exit code. programMain prepares the shared
 * data, takes the instance lock, hands out the callbacks that other windows need, then enters the
 * event loop behind the start-up window. The lock and the application state live in the slots
 * behind appMutex() and core(), so the closing step and the watch window's release callback act on
 * the same lock.
 */
#include "app/App.h"

#include "app/appVersion.h"
#include "app/japaneseLocale.h"
#include "app/singleInstanceLock.h"
#include "app/windowSplash.h"
#include "app/pictureItem.h"
#include "app/winConfig.h"
#include "app/windowInfo.h"
#include "engine/brenkObject.h"
#include "engine/headerBand.h"
#include "output/resultFiles.h"
#include "shared/coreObject.h"
#include "shared/fileTypeSets.h"
#include "platform/font/houseFont.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuWatch_macintosh.h"
#include "ui/jobs/windowJob.h"
#include "ui/offset/windowOffset.h"
#include "ui/preset/presetContainer.h"
#include "ui/watch/watchNeighbours.h"
#include "automation/watchMessages.h"
#include "ui/watch/windowWatch.h"

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
}

App *theApp()
{
    // Null as well when the running application object is of another class than App.
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::startApplication()
{
    applyVersionData(*this);
    useJapanese(*this);
    houseMenuBar::setApplicationMenuBar(getMenuWatch_macintosh());
}

bool App::Event_Open()
{
    // The lock comes first, so that a second copy makes nothing that a running
    // server could notice.
    auto lock = std::make_unique<singleInstanceLock>();
    if (!lock->TryEnter()) {
        // Leaves the slot null, so that Event_Close and the release callback have nothing to give
        // back.
        appMutex().reset();
        return false;
    }
    appMutex() = std::move(lock);
    // A state already in the slot is kept.
    if (!core()) {
        core() = std::make_shared<coreObject>();
    }
    return true;
}

void App::Event_Close()
{
    // The watch window may have given the lock back earlier through releaseInstanceLock; Leave
    // then does nothing.
    if (appMutex())
        appMutex()->Leave();
}

void installWatchServices()
{
    watchServices &services = watchWindowServices();
    services.showAbout = [](QWidget *opener) { windowInfo::showModal(opener); };
    windowJob::aboutOpener() = [](QWidget *opener) { windowInfo::showModal(opener); };
    services.editPreferences = [](QWidget *opener, const configRef &config) { return winConfig::edit(opener, config); };
    // Every parameter panel's fine-adjustment button opens the offset editor, wherever it is shown.
    presetContainer::setOffsetEditor(openOffsetEditor);
    windowOffset::setAboutOpener([](QWidget *opener) { windowInfo::showModal(opener); });
    // Looks at the slot when called, not when installed, so it follows whatever appMutex() holds
    // by then.
    services.releaseInstanceLock = [] {
        if (appMutex())
            appMutex()->Leave();
    };
    services.picture = [](const QString &name, qreal ratio) {
        // The table holds functions, not pictures, so a picture's files are read only once its
        // name is asked for. An unknown name, or a picture without a readable file, gives a null
        // pixmap.
        static const std::pair<const char *, pictureItemRef (*)()> pictures[] = {
            {"banner_server_600", banner_server_600}, {"icon_job_30", icon_job_30}, {"icon_stock_30", icon_stock_30},
            {"icon_folder_on_30", icon_folder_on_30}, {"icon_folder_err_30", icon_folder_err_30},
            {"icon_folder_off_30", icon_folder_off_30}};
        for (const auto &[pictureName, get] : pictures)
            if (name == QLatin1String(pictureName))
                if (const pictureItemRef picture = get())
                    return picture->pixmap(ratio);
        return QPixmap();
    };
    services.versionText = [] { return applicationShortVersion(); };
}

int App::programMain()
{
    openFileTypesBuild();
    exportFileTypesBuild();
    startApplication();
    // The copy that finds the lock taken ends with exit code 0, before any font, service or window
    // is set up.
    if (!Event_Open())
        return 0;
    registerHouseFont();
    headerBand::prepareHeaderText();
    brenkObject::prepareDisplayTransform();
    installWatchServices();
    windowWatch::closeOnQuitSignals();
    // Only stores the maker; the window is built when the maker is called, and the services
    // installed above are in place by then.
    windowSplash::setMainWindowMaker([] {
        auto *window = new windowWatch;
        // Closing the window also deletes it, so the maker keeps no pointer to it.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The part files of a save name their machine, so that a restart finds what a cut-off save left.
        setPartFileOwner(window->machineKey);
        // Two machines with one machine id would share a work folder; the holder's claim keeps them apart.
        if (window->machineKeyFromMachineId)
            window->appendLog(QString(), watchMessages::machineKeyFromMachineId(window->machineKey), false, true);
        return window;
    });
    windowSplash::windowSplashImplicit();
    const int code = exec();
    Event_Close();
    return code;
}
