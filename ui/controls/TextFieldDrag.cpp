/*
 * Turns the mouse events of a line edit into drag and move signals. With dragEnable on, a press
 * starts a drag and asks MouseDown whether QLineEdit may have it; the answer also decides whether
 * the moves and the release of that press reach QLineEdit. Release, leaving the field and losing
 * focus each end the drag.
 */
#include "ui/controls/TextFieldDrag.h"

#include "ui/controls/TextFieldUnity.h"

#include <QMouseEvent>

TextFieldDrag::TextFieldDrag(QWidget *parent) : QLineEdit(parent)
{
    // Moves without a button must reach the field to be raised as MouseMove.
    setMouseTracking(true);
}

void TextFieldDrag::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void TextFieldDrag::size(int type)
{
    applySizeStep(this, type, TextFieldUnity::sizePoints);
}

void TextFieldDrag::mousePressEvent(QMouseEvent *event)
{
    // Cleared first, so a press that is refused or claimed does not keep the routing of an earlier
    // one.
    pressPassedOn = false;
    if (!dragEnable) {
        event->accept();
        return;
    }
    // Set before the handler runs, so MouseDown already sees isDragging() as true.
    draging = true;
    const QPoint at = event->position().toPoint();
    const bool claimed = MouseDown ? MouseDown(at.x(), at.y()) : false;
    if (claimed) {
        event->accept();
        return;
    }
    pressPassedOn = true;
    QLineEdit::mousePressEvent(event);
}

void TextFieldDrag::mouseMoveEvent(QMouseEvent *event)
{
    // Moves of a claimed press are withheld from QLineEdit, so they select no text.
    if (pressPassedOn || event->buttons() == Qt::NoButton)
        QLineEdit::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (draging)
        emit MouseDrag(at.x(), at.y());
    else
        emit MouseMove(at.x(), at.y());
}

void TextFieldDrag::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressPassedOn)
        QLineEdit::mouseReleaseEvent(event);
    pressPassedOn = false;
    draging = false;
    const QPoint at = event->position().toPoint();
    emit MouseUp(at.x(), at.y());
}

void TextFieldDrag::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    // Only the drag ends here; pressPassedOn stays set, so QLineEdit still gets the release of a
    // press it was given.
    draging = false;
    emit MouseExit();
}

void TextFieldDrag::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    draging = false;
    emit LostFocus();
}
