#pragma once

#include "output/resultPages.h"
#include "shared/saveObject.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// The printer object of the result output: one printer setup, at most one
// open print job, and the save setting whose remembered setup it applies or
// records. printResult makes one for each print of the engine (printerOpen,
// output, then the job is sent); a viewer keeps one per window
// (printerOpenDialog, output, commitPrinter); the save-setting window makes
// one to remember a setup (saveObject, pageSetupDialog).
class resultPrintOperation {
public:
    // A blank setting of its own: pictures at their own size, never turned.
    resultPrintOperation();
    // Sends an open job, as commitPrinter does.
    ~resultPrintOperation();
    resultPrintOperation(const resultPrintOperation &) = delete;
    resultPrintOperation &operator=(const resultPrintOperation &) = delete;

    // Display texts of the remembered setup; empty when there is none.
    QString printerName;
    QString paperName;
    QString printerRotate;   // "縦向き" or "横向き"
    QString printerScale;    // "100%"
    // Nothing sets it: the older way of printing does not exist here.
    bool oldPrintSetting = false;

    const saveRef &saveObject() const { return psave; }
    // Takes the setting itself (never none), works out the display texts and
    // forgets the printer setup.
    void setSaveObject(const saveRef &setting);

    // Shows the print-setup dialog (the framework's unrestricted print dialog
    // with no owner when `frameworkDialog`) on the remembered setup, and on
    // confirmation writes the chosen setup, printer and paper into the
    // setting. False when cancelled; the setting is then untouched.
    bool pageSetupDialog(QWidget *parent, bool frameworkDialog);
    // Opens a job on the setting's remembered printer without a dialog. With
    // nothing remembered that can be read, the setting's printerName on that
    // queue's defaults (the default printer when the name is empty). False
    // when the printer to print on, or a remembered paper, no longer exists.
    bool printerOpen(const saveRef &save);
    // Shows the print dialog owned by `parent` on this object's setup (the
    // defaults at first, the last choices afterwards) and opens the job it
    // confirms. False when cancelled.
    bool printerOpenDialog(QWidget *parent);
    // Ends an open job, which sends it to the printer: false when that failed.
    // True when there is no job.
    bool commitPrinter();

    // Of the open job; 0 when none is open. The page range counts from 1.
    int64_t copies() const;
    int64_t firstPage() const;
    int64_t lastPage() const;

    // Prints the marked result of the job's base version of every page of the
    // chosen range on the open job, one sheet a page, skipping pages without
    // differences when the job keeps only those. False without a setting or
    // job, or when a page's result cannot be read.
    bool output(resultPages &finished, bool flag);
    bool oldoutput(resultPages &, bool) { return false; }

    // Runs a print dialog on `printer`; `setupOnly` asks for the setup form
    // (no page range, selection, current page or file). True when confirmed.
    using dialogRunner = std::function<bool(QPrinter &printer, QWidget *parent, bool setupOnly)>;
    // Replaces the dialogs (tests drive them this way); an empty one restores Qt's.
    static void setDialogRunner(dialogRunner runner);

private:
    bool runDialog(QPrinter &printer, QWidget *parent, bool setupOnly);
    // The sheet of one page: scaled, joined with its band and turned as laid out.
    QImage prepareSheet(const QImage &page, const QImage &header, QRectF &target) const;

    std::unique_ptr<QPrinter> setup;
    std::unique_ptr<QPainter> g;
    resultPages *result = nullptr;
    saveRef psave;
};
