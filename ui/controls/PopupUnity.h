#pragma once

#include "ui/controls/houseControl.h"

#include <QComboBox>

// The house popup menu; its Change is QComboBox::currentIndexChanged.
class PopupUnity : public QComboBox, public houseControl {
    Q_OBJECT
public:
    explicit PopupUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

signals:
    void Open();
};
