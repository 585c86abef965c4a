/*
 * Turns finished pages into sheets and paints them on a QPrinter as one job. The save setting
 * supplies a remembered setup as text, which is parsed and applied to a printer, without a dialog
 * in printerOpen and as the dialog's starting point in pageSetupDialog. A painter is held only
 * while a job is open, so output refuses to draw without one, and commitPrinter hands the job over
 * by ending it. layoutSheet decides scaling, turning and placing, and prepareSheet carries that
 * out on the pictures.
 */
#include "resultPrintOperation.h"

#include "output/printSetupText.h"
#include "output/sheetLayout.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTransform>

#include <algorithm>
#include <map>

namespace {

resultPrintOperation::dialogRunner &installedRunner()
{
    static resultPrintOperation::dialogRunner runner;
    return runner;
}

bool qtPrintDialog(QPrinter &printer, QWidget *parent, bool setupOnly)
{
    QPrintDialog dialog(&printer, parent);
    if (setupOnly) {
        QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
        options &= ~(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintSelection
                     | QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
        dialog.setOptions(options);
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// The setting is not null from here on unless setSaveObject is given a null one. The leading :: is
// needed because the member function saveObject hides the type of that name inside the class.
resultPrintOperation::resultPrintOperation() : psave(std::make_shared<::saveObject>())
{
    psave->printFit = 0;
    psave->printRotate = false;
}

resultPrintOperation::~resultPrintOperation()
{
    // The outcome is lost here; whoever needs it calls commitPrinter first, as printResult does.
    commitPrinter();
}

void resultPrintOperation::setDialogRunner(dialogRunner runner)
{
    installedRunner() = std::move(runner);
}

bool resultPrintOperation::runDialog(QPrinter &printer, QWidget *parent, bool setupOnly)
{
    const dialogRunner &runner = installedRunner();
    return runner ? runner(printer, parent, setupOnly) : qtPrintDialog(printer, parent, setupOnly);
}

void resultPrintOperation::setSaveObject(const saveRef &setting)
{
    setup.reset();
    printerName.clear();
    paperName.clear();
    printerRotate.clear();
    printerScale.clear();
    psave = setting;
    if (!psave || psave->printString.isEmpty())
        return;
    const std::optional<printSetup> remembered = parsePrintSetup(psave->printString);
    if (!remembered)
        return;
    printerName = remembered->printer;
    paperName = remembered->paper;
    printerScale = scaleText(*remembered);
    printerRotate = orientationText(*remembered);
}

bool resultPrintOperation::pageSetupDialog(QWidget *parent, bool frameworkDialog)
{
    if (!psave)
        return false;
    // The dialog works on a printer of its own, so that a cancel leaves both setup and the setting
    // as they were.
    auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A remembered setup whose printer has gone opens on the defaults.
    if (const std::optional<printSetup> remembered = parsePrintSetup(psave->printString))
        applyPrintSetup(*remembered, *chosen);
    if (!runDialog(*chosen, frameworkDialog ? nullptr : parent, !frameworkDialog))
        return false;
    const printSetup result = printSetupOf(*chosen);
    // Without any printer there is nothing that could be remembered.
    if (result.printer.isEmpty())
        return false;
    setup = std::move(chosen);
    psave->printString = printSetupText(result);
    psave->printerName = result.printer;
    psave->paperName = result.paper;
    return true;
}

bool resultPrintOperation::printerOpen(const saveRef &save)
{
    oldPrintSetting = false;
    setSaveObject(save);
    commitPrinter();
    if (!psave)
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (const std::optional<printSetup> remembered = parsePrintSetup(psave->printString)) {
        // Unlike in pageSetupDialog, where the user can still choose, a setup that cannot be
        // applied ends the attempt here.
        if (!applyPrintSetup(*remembered, *printer))
            return false;
    } else {
        // Nothing remembered that this server can read (nothing at all, or a
        // setup another system wrote): the setting's printer on its own
        // defaults, the default printer when the setting names none. A named
        // printer that has gone prints nothing rather than on another one.
        const QPrinterInfo queue = psave->printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                                : QPrinterInfo::printerInfo(psave->printerName);
        if (queue.isNull() || !applyQueueDefaults(queue, *printer))
            return false;
    }
    setup = std::move(printer);
    auto painter = std::make_unique<QPainter>();
    // begin opens the job, so the printer has to be set up in full before it. g is filled only
    // when that worked, which is why a non-null g stands for an open job.
    if (!painter->begin(setup.get()))
        return false;
    g = std::move(painter);
    return true;
}

bool resultPrintOperation::printerOpenDialog(QWidget *parent)
{
    commitPrinter();
    if (!setup)
        setup = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!runDialog(*setup, parent, false))
        return false;
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(setup.get()))
        return false;
    g = std::move(painter);
    return true;
}

bool resultPrintOperation::commitPrinter()
{
    if (!g)
        return true;
    const bool ended = g->end();
    g.reset();
    // Both the painter's answer and the printer's state count. g is already empty here, so a
    // second call returns true and sends nothing.
    return ended && setup && setup->printerState() != QPrinter::Error;
}

int64_t resultPrintOperation::copies() const
{
    return g && setup ? setup->copyCount() : 0;
}

int64_t resultPrintOperation::firstPage() const
{
    // 0 with a job open means that no range was chosen, so it does not by itself tell that there
    // is no job.
    return g && setup ? setup->fromPage() : 0;
}

int64_t resultPrintOperation::lastPage() const
{
    return g && setup ? setup->toPage() : 0;
}

QImage resultPrintOperation::prepareSheet(const QImage &page, const QImage &header, QRectF &target) const
{
    sheetLayoutInput in;
    in.pageWidth = page.width();
    in.pageHeight = page.height();
    in.headerWidth = header.width();
    in.headerHeight = header.height();
    in.pageDpi = double(result->dpi());
    const QRectF area = setup->pageRect(QPrinter::DevicePixel);
    in.areaWidth = area.width();
    in.areaHeight = area.height();
    in.printerDpi = setup->resolution();
    in.fit = psave->printFit;
    in.rotate = psave->printRotate;
    const sheetLayout layout = layoutSheet(in);
    if (!layout.valid)
        return QImage();
    // The page is resampled only when it is shrunk; the printer draws the sheet at its own size.
    const QImage scaled = layout.scaledWidth == page.width() && layout.scaledHeight == page.height()
        ? page
        : page.scaled(int(layout.scaledWidth), int(layout.scaledHeight), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
    QImage sheet = result->joinedPicture(header, scaled);
    // The turn comes after the joining so that the band goes round with its page; layoutSheet has
    // already swapped the target's width and height for it.
    if (layout.turned)
        sheet = sheet.transformed(QTransform().rotate(90));
    // Example: a 2000 x 3200 sheet at 300 dpi on a 4800 x 6800 area at 600 dpi gets 4000 x 6400
    // printer pixels, placed at (400, 200).
    target = layout.target;
    return sheet;
}

bool resultPrintOperation::output(resultPages &finished, bool)
{
    if (!psave || !g || !setup)
        return false;
    result = &finished;
    const int64_t pageCount = result->pageCount();
    int64_t from = setup->fromPage();
    int64_t to = setup->toPage();
    // Qt gives 0 to 0 for "all pages".
    if (setup->printRange() == QPrinter::AllPages || (from == 0 && to == 0)) {
        from = 1;
        to = pageCount;
    }
    // From 1-based to 0-based, kept within the document. Of 10 pages, 8 to 20 becomes 7 to 9, 12
    // to 15 only the last page (9 to 9), and a reversed 5 to 3 only page 5 (4 to 4).
    int64_t first = from - 1;
    first = first < 0 ? 0 : std::min(first, pageCount - 1);
    int64_t last = to - 1;
    if (last >= 0 && last > pageCount - 1)
        last = pageCount - 1;
    if (last < first)
        last = first;
    // CUPS makes the copies of the job itself, collated; only a printer that
    // cannot is given each copy in turn, from sheets prepared once.
    const int64_t passes = setup->supportsMultipleCopies() ? 1 : std::max(1, setup->copyCount());
    std::map<int64_t, std::pair<QImage, QRectF>> kept;
    bool started = false;
    for (int64_t pass = 0; pass < passes; ++pass) {
        for (int64_t page = first; page <= last; ++page) {
            if (result->differencesOnly() && result->differences(page) == 0)
                continue;
            std::pair<QImage, QRectF> sheet;
            if (const auto found = kept.find(page); found != kept.end()) {
                sheet = found->second;
            } else {
                const QImage stored = result->markedPicture(page, result->baseVersion());
                if (stored.isNull())
                    return false;
                sheet.first = prepareSheet(stored, result->headerPicture(page), sheet.second);
                if (sheet.first.isNull())
                    return false;
                // Kept only when a later pass will draw it again; a single pass holds one sheet at
                // a time.
                if (passes > 1)
                    kept[page] = sheet;
            }
            // begin has already supplied the first sheet of paper, so newPage comes before every
            // drawn sheet but the first. Going by drawn sheets rather than page numbers keeps
            // skipped pages from leaving blanks.
            if (started && !setup->newPage())
                return false;
            started = true;
            g->drawImage(sheet.second, sheet.first);
        }
    }
    return true;
}
