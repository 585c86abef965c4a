#pragma once

#include "ui/controls/houseControl.h"

#include <QPushButton>

// The house push button. It is never a dialog's default: Return presses no
// button of the system's windows unless a window says so.
class PushButtonUnity : public QPushButton, public houseControl {
    Q_OBJECT
public:
    explicit PushButtonUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

signals:
    void Open();
};
