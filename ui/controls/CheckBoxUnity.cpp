/*
 * Fixes the box's width and emits Open when beginOpen allows it.
 */
#include "ui/controls/CheckBoxUnity.h"

CheckBoxUnity::CheckBoxUnity(QWidget *parent) : QCheckBox(parent) {}

void CheckBoxUnity::open()
{
    if (!beginOpen(this))
        return;
    setFixedWidth(15);
    emit Open();
}
