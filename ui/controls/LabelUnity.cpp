/*
 * Turns mouse events into Click and MouseExit, and mirrors the enabled state of the control it
 * captions. A press arms clicking, a release inside the label emits Click if it is still armed,
 * and any exit disarms it through pointerLeft().
 */
#include "ui/controls/LabelUnity.h"

#include <QMouseEvent>

LabelUnity::LabelUnity(QWidget *parent) : QLabel(parent) {}

void LabelUnity::open()
{
    if (!beginOpen(this))
        return;
    setAutoFillBackground(false);
    size(0);
    emit Open();
}

void LabelUnity::size(int type)
{
    applySizeStep(this, type, {11, 13, 10});
}

void LabelUnity::captionOf(QWidget *control)
{
    // The previous control loses its filter first, so one control at most is watched. Passing null
    // only detaches and leaves the label's enabled state as it was.
    if (captioned)
        captioned->removeEventFilter(this);
    captioned = control;
    if (!control)
        return;
    control->installEventFilter(this);
    setEnabled(control->isEnabled());
}

bool LabelUnity::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == captioned && event->type() == QEvent::EnabledChange)
        setEnabled(captioned->isEnabled());
    return QLabel::eventFilter(watched, event);
}

void LabelUnity::mousePressEvent(QMouseEvent *event)
{
    clicking = true;
    exitTaken = false;
    event->accept();
}

void LabelUnity::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->buttons() == Qt::NoButton)
        return;
    // While a button is held Qt keeps the mouse grabbed and may deliver no
    // Leave, so a move off the label is the exit.
    const bool inside = rect().contains(event->position().toPoint());
    // Coming back does not arm the click again: press, drag off, drag back and release emits
    // MouseExit but no Click.
    if (!inside && !exitTaken) {
        exitTaken = true;
        pointerLeft();
    } else if (inside && exitTaken) {
        exitTaken = false;   // back on the label: the next Leave is a real one
    }
}

void LabelUnity::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release outside can arrive without a move before it, so the exit is raised here unless a
    // move has already done so.
    if (!rect().contains(event->position().toPoint())) {
        if (!exitTaken) {
            exitTaken = true;
            pointerLeft();
        }
        return;
    }
    if (clicking) {
        clicking = false;
        emit Click();
    }
}

void LabelUnity::enterEvent(QEnterEvent *event)
{
    exitTaken = false;
    QLabel::enterEvent(event);
}

void LabelUnity::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (exitTaken) {
        exitTaken = false;
        return;
    }
    pointerLeft();
}

void LabelUnity::pointerLeft()
{
    clicking = false;
    emit MouseExit();
}
