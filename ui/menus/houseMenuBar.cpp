/*
 * Builds menu trees from rows of text and lets several windows show one tree, routing a chosen
 * entry to the window in use. A bar is filled by the builders, wired by connectEntries, then put
 * on a window by install, which records the window as a carrier. A chosen entry passes through
 * dispatch, which picks a carrier and looks up the entry's Name in a table of handlers kept per
 * window. That table is separate from the bars, so handlers may be bound before install and
 * survive a change of bar. Enabling reads the same table, when a menu opens or a carrier is
 * activated.
 */
#include "ui/menus/houseMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <map>

namespace {

const char *const barWidgetName = "houseMenuBar";
// Dynamic property holding the carried bar's model; the equal text above is the object name of the
// Qt widget, so the two never clash.
const char *const barProperty = "houseMenuBar";

struct windowMenus {
    std::map<QString, std::function<void()>> handlers;
    std::function<void()> enable;
};

std::map<const QWidget *, windowMenus> &windowTable()
{
    static std::map<const QWidget *, windowMenus> table;
    return table;
}

// Only a borrowed pointer; nothing here deletes the bar.
houseMenuBar *applicationBar = nullptr;

windowMenus &menusOf(QWidget *window)
{
    auto &table = windowTable();
    auto found = table.find(window);
    if (found == table.end()) {
        // Runs once per window, as the record is created here only when the lookup fails. Without
        // the erase, a later window allocated at the same address would inherit these handlers.
        // The lambda uses the pointer only as a key, because the widget part is already gone when
        // destroyed is emitted.
        QObject::connect(window, &QObject::destroyed, [window] { windowTable().erase(window); });
        found = table.emplace(window, windowMenus{}).first;
    }
    return found->second;
}

// These names must match the rows of buildEditMenu and the cases in editFocusedText: a name added
// only here would make the command lookup there throw.
bool isEditName(const QString &name)
{
    static const QStringList names = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
    return names.contains(name);
}

// Accepts null, since qobject_cast of null yields null and the function falls through to false;
// callers can pass focusWidget() unchecked.
bool isEditableText(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return false;
}

// The standard editing commands on the focused text, as the platform's own
// Edit menu does them when no window handles the entry.
void editFocusedText(const QString &name)
{
    QWidget *focus = QApplication::focusWidget();
    if (!isEditableText(focus))
        return;
    // Handled apart because the widgets' own clear slot would empty the whole text, not just the
    // selection.
    if (name == QLatin1String("EditClear")) {
        if (auto *line = qobject_cast<QLineEdit *>(focus))
            line->del();
        else if (auto *text = qobject_cast<QTextEdit *>(focus))
            text->textCursor().removeSelectedText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
            plain->textCursor().removeSelectedText();
        return;
    }
    static const std::map<QString, const char *> commands = {{"EditUndo", "undo"},   {"EditCut", "cut"},
                                                          {"EditCopy", "copy"},   {"EditPaste", "paste"},
                                                          {"EditSelectAll", "selectAll"}};
    // Invoked by slot name because the three text classes share no base that declares these slots,
    // though each has all five.
    QMetaObject::invokeMethod(focus, commands.at(name));
}

// Visits an entry before its children, in menu order; the starting menu itself is not visited.
void forEachEntry(houseMenuItem *menu, const std::function<void(houseMenuItem *)> &visit)
{
    for (int i = 0; i < menu->Count(); ++i) {
        visit(menu->Item(i));
        forEachEntry(menu->Item(i), visit);
    }
}

} // namespace

houseMenuBar::houseMenuBar() : houseMenuItem(Menu) {}

