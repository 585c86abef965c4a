#pragma once

#include "ui/menus/houseMenuBar.h"

// The menu bar of the main window, once it is open: File, Window.
class menuWatch_windows : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
};

// The shared instance, built on the first call.
menuWatch_windows *getMenuWatch_windows();
