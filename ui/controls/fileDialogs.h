#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Qt's own file dialog, which serves wherever the platform offers no native
// one, sizes its columns for English texts in its own font: a long file name,
// a size ("937 bytes", "117.21 KiB"), a Japanese type ("PDF ドキュメント") or a
// Japanese date ("2027/01/01 18:16") shows cut in the middle. These open the
// dialogs with columns that read whole.

// Widens the columns of the dialog's detail view when the dialog is shown to
// what a name of 40 characters, a size, a type and a date need, and the
// dialog too when the columns would then pass the view's width. A native
// dialog is left as it is.
void fitFileDialogColumns(QFileDialog &dialog);

// The framework's choosers with the columns fitted; each gives the chosen
// path, or empty when cancelled.
QString chooseExistingFolder(QWidget *owner);
QString chooseSaveFileName(QWidget *owner, const QString &fileName, const QString &filter);
QString chooseOpenFileName(QWidget *owner, const QString &filter);
