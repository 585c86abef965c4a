/*
 * Builds the shared bar of the viewer in the order File, Edit, Show; its File menu has neither a
 * page setup entry nor a quit entry.
 */
#include "ui/menus/menuDisplay_windows.h"

menuDisplay_windows *getMenuDisplay_windows()
{
    static menuDisplay_windows *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuDisplay_windows::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void menuDisplay_windows::Untitled0()
{
    addRows({
        {"bar", "FileMenu", "ファイル", "", TopMenu},
        {"FileMenu", "menuItem_info", "BRENKLINE について", "", Entry_},
        {"FileMenu", "separator1", "-", "", Separator_},
        {"FileMenu", "menuItem_save", "保存", "Ctrl+S", Entry_},
        {"FileMenu", "menuItem_print", "印刷", "Ctrl+P", Entry_},
        {"FileMenu", "separator2", "-", "", Separator_, 3},
        {"FileMenu", "menuItem_close", "閉じる", "Ctrl+W", Entry_},
    });
}

void menuDisplay_windows::Untitled1()
{
    buildEditMenu();
}

void menuDisplay_windows::Untitled2()
{
    // keySequence reads "Up Arrow" and "Down Arrow" as the same keys as "Up" and "Down".
    buildShowMenu("Up Arrow", "Down Arrow", "Ctrl+L");
}
