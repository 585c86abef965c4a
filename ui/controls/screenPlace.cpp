/*
 * Compares the window's frame, title bar included, with the screen's available area, and moves the
 * window only when the bottom or right edge passes it.
 */
#include "ui/controls/screenPlace.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void keepInsideScreen(QWidget *window)
{
    if (!window || !window->isVisible() || !window->screen())
        return;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QPoint place = frame.topLeft();
    // QRect::bottom is the last row inside, hence the 1: with an area ending at 1039, a frame 300
    // high that passes it gets its top at 740.
    if (frame.bottom() > area.bottom())
        place.setY(std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (frame.right() > area.right())
        place.setX(std::max(area.left(), area.right() + 1 - frame.width()));
    // A window's position is that of its frame.
    if (place != frame.topLeft())
        window->move(place);
}
