/*
 * Opens the button once with the house font, a fixed width and click-only focus, then raises Open.
 */
#include "ui/controls/RadioButtonUnity.h"

RadioButtonUnity::RadioButtonUnity(QWidget *parent) : QRadioButton(parent) {}

void RadioButtonUnity::open()
{
    if (!beginOpen(this))
        return;
    setFixedWidth(15);
    setFocusPolicy(Qt::ClickFocus);
    emit Open();
}
