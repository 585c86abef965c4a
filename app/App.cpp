#include "app/App.h"

#include "app/appVersion.h"
#include "app/singleInstanceLock.h"
#include "app/windowSplash.h"
#include "app/windowWatchPlaceholder.h"
#include "output/resultOutput.h"
#include "shared/coreObject.h"
#include "shared/fileTypeSets.h"
#include "shared/houseFont.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuWatch_macintosh.h"

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
}

App *theApp()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

void App::startApplication()
{
    applyVersionData(*this);
    houseMenuBar::setApplicationMenuBar(getMenuWatch_macintosh());
}

bool App::Event_Open()
{
    // The lock comes first, so that a second copy makes nothing that a running
    // server could notice.
    auto lock = std::make_unique<singleInstanceLock>();
    if (!lock->TryEnter()) {
        appMutex().reset();
        return false;
    }
    appMutex() = std::move(lock);
    if (!core()) {
        core() = std::make_shared<coreObject>();
    }
    return true;
}

void App::Event_Close()
{
    if (appMutex())
        appMutex()->Leave();
}

int App::programMain()
{
    openFileTypesBuild();
    exportFileTypesBuild();
    startApplication();
    if (!Event_Open())
        return 0;
    registerHouseFont();
    registerResultOutput();
    windowSplash::setMainWindowMaker([] { return new windowWatchPlaceholder; });
    windowSplash::windowSplashImplicit();
    const int code = exec();
    Event_Close();
    return code;
}
