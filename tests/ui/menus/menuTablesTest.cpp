/*
 * Compares each menu bar with a text table and checks the rules for shortcuts, lookup and removal.
 * dump walks a houseMenuItem tree and writes a line per entry, while barCases builds the expected
 * lines from raw strings that several bars share, with arg filling in what differs; linesOf brings
 * them to the same indentation. A bar is itself a houseMenuItem, so one recursive walk serves the
 * bar, its menus and their submenus. The getters return shared instances, so a test that changes a
 * bar makes its own.
 */
#include "ui/menus/menuDefault_macintosh.h"
#include "ui/menus/menuDisplay_macintosh.h"
#include "ui/menus/menuDisplay_windows.h"
#include "ui/menus/menuSelf_macintosh.h"
#include "ui/menus/menuSelf_windows.h"
#include "ui/menus/menuWatch_macintosh.h"
#include "ui/menus/menuWatch_windows.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// One line per entry, indented by depth: Name|Text|Shortcut, then |Index
// where one is set and |quit for the quit item.
void dump(const houseMenuItem *menu, int depth, QStringList &lines)
{
    for (int i = 0; i < menu->Count(); ++i) {
        const houseMenuItem *e = menu->Item(i);
        QString line = QString(depth * 2, QLatin1Char(' ')) + e->Name + '|' + e->Text() + '|' + e->Shortcut();
        // An index follows the shortcut field even when that is empty: a separator of index 0
        // gives separator1|-||0, and one without an index gives separator1|-|.
        if (e->Index != houseMenuItem::noIndex)
            line += '|' + QString::number(e->Index);
        if (e->kind() == houseMenuItem::Quit)
            line += QStringLiteral("|quit");
        lines << line;
        dump(e, depth + 1, lines);
    }
}

QStringList linesOf(const char *table)
{
    // Each raw string starts with a line break, which would give an empty first line, so empty
    // parts are dropped. What remains after the cut of four is two blanks per level: FileMenu
    // stands at 0, menuItem_info at 2 and an entry of a submenu at 4, as dump writes them.
    QStringList lines = QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts);
    for (QString &l : lines)
        l = l.mid(4);   // the raw strings below are indented by four blanks
    return lines;
}

const char *const watchFile = R"(
    FileMenu|ファイル|
      menuItem_info|BRENKLINE について|
      separator1|-|
      FileQuit|終了||quit)";
const char *const editMenu = R"(
    EditMenu|編集|
      EditUndo|取り消す|Ctrl+Z
      EditSeparator1|-|
      EditCut|カット|Ctrl+X
      EditCopy|コピー|Ctrl+C
      EditPaste|貼り付け|Ctrl+V
      EditClear|削除|
      EditSeparator2|-|
      EditSelectAll|すべてを選択|Ctrl+A)";
const char *const closeFileUpper = R"(
    FileMenu|ファイル|
      menuItem_info|BRENKLINE について|
      separator1|-|
      menuItem_close|閉じる|Ctrl+W
      FileQuit|終了||quit)";
// This table differs from the upper one only in the letter case of the shortcut, Ctrl+w against
// Ctrl+W; the text is compared exactly even though both give the same key.
const char *const closeFileLower = R"(
    FileMenu|ファイル|
      menuItem_info|BRENKLINE について|
      separator1|-|
      menuItem_close|閉じる|Ctrl+w
      FileQuit|終了||quit)";
QString showMenu(const char *up, const char *down, const char *list)
{
    // The three shortcuts that differ between the bars are filled in together; arg with several
    // strings replaces in one pass, so an inserted text is not searched for markers itself.
    return QString::fromUtf8(R"(
    ShowMenu|表示|
      menuItem_image|表示画像|
        menuItem_change|表示切替|Ctrl+1
        menuItem_autochange|表示切替（自動）|Ctrl+Shift+1
        separator1|-||0
        menuItem_before|旧版|Ctrl+2
        menuItem_after|新版|Ctrl+3
        separator2|-||0
        menuItem_origin|オリジナル|Ctrl+4
        menuItem_diff|検査結果|Ctrl+5
      menuItem_page|ページ|
        menuItem_pageUp|前ページ|%1
        menuItem_pageDown|次ページ|%2
        UntitledSeparator|-|
        menuitem_pageList|一覧表示|%3
      separator1|-||0
      menuItem_zoomIn|ズームイン|Ctrl++
      menuItem_zoomOut|ズームアウト|Ctrl+-
      menuItem_zoomFit|画像サイズに合わせる|Ctrl+0)")
        .arg(QLatin1String(up), QLatin1String(down), QLatin1String(list));
}

