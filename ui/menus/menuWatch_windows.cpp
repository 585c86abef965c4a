/*
 * Builds the shared bar from two tables, File and then Window, with no Edit menu.
 */
#include "ui/menus/menuWatch_windows.h"

menuWatch_windows *getMenuWatch_windows()
{
    static menuWatch_windows *instance = nullptr;
    return houseMenuBar::shared(instance);
}

void menuWatch_windows::Constructor()
{
    Untitled0();
    Untitled1();
}

void menuWatch_windows::Untitled0()
{
    // This File menu offers no close entry, only the information entry and FileQuit.
    addRows({
        {"bar", "FileMenu", "ファイル", "", TopMenu},
        {"FileMenu", "menuItem_info", "BRENKLINE について", "", Entry_},
        {"FileMenu", "separator1", "-", "", Separator_},
        {"FileMenu", "FileQuit", "終了", "", Quit_},
    });
}

void menuWatch_windows::Untitled1()
{
    // The capital letters in these shortcuts mean the same to keySequence as small ones and add no
    // Shift.
    addRows({
        {"bar", "WindowMenu", "ウィンドウ", "", TopMenu},
        {"WindowMenu", "menuItem_self", "手動検版", "Ctrl+K", Entry_},
        {"WindowMenu", "UntitledSeparator", "-", "", Separator_},
        {"WindowMenu", "menuItem_config", "アプリケーション設定", "Ctrl+M", Entry_},
        {"WindowMenu", "menuItem_job", "検版ジョブ設定", "Ctrl+J", Entry_},
    });
}
