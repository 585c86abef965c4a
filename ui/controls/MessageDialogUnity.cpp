#include "ui/controls/MessageDialogUnity.h"

#include <QPushButton>
#include <QWindow>

MessageDialogUnity::MessageDialogUnity() : QMessageBox(nullptr)
{
    ActionButton.Caption = QStringLiteral("OK");
    ActionButton.Default = true;
    CancelButton.Caption = QStringLiteral("キャンセル");
    CancelButton.Visible = false;
    CancelButton.Cancel = true;
}

void MessageDialogUnity::build()
{
    if (actionPush)   // shown before: keep the buttons it has
        return;
    setText(Message);
    setWindowTitle(Title.isEmpty() ? productTitle : Title);
    switch (Icon) {
    case GraphicsNone: setIcon(QMessageBox::NoIcon); break;
    case GraphicsCaution: setIcon(QMessageBox::Warning); break;
    case GraphicsStop: setIcon(QMessageBox::Critical); break;
    case GraphicsQuestion: setIcon(QMessageBox::Question); break;
    default: setIcon(QMessageBox::Information); break;
    }

    actionPush = addButton(ActionButton.Caption, QMessageBox::AcceptRole);
    actionPush->setAutoDefault(false);
    if (CancelButton.Visible) {
        cancelPush = addButton(CancelButton.Caption, QMessageBox::RejectRole);
        cancelPush->setAutoDefault(false);
    }
    // Only the button the caller marked as default answers Return.
    if (ActionButton.Default)
        setDefaultButton(actionPush);
    else if (cancelPush && CancelButton.Default)
        setDefaultButton(cancelPush);
    setEscapeButton(cancelPush ? cancelPush : actionPush);
    setWindowModality(Qt::ApplicationModal);
}

MessageDialogButton *MessageDialogUnity::ShowDialog(QWidget *callerWindow)
{
    build();
    if (callerWindow && callerWindow->window()->windowHandle()) {
        // Without a transient parent a window manager may open the dialog
        // behind a modal editor, where the user cannot reach it.
        winId();
        windowHandle()->setTransientParent(callerWindow->window()->windowHandle());
    }
    exec();
    const QAbstractButton *pressed = clickedButton();
    if (cancelPush && (pressed == cancelPush || pressed == nullptr))
        return &CancelButton;
    return &ActionButton;
}
