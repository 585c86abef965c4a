#pragma once

#include "ui/menus/houseMenuBar.h"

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
