/*
 * Draws its cells through a gridLineDelegate and emits Open after the opening size step.
 */
#include "ui/controls/ListUnity.h"

#include "ui/controls/gridLineDelegate.h"

ListUnity::ListUnity(QWidget *parent) : QTreeWidget(parent)
{
    // setItemDelegate takes no ownership; the list deletes the delegate as its parent.
    setItemDelegate(new gridLineDelegate(this));
}

void ListUnity::open()
{
    if (!beginOpen(this))
        return;
    size(0);
    emit Open();
}

void ListUnity::size(int type)
{
    applySizeStep(this, type, {11, 13, 10});
}
