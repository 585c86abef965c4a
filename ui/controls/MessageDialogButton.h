#pragma once

#include <QString>

// One button of a MessageDialogUnity, as callers set and read it.
class MessageDialogButton {
public:
    QString Caption;
    bool Visible = true;
    // True for the button that declines: the caller abandons its action.
    bool Cancel = false;
    // Pressed by Return.
    bool Default = false;
};
