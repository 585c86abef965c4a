/*
 * Opens the button once with the house font and size step 0 before Open is raised.
 */
#include "ui/controls/PushButtonUnity.h"

PushButtonUnity::PushButtonUnity(QWidget *parent) : QPushButton(parent)
{
    // Inside a QDialog, autoDefault starts on, and Return could then press the button.
    setAutoDefault(false);
    setDefault(false);
}

void PushButtonUnity::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void PushButtonUnity::size(int type)
{
    applySizeStep(this, type, {11, 13, 10});
}
