#pragma once

#include "ui/controls/houseControl.h"

#include <QLabel>
#include <QPointer>

// The house label. It paints no background of its own and turns a press and
// its release into Click, so that a label can be the caption of a check box or
// a radio button. The press and the release never reach the window.
class LabelUnity : public QLabel, public houseControl {
    Q_OBJECT
public:
    explicit LabelUnity(QWidget *parent = nullptr);

    void open() override;
    virtual void size(int type);

    // Makes the label the caption of that control: it shows as disabled, and
    // takes no click, while the control is disabled, as the control's own
    // text would.
    void captionOf(QWidget *control);

signals:
    void Click();
    void Open();
    void MouseExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void pointerLeft();

    QPointer<QWidget> captioned;
    bool clicking = false;
    // Set when a move or release outside the label during a press has been
    // taken as the exit already: the Leave that Qt sends once the mouse grab
    // ends must not raise MouseExit a second time.
    bool exitTaken = false;
};