struct barCase {
    const char *name;
    std::function<houseMenuBar *()> get;
    QStringList lines;
};

std::vector<barCase> barCases()
{
    const auto lines = [](const QString &table) { return linesOf(table.toUtf8().constData()); };
    const QString watchWindow = R"(
    WindowMenu|ウィンドウ|
      menuItem_self|手動検版|Ctrl+%1
      UntitledSeparator|-|
      menuItem_config|アプリケーション設定|Ctrl+%2
      menuItem_job|検版ジョブ設定|Ctrl+%3)";
    const QString selfWindow = R"(
    WindowMenu|ウィンドウ|
      menuItem_job|検版ジョブ設定|Ctrl+%1
      menuItem_stock|ストックフォルダ|Ctrl+%2)";
    // Markers %2 and %6 stand for optional whole lines. A filled one brings its own leading line
    // break and six blanks, and an empty one leaves the table a line shorter.
    const QString displayFile = R"(
    FileMenu|ファイル|
      menuItem_info|BRENKLINE について|
      separator1|-|
      menuItem_save|保存|Ctrl+%1%2
      menuItem_print|%3|Ctrl+%4
      separator2|-||3
      menuItem_close|閉じる|Ctrl+%5%6)";
    return {
        {"menuWatch_windows", [] { return getMenuWatch_windows(); },
         lines(watchFile + watchWindow.arg("K", "M", "J"))},
        {"menuWatch_macintosh", [] { return getMenuWatch_macintosh(); },
         lines(watchFile + QString(editMenu) + watchWindow.arg("k", "m", "j"))},
        {"menuSelf_windows", [] { return getMenuSelf_windows(); },
         lines(closeFileUpper + selfWindow.arg("J", "S"))},
        {"menuSelf_macintosh", [] { return getMenuSelf_macintosh(); },
         lines(closeFileLower + QString(editMenu) + selfWindow.arg("j", "s"))},
        {"menuDisplay_windows", [] { return getMenuDisplay_windows(); },
         lines(displayFile.arg("S", "", "印刷", "P", "W", "") + editMenu + showMenu("Up Arrow", "Down Arrow", "Ctrl+L"))},
        {"menuDisplay_macintosh", [] { return getMenuDisplay_macintosh(); },
         lines(displayFile.arg("s", "\n      menuItem_printPage|ページ設定|Ctrl+Shift+P", "プリント", "p", "w",
                               "\n      FileQuit|終了||quit") +
               editMenu + showMenu("Up", "Down", "Ctrl+l"))},
        {"menuDefault_macintosh", [] { return getMenuDefault_macintosh(); },
         lines(closeFileLower + QString(editMenu))},
    };
}

} // namespace

TEST(menuBars, everyBarHoldsItsTableOnceAndIsShared)
{
    for (const barCase &c : barCases()) {
        SCOPED_TRACE(c.name);
        houseMenuBar *bar = c.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(c.get(), bar) << "the getter made a second instance";
        QStringList lines;
        dump(bar, 0, lines);
        EXPECT_EQ(lines.join('\n').toStdString(), c.lines.join('\n').toStdString());
        // What the menus show matches the model, entry for entry.
        for (int i = 0; i < bar->Count(); ++i) {
            // The dump reads only the model. Title and action count are therefore checked against
            // the QMenu of each top menu; submenus are not counted here.
            const houseMenuItem *menu = bar->Item(i);
            ASSERT_NE(menu->menu(), nullptr);
            EXPECT_EQ(menu->menu()->title(), menu->Text());
            EXPECT_EQ(menu->menu()->actions().size(), menu->Count());
        }
    }
}

