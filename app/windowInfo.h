#pragma once

#include <QDialog>

class CanvasUnity;
class LabelUnity;
class PushButtonUnity;

// The About window: the title picture, the version line under it and a close
// button. Opened modally from the About menu items; it returns nothing.
class windowInfo : public QDialog {
    Q_OBJECT
public:
    explicit windowInfo(QWidget *parent = nullptr);

    CanvasUnity *canTitle() const { return title; }
    LabelUnity *texVersion() const { return version; }
    PushButtonUnity *btnClose() const { return closeButton; }
    LabelUnity *texInfo() const { return info; }

    // Opens a new About window over the given window and waits until it closes.
    static void showModal(QWidget *opener);

protected:
    // Neither Return nor Escape closes it: its button is neither the default
    // nor the cancel button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void Event_Open();
    void btnClose_Action();

    CanvasUnity *title = nullptr;
    LabelUnity *version = nullptr;
    PushButtonUnity *closeButton = nullptr;
    LabelUnity *info = nullptr;
};
