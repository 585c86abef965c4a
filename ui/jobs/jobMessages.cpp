/*
 * Shows a message in the house dialog with its line ends made uniform, and turns the pressed
 * button into a yes or no answer.
 */
#include "ui/jobs/jobMessages.h"

#include "ui/controls/MessageDialogUnity.h"

bool showHouseMessage(QWidget *parent, const QString &text, int icon, bool withCancel)
{
    MessageDialogUnity dialog;
    QString shown = text;
    // The pair is replaced first, so that CR LF gives one line break and not two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    dialog.Message = shown;
    dialog.Icon = icon;
    dialog.CancelButton.Visible = withCancel;
    const MessageDialogButton *pressed = dialog.ShowDialog(parent);
    return pressed != &dialog.CancelButton;
}