void houseMenuBar::addRows(std::initializer_list<row> rows)
{
    // A parent is looked up while its child's row is handled, so a menu's row must come before the
    // rows inside it.
    for (const row &r : rows) {
        const Kind kind = (r.kind == TopMenu || r.kind == Head) ? Menu
                          : r.kind == Separator_                ? Separator
                          : r.kind == Quit_                     ? Quit
                                                                : Entry;
        auto *entry = new houseMenuItem(kind);
        entry->setParent(this);
        entry->Name = QString::fromUtf8(r.name);
        // Leaves the enabled state to enableMenuItems, which skips entries where this is false.
        entry->AutoEnabled = true;
        entry->Index = r.index;
        entry->setText(QString::fromUtf8(r.text));
        entry->setVisible(true);
        if (kind == Entry || kind == Quit)
            entry->setShortcut(QString::fromUtf8(r.shortcut));

        houseMenuItem *parent = this;
        // Walks the path one Name at a time: "ShowMenu/menuItem_image" finds ShowMenu in the bar,
        // then menuItem_image in ShowMenu. A full path is needed because Names repeat between
        // menus, as separator1 does. A step that finds nothing leaves parent null, and the row
        // then joins no menu.
        if (qstrcmp(r.parent, "bar") != 0)
            for (const QString &name : QString::fromUtf8(r.parent).split(QLatin1Char('/')))
                parent = parent ? parent->Child(name) : nullptr;
        if (parent)
            parent->AddMenu(entry);
    }
}

void houseMenuBar::buildEditMenu()
{
    addRows({
        {"bar", "EditMenu", "編集", "", TopMenu},
        {"EditMenu", "EditUndo", "取り消す", "Ctrl+Z", Entry_},
        {"EditMenu", "EditSeparator1", "-", "", Separator_},
        {"EditMenu", "EditCut", "カット", "Ctrl+X", Entry_},
        {"EditMenu", "EditCopy", "コピー", "Ctrl+C", Entry_},
        {"EditMenu", "EditPaste", "貼り付け", "Ctrl+V", Entry_},
        {"EditMenu", "EditClear", "削除", "", Entry_},
        {"EditMenu", "EditSeparator2", "-", "", Separator_},
        {"EditMenu", "EditSelectAll", "すべてを選択", "Ctrl+A", Entry_},
    });
}

// Windows bind menuItem_info and menuItem_close by these Names; FileQuit needs no binding, as
// dispatch recognises it by kind.
void houseMenuBar::buildFileMenuWithClose(const char *closeShortcut)
{
    addRows({
        {"bar", "FileMenu", "ファイル", "", TopMenu},
        {"FileMenu", "menuItem_info", "BRENKLINE について", "", Entry_},
        {"FileMenu", "separator1", "-", "", Separator_},
        {"FileMenu", "menuItem_close", "閉じる", closeShortcut, Entry_},
        {"FileMenu", "FileQuit", "終了", "", Quit_},
    });
}

void houseMenuBar::buildShowMenu(const char *pageUp, const char *pageDown, const char *pageList)
{
    addRows({
        {"bar", "ShowMenu", "表示", "", TopMenu},
        {"ShowMenu", "menuItem_image", "表示画像", "", Head},
        {"ShowMenu/menuItem_image", "menuItem_change", "表示切替", "Ctrl+1", Entry_},
        {"ShowMenu/menuItem_image", "menuItem_autochange", "表示切替（自動）", "Ctrl+Shift+1", Entry_},
        {"ShowMenu/menuItem_image", "separator1", "-", "", Separator_, 0},
        {"ShowMenu/menuItem_image", "menuItem_before", "旧版", "Ctrl+2", Entry_},
        {"ShowMenu/menuItem_image", "menuItem_after", "新版", "Ctrl+3", Entry_},
        {"ShowMenu/menuItem_image", "separator2", "-", "", Separator_, 0},
        {"ShowMenu/menuItem_image", "menuItem_origin", "オリジナル", "Ctrl+4", Entry_},
        {"ShowMenu/menuItem_image", "menuItem_diff", "検査結果", "Ctrl+5", Entry_},
        {"ShowMenu", "menuItem_page", "ページ", "", Head},
        {"ShowMenu/menuItem_page", "menuItem_pageUp", "前ページ", pageUp, Entry_},
        {"ShowMenu/menuItem_page", "menuItem_pageDown", "次ページ", pageDown, Entry_},
        {"ShowMenu/menuItem_page", "UntitledSeparator", "-", "", Separator_},
        {"ShowMenu/menuItem_page", "menuitem_pageList", "一覧表示", pageList, Entry_},
        {"ShowMenu", "separator1", "-", "", Separator_, 0},
        {"ShowMenu", "menuItem_zoomIn", "ズームイン", "Ctrl++", Entry_},
        {"ShowMenu", "menuItem_zoomOut", "ズームアウト", "Ctrl+-", Entry_},
        {"ShowMenu", "menuItem_zoomFit", "画像サイズに合わせる", "Ctrl+0", Entry_},
    });
}

