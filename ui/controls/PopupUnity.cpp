/*
 * Opens the popup once with the house font and size step 0 before Open is raised.
 */
#include "ui/controls/PopupUnity.h"

PopupUnity::PopupUnity(QWidget *parent) : QComboBox(parent) {}

void PopupUnity::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void PopupUnity::size(int type)
{
    applySizeStep(this, type, {11, 13, 10});
}
