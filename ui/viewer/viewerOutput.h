#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class brenkObject;

#include "ui/controls/dialogOwnerWindow.h"

// The print operation the viewer keeps from its first print until it closes:
// it remembers the printer chosen in its dialog for the next print.
class viewerPrintOperation {
public:
    virtual ~viewerPrintOperation() = default;
    // Shows the print dialog over `parent`: True when a printer was chosen.
    virtual bool printerOpenDialog(QWidget *parent) = 0;
    // Prints the dialog's page range of the engine's marked result pages.
    virtual bool output(brenkObject *engine, bool flag) = 0;
    // Sends the print job.
    virtual void commitPrinter() = 0;
};

// How the viewer reaches the result output and the user; tests replace them.
namespace viewerOutput {

using printFactory = std::function<std::unique_ptr<viewerPrintOperation>()>;
// The maker of the viewer's print operation.
printFactory &printOperationFactory();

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
