#pragma once

#include "ui/menus/houseMenuBar.h"

// The menu bar of the application's default bar: File, Edit, Window.
class menuWatch_macintosh : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
};

// The shared instance, built on the first call.
menuWatch_macintosh *getMenuWatch_macintosh();
