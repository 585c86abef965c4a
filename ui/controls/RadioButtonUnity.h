#pragma once

#include "ui/controls/houseControl.h"

#include <QRadioButton>

// The house radio button: 15 pixels wide once opened and not a tab stop.
class RadioButtonUnity : public QRadioButton, public houseControl {
    Q_OBJECT
public:
    explicit RadioButtonUnity(QWidget *parent = nullptr);

    void open() override;

signals:
    void Open();
};
