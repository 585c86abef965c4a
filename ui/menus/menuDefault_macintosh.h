#pragma once

#include "ui/menus/houseMenuBar.h"

#include <functional>

// The menu bar of the six editing dialogs from their layout to their opening: File, Edit.
class menuDefault_macintosh : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
};

// The shared instance, built on the first call.
menuDefault_macintosh *getMenuDefault_macintosh();

// Opens the About window over one of the six dialogs: the one handler that
// their "menuItem_info" entries share. The application sets it; while it is
// empty the command opens nothing.
std::function<void(QWidget *)> &dialogAboutOpener();
