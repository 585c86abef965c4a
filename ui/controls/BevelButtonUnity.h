#pragma once

#include "ui/controls/houseControl.h"

#include <QPushButton>

// The house bevel button: a checkable button whose click and push() reach the
// window as one Action signal.
class BevelButtonUnity : public QPushButton, public houseControl {
    Q_OBJECT
public:
    explicit BevelButtonUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);
    // Presses the button from code: checked, then Action, also when disabled.
    void push();

signals:
    void Open();
    void Action();
};
