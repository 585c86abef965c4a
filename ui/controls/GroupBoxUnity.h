#pragma once

#include "ui/controls/houseControl.h"

#include <QGroupBox>

// The house group box; unlike the other controls it opens at the small step.
class GroupBoxUnity : public QGroupBox, public houseControl {
    Q_OBJECT
public:
    explicit GroupBoxUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

signals:
    void Open();
};
