/*
 * Builds the shared bar in the order File, Edit, Window.
 */
#include "ui/menus/menuSelf_macintosh.h"

menuSelf_macintosh *getMenuSelf_macintosh()
{
    static menuSelf_macintosh *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuSelf_macintosh::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void menuSelf_macintosh::Untitled0()
{
    buildFileMenuWithClose("Ctrl+w");
}

void menuSelf_macintosh::Untitled1()
{
    buildEditMenu();
}

void menuSelf_macintosh::Untitled2()
{
    // Ctrl+s opens the stock entry here; a second entry with that key in the same window would
    // make the shortcut ambiguous to Qt.
    addRows({
        {"bar", "WindowMenu", "ウィンドウ", "", TopMenu},
        {"WindowMenu", "menuItem_job", "検版ジョブ設定", "Ctrl+j", Entry_},
        {"WindowMenu", "menuItem_stock", "ストックフォルダ", "Ctrl+s", Entry_},
    });
}
