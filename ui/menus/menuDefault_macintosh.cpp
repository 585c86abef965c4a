/*
 * Builds the File menu, with Ctrl+w for closing, then the Edit menu, and holds the About opener.
 */
#include "ui/menus/menuDefault_macintosh.h"

menuDefault_macintosh *getMenuDefault_macintosh()
{
    static menuDefault_macintosh *instance = nullptr;
    return houseMenuBar::shared(instance);
}

std::function<void(QWidget *)> &dialogAboutOpener()
{
    // Handed out by reference, so an opener assigned once serves later callers.
    static std::function<void(QWidget *)> opener;
    return opener;
}

void menuDefault_macintosh::Constructor()
{
    Untitled0();
    Untitled1();
}

void menuDefault_macintosh::Untitled0()
{
    buildFileMenuWithClose("Ctrl+w");
}

void menuDefault_macintosh::Untitled1()
{
    buildEditMenu();
}
