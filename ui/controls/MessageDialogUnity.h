#pragma once

#include "ui/controls/MessageDialogButton.h"

#include <QMessageBox>

// The system's one message dialog: a new instance per message, shown once with
// ShowDialog, always modal for the whole application.
//
// Escape, and closing the dialog from its title bar, press the cancel button
// when it is visible and the action button otherwise, so a confirmation
// dismissed that way counts as declined. Return presses the action button.
class MessageDialogUnity : public QMessageBox {
    Q_OBJECT
public:
    enum IconKind { GraphicsNone = -1, GraphicsNote = 0, GraphicsCaution = 1, GraphicsStop = 2, GraphicsQuestion = 3 };

    MessageDialogUnity();

    // The product's name, as its About window gives it: the title of a dialog
    // given none, where the window system would show the program's file name.
    static inline const QString productTitle = QStringLiteral("BRENKLINE2");

    QString Message;
    QString Title;
    int Icon = GraphicsNote;
    MessageDialogButton ActionButton;
    MessageDialogButton CancelButton;

    // Shows the dialog and returns the button pressed (ActionButton or
    // CancelButton of this dialog). The caller's window only keeps the dialog
    // stacked above it; the dialog is neither its child nor modal to it alone.
    MessageDialogButton *ShowDialog(QWidget *callerWindow);

    // The Qt buttons of the dialog once ShowDialog has built them, for tests
    // and for callers that need the widgets.
    QPushButton *actionPushButton() const { return actionPush; }
    QPushButton *cancelPushButton() const { return cancelPush; }

private:
    void build();

    QPushButton *actionPush = nullptr;
    QPushButton *cancelPush = nullptr;
};
