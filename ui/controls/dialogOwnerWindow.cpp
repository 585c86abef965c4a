/*
 * Keeps one global pointer to the window that owns the running dialog, and brings that window
 * forward on request. A dialogOwnerScope fills the pointer, filters the window's events to notice
 * it closing, and empties the pointer at its end.
 */
#include "ui/controls/dialogOwnerWindow.h"

#include <QApplication>
#include <QEvent>

QPointer<QWidget> dialogOwnerWindow;

bool bringDialogOwnerToFront()
{
    QWidget *owner = dialogOwnerWindow.data();
    if (!owner)
        return false;
    // Only a window that is still open counts; a closed one leaves the
    // activated window to its own work.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Only top-level windows are searched, so an owner that is a child widget is not matched and
    // the answer is false.
    for (QWidget *window : windows) {
        if (window != owner || !window->isVisible())
            continue;
        window->activateWindow();
        window->setFocus(Qt::ActiveWindowFocusReason);
        window->show();
        window->raise();
        return true;
    }
    return false;
}

dialogOwnerScope::dialogOwnerScope(QWidget *owner) : window(owner)
{
    dialogOwnerWindow = owner;
    if (owner)
        owner->installEventFilter(this);
}

dialogOwnerScope::~dialogOwnerScope()
{
    if (window)
        window->removeEventFilter(this);
    // Another scope may have named a different window since; that entry is left alone.
    if (dialogOwnerWindow == window)
        dialogOwnerWindow = nullptr;
}

bool dialogOwnerScope::eventFilter(QObject *watched, QEvent *event)
{
    // A minimised window still owns its dialog, so only a hide that leaves it neither visible nor
    // minimised counts as closing.
    if (watched == window && event->type() == QEvent::Hide && window && !window->isVisible() &&
        !window->isMinimized() && dialogOwnerWindow == window)
        dialogOwnerWindow = nullptr;
    return QObject::eventFilter(watched, event);
}
