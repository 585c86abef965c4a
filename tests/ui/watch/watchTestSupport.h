#pragma once

#include "automation/watchPassSupport.h"
#include "ui/watch/windowWatch.h"

#include <memory>

// The watch folders with a main window over them, made at its first use with
// the clock and the runner of that moment.
class watchTest : public watchFolderTest {
protected:
    void TearDown() override;

    windowWatch &window();
    void startWatching();
    // One pass, as the watch timer's tick that runs one.
    void pass();

    std::unique_ptr<windowWatch> made;
};
