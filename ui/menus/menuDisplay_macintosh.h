#pragma once

#include "ui/menus/houseMenuBar.h"

// The menu bar of the result viewer from its layout to its opening: File, Edit, Show.
class menuDisplay_macintosh : public houseMenuBar {
    Q_OBJECT
public:
    void Constructor() override;

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
};

// The shared instance, built on the first call.
menuDisplay_macintosh *getMenuDisplay_macintosh();
