/*
 * Builds the shared bar of the viewer in the order File, Edit, Show, listing the File rows here
 * and leaving the other two menus to builders of the base class.
 */
#include "ui/menus/menuDisplay_macintosh.h"

menuDisplay_macintosh *getMenuDisplay_macintosh()
{
    static menuDisplay_macintosh *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuDisplay_macintosh::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void menuDisplay_macintosh::Untitled0()
{
    // Shift has to be spelled out as in "Ctrl+Shift+P", because keySequence ignores the case of
    // the final letter.
    addRows({
        {"bar", "FileMenu", "ファイル", "", TopMenu},
        {"FileMenu", "menuItem_info", "BRENKLINE について", "", Entry_},
        {"FileMenu", "separator1", "-", "", Separator_},
        {"FileMenu", "menuItem_save", "保存", "Ctrl+s", Entry_},
        {"FileMenu", "menuItem_printPage", "ページ設定", "Ctrl+Shift+P", Entry_},
        {"FileMenu", "menuItem_print", "プリント", "Ctrl+p", Entry_},
        {"FileMenu", "separator2", "-", "", Separator_, 3},
        {"FileMenu", "menuItem_close", "閉じる", "Ctrl+w", Entry_},
        {"FileMenu", "FileQuit", "終了", "", Quit_},
    });
}

void menuDisplay_macintosh::Untitled1()
{
    buildEditMenu();
}

void menuDisplay_macintosh::Untitled2()
{
    buildShowMenu("Up", "Down", "Ctrl+l");
}
