#include "ui/controls/houseControl.h"

#include "platform/font/houseFont.h"

#include <QWidget>

bool houseControl::beginOpen(QWidget *self)
{
    if (opened)
        return false;
    opened = true;
    registerHouseFont();
    QFont font = self->font();
    font.setFamily(houseFontFamily);
    self->setFont(font);
    return true;
}

void houseControl::applySizeStep(QWidget *self, int type, const std::array<int, 3> &points)
{
    if (type < 0 || type > 2)
        return;
    QFont font = self->font();
    setHouseFontSize(font, points[static_cast<size_t>(type)]);
    self->setFont(font);
}

void openHouseControls(QWidget *window)
{
    // findChildren walks depth first in creation order, so a panel's controls
    // open right after the panel, as they were made.
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (auto *control = dynamic_cast<houseControl *>(widget))
            control->open();
    }
}
