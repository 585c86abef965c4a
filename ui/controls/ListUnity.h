#pragma once

#include "ui/controls/houseControl.h"

#include <QTreeWidget>

// The house list: a multi-column list in the house font whose cells carry thin
// grey grid lines. The cell background painting belongs to the list; a window
// that paints its own cell text does it through a gridLineDelegate subclass.
class ListUnity : public QTreeWidget, public houseControl {
    Q_OBJECT
public:
    explicit ListUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

    // Read at every cell paint; changing one shows at the next repaint.
    bool verticalLineEnabled = true;
    bool horizontalLineEnabled = true;

signals:
    void Open();
};
