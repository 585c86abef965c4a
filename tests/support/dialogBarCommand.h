#pragma once

#include "ui/menus/menuDefault_macintosh.h"

#include <QAction>
#include <QWidget>

// Chooses an entry of the dialogs' shared bar as it reaches a dialog while
// that bar serves it: through the handler the dialog bound to the entry's
// Name, not by calling the handler. The dialogs take the bar off when they
// open, so it is put back for the command and taken off again.
inline void chooseDialogCommand(QWidget &dialog, const char *name)
{
    menuDefault_macintosh *bar = getMenuDefault_macintosh();
    houseMenuBar::install(&dialog, bar);
    bar->enableMenuItems(&dialog);
    if (houseMenuItem *entry = bar->Lookup(QString::fromLatin1(name)); entry && entry->action()->isEnabled())
        entry->action()->trigger();
    houseMenuBar::install(&dialog, nullptr);
}
