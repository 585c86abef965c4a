/*
 * Accepts Return, the keypad's Enter and Escape, and tells the caller whether the key was one of
 * them.
 */
#include "ui/controls/dialogKeys.h"

#include <QKeyEvent>

bool takeButtonKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return true;
    default:
        return false;
    }
}
