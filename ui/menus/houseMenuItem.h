#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

// One entry of a menu bar: a menu (top-level or submenu head), an item, a
// separator or the quit item. Entries are found by Name; a window binds its
// handlers to them through the bar (houseMenuBar::bind).
//
// The Qt objects behind an entry (a QMenu for a menu, a QAction otherwise) are
// shared by every window that carries the bar.
class houseMenuItem : public QObject {
    Q_OBJECT
public:
    enum Kind { Entry, Menu, Separator, Quit };
    static constexpr int noIndex = -1;

    explicit houseMenuItem(Kind kind);
    ~houseMenuItem() override;

    Kind kind() const { return entryKind; }

    QString Name;
    QString Text() const { return caption; }
    void setText(const QString &text);
    QString Shortcut() const { return shortcutText; }
    void setShortcut(const QString &shortcut);
    bool AutoEnabled = true;
    bool Visible() const;
    void setVisible(bool visible);
    bool Enabled() const;
    void setEnabled(bool enabled);
    int Index = noIndex;

    // Appends an entry after the entries already there; only menus hold entries.
    void AddMenu(houseMenuItem *entry);
    // Takes the entry out of this menu; it is kept alive but shown nowhere.
    void Remove(houseMenuItem *entry);
    // The entry of this menu with the Name (and Index, when given), or null.
    houseMenuItem *Child(const QString &name, int index = noIndex) const;
    // The first entry of the Name at any depth below this one, in menu order.
    houseMenuItem *Lookup(const QString &name, int index = noIndex) const;
    int Count() const { return static_cast<int>(entries.size()); }
    houseMenuItem *Item(int i) const { return entries.at(static_cast<size_t>(i)); }
    houseMenuItem *parentMenu() const { return owner; }

    // The action that stands for the entry in a menu or a menu bar.
    QAction *action() const;
    QMenu *menu() const { return qmenu; }

    // A shortcut text ("Ctrl+K", "Ctrl+Shift+1", "Ctrl++", "Up Arrow") as a key.
    static QKeySequence keySequence(const QString &shortcut);

signals:
    // The user chose the entry (or its shortcut fired).
    void chosen(houseMenuItem *entry);

private:
    Kind entryKind;
    QString caption;
    QString shortcutText;
    QMenu *qmenu = nullptr;
    QAction *qaction = nullptr;
    houseMenuItem *owner = nullptr;
    std::vector<houseMenuItem *> entries;
};
