/*
 * Builds the shared bar in the order File, Edit, Window, with the Edit menu left to a builder of
 * the base class.
 */
#include "ui/menus/menuWatch_macintosh.h"

menuWatch_macintosh *getMenuWatch_macintosh()
{
    static menuWatch_macintosh *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuWatch_macintosh::Constructor()
{
    Untitled0();
    Untitled1();
    Untitled2();
}

void menuWatch_macintosh::Untitled0()
{
    // FileQuit has an empty shortcut text, which keySequence turns into an empty sequence, so this
    // table gives it no key.
    addRows({
        {"bar", "FileMenu", "ファイル", "", TopMenu},
        {"FileMenu", "menuItem_info", "BRENKLINE について", "", Entry_},
        {"FileMenu", "separator1", "-", "", Separator_},
        {"FileMenu", "FileQuit", "終了", "", Quit_},
    });
}

void menuWatch_macintosh::Untitled1()
{
    buildEditMenu();
}

void menuWatch_macintosh::Untitled2()
{
    // The separator has a Name too, so Child and Lookup can find it.
    addRows({
        {"bar", "WindowMenu", "ウィンドウ", "", TopMenu},
        {"WindowMenu", "menuItem_self", "手動検版", "Ctrl+k", Entry_},
        {"WindowMenu", "UntitledSeparator", "-", "", Separator_},
        {"WindowMenu", "menuItem_config", "アプリケーション設定", "Ctrl+m", Entry_},
        {"WindowMenu", "menuItem_job", "検版ジョブ設定", "Ctrl+j", Entry_},
    });
}
