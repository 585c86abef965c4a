/*
 * Applies the group box's opening size step, then emits Open, if beginOpen allows it.
 */
#include "ui/controls/GroupBoxUnity.h"

GroupBoxUnity::GroupBoxUnity(QWidget *parent) : QGroupBox(parent) {}

void GroupBoxUnity::open()
{
    if (!beginOpen(this))
        return;
    size(2);
    emit Open();
}

void GroupBoxUnity::size(int type)
{
    applySizeStep(this, type, {11, 13, 10});
}
