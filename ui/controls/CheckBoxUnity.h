#pragma once

#include "ui/controls/houseControl.h"

#include <QCheckBox>

// The house check box: laid out without a caption (a LabelUnity beside it
// carries the text) and 15 pixels wide once opened.
class CheckBoxUnity : public QCheckBox, public houseControl {
    Q_OBJECT
public:
    explicit CheckBoxUnity(QWidget *parent = nullptr);

    void open() override;

signals:
    void Open();
};
