/*
 * Puts one kind of interface over two Qt classes: an entry owns either a QMenu or a QAction, and
 * action() gives the one QAction through which visibility, enabled state and placement in a menu
 * are handled. AddMenu and Remove keep the entries vector, which Child and Lookup search, in step
 * with the QMenu the user sees. A triggered QAction is passed on as chosen with the entry itself.
 * Shortcut texts go through keySequence before they reach Qt.
 */
#include "ui/menus/houseMenuItem.h"

#include <QAction>
#include <algorithm>
#include <QMenu>

houseMenuItem::houseMenuItem(Kind kind) : entryKind(kind)
{
    // Exactly one of qmenu and qaction is set here and stays set, so the other methods can test
    // the pointer instead of the kind.
    if (kind == Menu) {
        qmenu = new QMenu;
    } else {
        qaction = new QAction(this);
        qaction->setSeparator(kind == Separator);
        connect(qaction, &QAction::triggered, this, [this] { emit chosen(this); });
    }
}

houseMenuItem::~houseMenuItem()
{
    // The QMenu has no parent to delete it, while qaction is a child of this object and goes with
    // it. Entries held by the menu are not deleted.
    delete qmenu;
}

QAction *houseMenuItem::action() const
{
    return qmenu ? qmenu->menuAction() : qaction;
}

void houseMenuItem::setText(const QString &text)
{
    caption = text;
    if (qmenu)
        qmenu->setTitle(text);
    else if (entryKind != Separator)   // styles draw a separator's text as a section title
        qaction->setText(text);
}

void houseMenuItem::setShortcut(const QString &shortcut)
{
    shortcutText = shortcut;
    // A menu only remembers the text for Shortcut(); no key is bound.
    if (qaction)
        qaction->setShortcut(keySequence(shortcut));
}

bool houseMenuItem::Visible() const
{
    return action()->isVisible();
}

void houseMenuItem::setVisible(bool visible)
{
    action()->setVisible(visible);
}

bool houseMenuItem::Enabled() const
{
    return action()->isEnabled();
}

void houseMenuItem::setEnabled(bool enabled)
{
    action()->setEnabled(enabled);
}

void houseMenuItem::AddMenu(houseMenuItem *entry)
{
    if (!qmenu || !entry)
        return;
    entry->owner = this;
    entries.push_back(entry);
    qmenu->addAction(entry->action());
}

void houseMenuItem::Remove(houseMenuItem *entry)
{
    const auto at = std::find(entries.begin(), entries.end(), entry);
    if (at == entries.end())
        return;
    entries.erase(at);
    entry->owner = nullptr;
    qmenu->removeAction(entry->action());
}

houseMenuItem *houseMenuItem::Child(const QString &name, int index) const
{
    for (houseMenuItem *entry : entries)
        if (entry->Name == name && (index == noIndex || entry->Index == index))
            return entry;
    return nullptr;
}

houseMenuItem *houseMenuItem::Lookup(const QString &name, int index) const
{
    for (houseMenuItem *entry : entries) {
        if (entry->Name == name && (index == noIndex || entry->Index == index))
            return entry;
        // Depth first: a submenu's contents are searched before its next sibling.
        if (houseMenuItem *below = entry->Lookup(name, index))
            return below;
    }
    return nullptr;
}

QKeySequence houseMenuItem::keySequence(const QString &shortcut)
{
    if (shortcut.isEmpty())
        return {};
    if (shortcut == QLatin1String("Up") || shortcut == QLatin1String("Up Arrow"))
        return QKeySequence(Qt::Key_Up);
    if (shortcut == QLatin1String("Down") || shortcut == QLatin1String("Down Arrow"))
        return QKeySequence(Qt::Key_Down);
    Qt::KeyboardModifiers modifiers;
    QString rest = shortcut;
    // The key itself may be "+", so a modifier is only taken while more follows it.
    for (;;) {
        // "Ctrl++" has six characters, so the prefix is taken and "+" is left as the key. A bare
        // "Ctrl+" stays whole and ends as an empty sequence below.
        if (rest.startsWith(QLatin1String("Ctrl+")) && rest.size() > 5) {
            modifiers |= Qt::ControlModifier;
            rest = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("Shift+")) && rest.size() > 6) {
            modifiers |= Qt::ShiftModifier;
            rest = rest.mid(6);
        } else {
            break;
        }
    }
    if (rest.size() != 1)
        return {};
    // "Ctrl+w" and "Ctrl+W" give the same key; a capital does not imply Shift.
    const QChar c = rest.at(0).toUpper();
    Qt::Key key;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        key = static_cast<Qt::Key>(Qt::Key_A + (c.unicode() - 'A'));
    else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        key = static_cast<Qt::Key>(Qt::Key_0 + (c.unicode() - '0'));
    else if (c == QLatin1Char('+'))
        key = Qt::Key_Plus;
    else if (c == QLatin1Char('-'))
        key = Qt::Key_Minus;
    else
        return {};
    return QKeySequence(QKeyCombination(modifiers, key));
}
