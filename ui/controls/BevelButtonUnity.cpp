/*
 * Sends a user's click on as Action and, when opened, applies the size step before Open is
 * emitted.
 */
#include "ui/controls/BevelButtonUnity.h"

BevelButtonUnity::BevelButtonUnity(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    // With auto-default on, Return would press the button whenever it has the focus.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { emit Action(); });
}

void BevelButtonUnity::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void BevelButtonUnity::size(int type)
{
    applySizeStep(this, type, {12, 13, 11});
}

void BevelButtonUnity::push()
{
    // setChecked emits no clicked, so Action is raised here once.
    setChecked(true);
    emit Action();
}
