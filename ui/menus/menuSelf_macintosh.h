#pragma once

#include "ui/menus/houseMenuBar.h"

// The menu bar of the manual-inspection window from its layout to its opening: File, Edit, Window.
class menuSelf_macintosh : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
};

// The shared instance, built on the first call.
menuSelf_macintosh *getMenuSelf_macintosh();
