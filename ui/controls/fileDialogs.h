#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Qt's own file dialog, which serves wherever the platform offers no native
// one, sizes its column of modification dates for "10/29/81 02:02PM" in its
// own font; a Japanese date ("2027/01/01 18:16") is wider and shows cut in
// the middle. These open the dialogs with a date column that reads whole.

// Widens the date column of the dialog's detail view when the dialog is
// shown to what a date needs, and the dialog too when the columns would then
// pass the view's width. A native dialog is left as it is.
void fitFileDialogDates(QFileDialog &dialog);

// The width in pixels that a date of the file list needs in the view: the
// system locale's short date and time, as the file list writes it, in the
// view's font with the item margins.
int fileDialogDateWidth(const QWidget *view);

// The framework's choosers with the date column fitted; each gives the chosen
// path, or empty when cancelled.
QString chooseExistingFolder(QWidget *owner);
QString chooseSaveFileName(QWidget *owner, const QString &fileName, const QString &filter);
QString chooseOpenFileName(QWidget *owner, const QString &filter);
