#pragma once

#include "ui/controls/houseControl.h"

#include <QLineEdit>

// The house single-line text field; its TextChange is QLineEdit::textChanged.
class TextFieldUnity : public QLineEdit, public houseControl {
    Q_OBJECT
public:
    explicit TextFieldUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

    // The size table of the text fields, which TextFieldDrag shares.
    static constexpr std::array<int, 3> sizePoints{11, 12, 10};

signals:
    void Open();
};
