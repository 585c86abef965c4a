#pragma once

#include "ui/controls/houseControl.h"

#include <QLineEdit>

#include <functional>

// A single-line text field that reports mouse drags. While dragEnable is on,
// a press starts a drag, and every move until the release, the pointer leaving
// the field or the loss of focus is raised as MouseDrag instead of MouseMove.
class TextFieldDrag : public QLineEdit, public houseControl {
    Q_OBJECT
public:
    explicit TextFieldDrag(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

    // Read at every press.
    bool dragEnable = false;
    bool isDragging() const { return draging; }

    // The window's MouseDown handler: given the press position, it answers
    // whether the field claims the press (true: the field's own press handling,
    // cursor placing and selecting, is skipped). Without one the answer is false.
    std::function<bool(int x, int y)> MouseDown;

signals:
    void Open();
    void MouseExit();
    void MouseUp(int x, int y);
    void LostFocus();
    void MouseDrag(int x, int y);
    void MouseMove(int x, int y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool draging = false;
    // Whether the last press went to QLineEdit, so its moves and release do too.
    bool pressPassedOn = false;
};
