#pragma once

#include "ui/menus/houseMenuBar.h"

// The menu bar of the manual-inspection window, once it is open: File, Window.
class menuSelf_windows : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
};

// The shared instance, built on the first call.
menuSelf_windows *getMenuSelf_windows();
