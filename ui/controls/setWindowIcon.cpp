/*
 * Loads the icon once and sets it on the window and on the top-level window of its parent.
 */
#include "ui/controls/setWindowIcon.h"

#include <QIcon>
#include <QWidget>

void setWindowIcon(QWidget *window, const QString &iconFile)
{
    if (!window)
        return;
    QIcon icon(iconFile);
    // QIcon may read its file on demand, so its sizes tell whether it holds a picture.
    if (icon.availableSizes().isEmpty())
        icon = QIcon();
    window->setWindowIcon(icon);
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (owner && owner != window)
        owner->setWindowIcon(icon);
}
