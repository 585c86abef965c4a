/*
 * Builds the shared bar from a File menu and a Window menu, with no Edit menu.
 */
#include "ui/menus/menuSelf_windows.h"

menuSelf_windows *getMenuSelf_windows()
{
    static menuSelf_windows *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuSelf_windows::Constructor()
{
    Untitled0();
    Untitled1();
}

void menuSelf_windows::Untitled0()
{
    buildFileMenuWithClose("Ctrl+W");
}

void menuSelf_windows::Untitled1()
{
    // The first row introduces WindowMenu, the name the next two give as their parent.
    addRows({
        {"bar", "WindowMenu", "ウィンドウ", "", TopMenu},
        {"WindowMenu", "menuItem_job", "検版ジョブ設定", "Ctrl+J", Entry_},
        {"WindowMenu", "menuItem_stock", "ストックフォルダ", "Ctrl+S", Entry_},
    });
}
