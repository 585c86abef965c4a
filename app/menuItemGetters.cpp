/*
 * Finds entries of the default menu bar by name, afresh on each call, so no pointer outlives a
 * change of bar; without a bar the result is null.
 */
#include "app/menuItemGetters.h"

#include "ui/menus/houseMenuBar.h"

namespace {

houseMenuItem *defaultBarItem(const char *name)
{
    houseMenuBar *bar = houseMenuBar::applicationMenuBar();
    return bar ? bar->Lookup(QString::fromLatin1(name)) : nullptr;
}

} // namespace

houseMenuItem *getMenuItem_info() { return defaultBarItem("menuItem_info"); }
houseMenuItem *getMenuItem_config() { return defaultBarItem("menuItem_config"); }
houseMenuItem *getMenuItem_job() { return defaultBarItem("menuItem_job"); }
houseMenuItem *getMenuItem_self() { return defaultBarItem("menuItem_self"); }
