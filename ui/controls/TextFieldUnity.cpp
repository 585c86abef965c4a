/*
 * Opens the field once with the house font and step 0 of sizePoints, then raises Open.
 */
#include "ui/controls/TextFieldUnity.h"

TextFieldUnity::TextFieldUnity(QWidget *parent) : QLineEdit(parent) {}

void TextFieldUnity::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void TextFieldUnity::size(int type)
{
    applySizeStep(this, type, sizePoints);
}