TEST(menuBars, shortcutsAreUniqueInEveryBarAndMapToKeys)
{
    for (const barCase &c : barCases()) {
        SCOPED_TRACE(c.name);
        std::set<QString> keys;
        // The lambda calls itself through the std::function, which is why it is not declared auto.
        // It starts at the bar and reaches submenus, and keys lives outside it, so a key used in
        // two different menus of one bar is found.
        std::function<void(const houseMenuItem *)> walk = [&](const houseMenuItem *menu) {
            for (int i = 0; i < menu->Count(); ++i) {
                const houseMenuItem *e = menu->Item(i);
                const QKeySequence key = e->action()->shortcut();
                // The check works both ways: a text that gave no key would leave an entry without
                // its shortcut, and a key without a text would not show in the tables.
                EXPECT_EQ(key.isEmpty(), e->Shortcut().isEmpty()) << e->Name.toStdString() << " lost its key";
                if (!key.isEmpty()) {
                    // The set holds the key's normal text, so Ctrl+k and Ctrl+K would collide here
                    // although the tables spell them differently.
                    EXPECT_TRUE(keys.insert(key.toString()).second) << key.toString().toStdString() << " twice";
                }
                walk(e);
            }
        };
        walk(c.get());
    }

    // The cases cover a letter in both cases, a plus sign as the key itself, and the up key with
    // and without the word Arrow. Empty text has to give an empty sequence, since most entries
    // have no shortcut to convert.
    struct {
        const char *text;
        QKeySequence key;
    } keys[] = {
        {"Ctrl+K", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"Ctrl+k", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"Ctrl+Shift+P", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
        {"Ctrl+Shift+1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1)},
        {"Ctrl++", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Ctrl+-", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"Ctrl+0", QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"Up Arrow", QKeySequence(Qt::Key_Up)},
        {"Up", QKeySequence(Qt::Key_Up)},
        {"Down Arrow", QKeySequence(Qt::Key_Down)},
        {"", QKeySequence()},
    };
    for (const auto &k : keys)
        EXPECT_EQ(houseMenuItem::keySequence(QString::fromUtf8(k.text)), k.key) << k.text;
}

TEST(menuBars, lookupsByNameAndIndex)
{
    houseMenuBar *display = getMenuDisplay_windows();
    EXPECT_EQ(display->Lookup("menuItem_printPage"), nullptr);
    EXPECT_EQ(display->Lookup("FileQuit"), nullptr);
    EXPECT_NE(getMenuDisplay_macintosh()->Lookup("menuItem_printPage"), nullptr);

    houseMenuItem *file = display->Child("FileMenu");
    houseMenuItem *show = display->Child("ShowMenu");
    houseMenuItem *image = show->Child("menuItem_image");
    // separator1 occurs in three menus of this bar, so the name alone is ambiguous. Each Child
    // call starts from one menu, and the set reaches three members only if the three results
    // differ.
    const std::set<houseMenuItem *> separators = {file->Child("separator1"), image->Child("separator1"),
                                                  show->Child("separator1")};
    EXPECT_EQ(separators.size(), 3u);
    // An index tells apart entries of the same name: separator2 has index 3 in the file menu and
    // index 0 in the image submenu.
    EXPECT_EQ(display->Lookup("separator2", 3), file->Child("separator2"));
    EXPECT_EQ(display->Lookup("separator2", 0), image->Child("separator2"));

    for (const char *name : {"menuItem_save", "menuItem_print", "menuItem_before", "menuItem_after", "menuItem_change",
                             "menuItem_zoomFit", "menuItem_zoomIn", "menuItem_zoomOut", "menuItem_diff",
                             "menuItem_origin", "menuItem_close", "menuItem_pageUp", "menuItem_pageDown",
                             "menuItem_autochange", "menuitem_pageList", "menuItem_image"})
        for (houseMenuBar *bar : {display, static_cast<houseMenuBar *>(getMenuDisplay_macintosh())})
            EXPECT_NE(bar->Lookup(name), nullptr) << name;

    for (houseMenuBar *bar : {static_cast<houseMenuBar *>(getMenuWatch_windows()),
                              static_cast<houseMenuBar *>(getMenuSelf_windows())}) {
        EXPECT_EQ(bar->Lookup("EditMenu"), nullptr);
        EXPECT_EQ(bar->Lookup("EditCopy"), nullptr);
    }
    for (const char *name : {"menuItem_info", "menuItem_config", "menuItem_job", "menuItem_self"}) {
        EXPECT_NE(getMenuWatch_macintosh()->Lookup(name), nullptr) << name;
        EXPECT_NE(getMenuWatch_windows()->Lookup(name), nullptr) << name;
    }
}

TEST(menuBars, removingAnEntryTakesItOutOfTheMenu)
{
    menuSelf_windows bar;   // not the shared one, which other tests read
    bar.Constructor();
    houseMenuItem *file = bar.Child("FileMenu");
    houseMenuItem *quit = nullptr;
    for (int i = 0; i < file->Count(); ++i)
        if (file->Item(i)->Text() == QStringLiteral("終了"))
            quit = file->Item(i);
    ASSERT_NE(quit, nullptr);
    // The same pointer is passed twice, so Remove must cope with an entry that is no longer a
    // child.
    file->Remove(quit);
    file->Remove(quit);   // nothing left to remove
    // Lookup proves the removal in the model, and the list below proves it in the QMenu.
    EXPECT_EQ(bar.Lookup("FileQuit"), nullptr);
    QStringList shown;
    for (QAction *a : file->menu()->actions()) {
        EXPECT_TRUE(!a->isSeparator() || a->text().isEmpty()) << "a separator would show its \"-\"";
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(shown, QStringList({"BRENKLINE について", "-", "閉じる"}));
}