// Wires only the entries present now, which is why shared() calls it after Constructor.
void houseMenuBar::connectEntries()
{
    forEachEntry(this, [this](houseMenuItem *entry) { connectEntry(entry); });
}

void houseMenuBar::connectEntry(houseMenuItem *entry)
{
    connect(entry, &houseMenuItem::chosen, this, &houseMenuBar::dispatch);
    if (entry->menu())
        connect(entry->menu(), &QMenu::aboutToShow, this, [this] {
            if (QWidget *window = targetWindow())
                enableMenuItems(window);
        });
}

QWidget *houseMenuBar::targetWindow() const
{
    QWidget *active = QApplication::activeWindow();
    for (QWidget *window : carrierWindows)
        if (window == active)
            return window;
    // With one carrier, that window is the target even while another window is active. With two or
    // more and none active, the result is null, and dispatch can then only run the standard
    // editing commands.
    return carrierWindows.size() == 1 ? carrierWindows.front() : nullptr;
}

void houseMenuBar::dispatch(houseMenuItem *entry)
{
    if (entry->kind() == Quit) {
        // Closing every window runs each window's close handling (the main
        // window writes the log there); quitting the event loop would skip it.
        // Under a modal window (the run monitor) the others are asked first:
        // the main window refuses during a pass and closes itself once the
        // pair is done, and closing the monitor before it would cancel that
        // pair.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            // The first window that refuses stops the quit, leaving the modal window open; windows
            // already closed stay closed. Hidden windows are not asked.
            for (QWidget *window : windows)
                if (window != modal && window->isVisible() && !window->close())
                    return;
        }
        QApplication::closeAllWindows();
        return;
    }
    QWidget *window = targetWindow();
    if (window) {
        auto &table = windowTable();
        const auto menus = table.find(window);
        if (menus != table.end()) {
            const auto handler = menus->second.handlers.find(entry->Name);
            if (handler != menus->second.handlers.end()) {
                handler->second();
                return;
            }
        }
    }
    // Reached only when the target has no handler, so a window that binds EditCopy replaces the
    // standard copy.
    if (isEditName(entry->Name))
        editFocusedText(entry->Name);
}

// The actions are shared by all carriers, so this overwrites the state computed for the previous
// window and must run again when the target changes. For example, an unbound EditPaste is enabled
// while the focus is in a writable line edit and disabled once it moves to a read-only one.
void houseMenuBar::enableMenuItems(QWidget *window)
{
    const bool editable = isEditableText(QApplication::focusWidget());
    forEachEntry(this, [&](houseMenuItem *entry) {
        if (!entry->AutoEnabled)
            return;
        if (entry->kind() != Entry)
            entry->setEnabled(true);
        else
            entry->setEnabled(isBound(window, entry->Name) || (isEditName(entry->Name) && editable));
    });
    const auto &table = windowTable();
    const auto menus = table.find(window);
    // Runs last so that the window can override the states set above.
    if (menus != table.end() && menus->second.enable)
        menus->second.enable();
}

houseMenuItem *houseMenuBar::enabledItemFor(const QKeySequence &key) const
{
    houseMenuItem *found = nullptr;
    // The cast only satisfies the walker's signature; the visitor changes nothing. The first match
    // in menu order wins, judged by the enabled states as last computed.
    forEachEntry(const_cast<houseMenuBar *>(this), [&](houseMenuItem *entry) {
        if (!found && entry->kind() != Menu && entry->action()->isEnabled() &&
            entry->action()->shortcuts().contains(key))
            found = entry;
    });
    return found;
}

