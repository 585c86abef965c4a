#include "watchTestSupport.h"

#include "ui/controls/BevelButtonUnity.h"

void watchTest::TearDown()
{
    made.reset();
    watchFolderTest::TearDown();
}

windowWatch &watchTest::window()
{
    if (!made) {
        made = std::make_unique<windowWatch>(clock, runner);
        made->machineKey = QStringLiteral("testmachine");
    }
    return *made;
}

void watchTest::startWatching()
{
    window().btnRun()->push();
}

void watchTest::pass()
{
    window().watchTimerValue = 0;
    window().watchTimer_Action();
}
