#pragma once

#include "ui/menus/houseMenuItem.h"

#include <functional>
#include <vector>

class QMenuBar;
class QWidget;

// A menu bar: the model of its menus and entries, built once by Constructor.
// Each bar class has one shared instance (get<Class>); every window that
// carries a bar gets its own QMenuBar over the bar's shared menus and actions,
// because Qt cannot show one QMenuBar in two windows and deletes a replaced one.
//
// Windows reach the entries only by Name: they bind handlers by Name, and a
// chosen entry runs the handler that the window carrying the bar (the active
// one, or the only one) bound to that Name.
class houseMenuBar : public houseMenuItem {
    Q_OBJECT
public:
    houseMenuBar();

    // Builds the bar's menus by running its builders in order.
    virtual void Constructor() = 0;

    // Creates a bar class's shared instance on first use, then returns it.
    template <class T>
    static T *shared(T *&global)
    {
        if (!global) {
            auto *bar = new T;
            bar->Constructor();
            bar->connectEntries();
            global = bar;
        }
        return global;
    }

    // Sets the bar a window carries (none with nullptr). The previous Qt bar
    // of the window is emptied at once, so its shortcuts never compete with
    // the new bar's, and deleted later.
    static void install(QWidget *window, houseMenuBar *bar);
    static houseMenuBar *carriedBy(const QWidget *window);
    // The windows carrying this bar, in the order they took it.
    const std::vector<QWidget *> &carriers() const { return carrierWindows; }

    // A window's handler for the entries of a Name, in whatever bar it carries.
    static void bind(QWidget *window, const QString &name, std::function<void()> handler);
    static bool isBound(const QWidget *window, const QString &name);
    // The window's menu-enabling code, run after the automatic enabling.
    static void setEnableMenuItems(QWidget *window, std::function<void()> enable);

    // Menu enabling for a window, as before a menu opens or a shortcut acts:
    // each AutoEnabled entry is enabled when the window has a handler for it
    // (menus, separators and the quit item always; the Edit items when the
    // focus is in an editable text), then the window's own enabling runs.
    void enableMenuItems(QWidget *window);
    // The enabled item whose shortcut is exactly that key, or null.
    houseMenuItem *enabledItemFor(const QKeySequence &key) const;

    // The application's default bar, which no window shows on this platform.
    static void setApplicationMenuBar(houseMenuBar *bar);
    static houseMenuBar *applicationMenuBar();

    // A new Qt menu bar over this bar's menus; install() is the usual way.
    QMenuBar *createMenuBar(QWidget *parent) const;

protected:
    enum RowKind { TopMenu, Head, Entry_, Separator_, Quit_ };
    struct row {
        const char *parent;   // "bar", a menu's Name, or "ShowMenu/menuItem_image" for a submenu
        const char *name;
        const char *text;
        const char *shortcut;
        RowKind kind;
        int index = noIndex;
    };
    // Appends the rows in order, each to its parent found afresh by Name.
    void addRows(std::initializer_list<row> rows);
    // The standard Edit menu, the same in every bar that has one.
    void buildEditMenu();
    // The File menu of the manual-inspection window and the dialogs: About,
    // a separator, close and quit.
    void buildFileMenuWithClose(const char *closeShortcut);
    // The result viewer's Show menu; its two bars differ only in these keys.
    void buildShowMenu(const char *pageUp, const char *pageDown, const char *pageList);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectEntries();
    void connectEntry(houseMenuItem *entry);
    void dispatch(houseMenuItem *entry);
    QWidget *targetWindow() const;
    void dropCarrier(QWidget *window);

    std::vector<QWidget *> carrierWindows;
};