void houseMenuBar::bind(QWidget *window, const QString &name, std::function<void()> handler)
{
    // Binding a Name again replaces its earlier handler.
    menusOf(window).handlers[name] = std::move(handler);
}

bool houseMenuBar::isBound(const QWidget *window, const QString &name)
{
    // Searches the table directly rather than through menusOf, which would create a record for a
    // window that has none.
    const auto &table = windowTable();
    const auto menus = table.find(window);
    return menus != table.end() && menus->second.handlers.count(name) > 0;
}

void houseMenuBar::setEnableMenuItems(QWidget *window, std::function<void()> enable)
{
    menusOf(window).enable = std::move(enable);
}

void houseMenuBar::setApplicationMenuBar(houseMenuBar *bar)
{
    applicationBar = bar;
}

houseMenuBar *houseMenuBar::applicationMenuBar()
{
    return applicationBar;
}

QMenuBar *houseMenuBar::createMenuBar(QWidget *parent) const
{
    auto *widget = new QMenuBar(parent);
    widget->setObjectName(QLatin1String(barWidgetName));
    widget->setNativeMenuBar(false);
    // addAction does not take ownership, so deleting this widget leaves the shared actions alive
    // for other windows.
    for (int i = 0; i < Count(); ++i)
        widget->addAction(Item(i)->action());
    return widget;
}

houseMenuBar *houseMenuBar::carriedBy(const QWidget *window)
{
    // A window without the property yields null. The cast back is valid because install stores the
    // pointer as a houseMenuBar converted to void.
    return static_cast<houseMenuBar *>(window->property(barProperty).value<void *>());
}

void houseMenuBar::dropCarrier(QWidget *window)
{
    std::erase(carrierWindows, window);
    window->removeEventFilter(this);
}

void houseMenuBar::install(QWidget *window, houseMenuBar *bar)
{
    // Setting the bar a window already carries changes nothing.
    if (bar && carriedBy(window) == bar)
        return;
    // Otherwise the old bar would still count this window as a target and refresh its entries on
    // activation.
    if (houseMenuBar *previous = carriedBy(window))
        previous->dropCarrier(window);
    // Must precede createMenuBar, as the new widget gets the same object name and parent.
    QMenuBar *oldWidget = window->findChild<QMenuBar *>(QLatin1String(barWidgetName), Qt::FindDirectChildrenOnly);
    if (oldWidget) {
        // Qt deletes a replaced bar only later; until then its actions would
        // keep their shortcuts live in this window beside the new bar's.
        oldWidget->clear();
        oldWidget->hide();
        // Keeps a further install from finding this widget while its deletion is pending.
        oldWidget->setObjectName(QString());
    }

    QMenuBar *widget = bar ? bar->createMenuBar(window) : nullptr;
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        main->setMenuBar(widget);   // deletes the old one
    } else {
        // A layout does not delete the bar it replaces, hence the deleteLater below; without a
        // layout the bar is placed by hand along the top edge.
        if (QLayout *layout = window->layout())
            layout->setMenuBar(widget);
        else if (widget)
            widget->setGeometry(0, 0, window->width(), widget->sizeHint().height());
        if (oldWidget)
            oldWidget->deleteLater();
    }
    // A child added to a window already on screen stays hidden until shown.
    if (widget)
        widget->show();

    window->setProperty(barProperty, QVariant::fromValue(static_cast<void *>(bar)));
    if (bar) {
        bar->carrierWindows.push_back(window);
        window->installEventFilter(bar);
        // Passing bar as context drops the connection if the bar dies first.
        connect(window, &QObject::destroyed, bar, [bar, window] { std::erase(bar->carrierWindows, window); });
    }
}

bool houseMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // Shortcuts act without a menu being opened, so the enabling also runs
    // when a carrying window becomes active.
    if (event->type() == QEvent::WindowActivate)
        enableMenuItems(static_cast<QWidget *>(watched));
    return houseMenuItem::eventFilter(watched, event);
}
