#pragma once

#include "ui/controls/dialogOwnerWindow.h"

#include <QString>
#include <QWidget>

#include <functional>

// How the viewer reaches the save dialog and the user; tests replace them.
namespace viewerOutput {

// The save dialog: given the suggested name, the chosen path and the row of
// the chosen type filter; False when cancelled.
using saveDialogFunction = std::function<bool(const QString &suggested, QString &path, int &filterRow)>;
saveDialogFunction &saveDialog();

// A message to the user with the caution icon; with `cancel` a Cancel button
// too. True for OK.
using messageFunction =
    std::function<bool(QWidget *parent, const QString &message, const QString &title, bool cancel)>;
messageFunction &message();

// The ordinary forms: the non-native Qt save dialog and MessageDialogUnity.
bool showSaveDialog(const QString &suggested, QString &path, int &filterRow);
bool showMessage(QWidget *parent, const QString &message, const QString &title, bool cancel);

} // namespace viewerOutput
