/*
 * Prints made-up inspections and reads the resulting PDFs back to see which page landed on which
 * sheet. Each page has a picture of its own width, so the inked pixels counted across a sheet give
 * the page number again. One test prints straight to a PDF file by standing in for the print
 * dialog; others send jobs to a CUPS queue and wait for its output file, and are skipped where
 * that queue is not set up. The dialog runner is shared by all operations, so the fixture clears
 * it after each test.
 */
#include "outputFixture.h"

#include "output/printSetupText.h"
#include "output/resultOutput.h"
#include "output/resultPrintOperation.h"
#include "platform/pdf/pdfDocument.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

namespace {

// The queue scripts/print-queue.sh sets up, and where it writes each job.
const QString testQueue = QStringLiteral("brenk_test_pdf");
const QString testQueueFolder = QStringLiteral("/var/spool/brenk-cups-pdf");

struct printedPage {
    double width = 0;    // points, as shown
    double height = 0;
    int inkedRow = 0;    // inked pixels along the middle row at 72 dpi
    int inkedColumn = 0; // and down the middle column
};

// One channel above 10 of 255 is enough. Fainter values count as blank paper, so slight rendering
// noise does not lengthen a run.
bool inked(const uint8_t *p)
{
    return p[0] > 10 || p[1] > 10 || p[2] > 10 || p[3] > 10;
}

// Measures each page of a PDF in file order. A file that cannot be opened gives an empty list, and
// a page that cannot be rendered keeps ink counts of 0, so both show up as a mismatch in the
// caller.
std::vector<printedPage> printedPages(const QString &path)
{
    std::vector<printedPage> pages;
    pdfDocument pdf;
    if (!pdf.open(path))
        return pages;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        printedPage page;
        pdfPageBox box;
        pdf.pageBox(i, box);
        page.width = box.width;
        page.height = box.height;
        pdfRaster raster;
        // At 72 dpi one pixel is one point, so the counts compare directly with the pixel widths
        // of pictures printed at 72 dpi.
        if (pdf.renderPage(i, 72, raster)) {
            for (int x = 0; x < raster.width; ++x)
                page.inkedRow += inked(raster.pixel(x, raster.height / 2)) ? 1 : 0;
            for (int y = 0; y < raster.height; ++y)
                page.inkedColumn += inked(raster.pixel(raster.width / 2, y)) ? 1 : 0;
        }
        pages.push_back(page);
    }
    return pages;
}

// Page i of the printed inspection is 100 + 50 i pixels wide at 72 dpi, so a
// sheet tells which page it carries by the width of its picture.
int pageOfRun(int run)
{
    // Adding half a step rounds to the nearest page: a run of 148 gives 73 / 50 = 1, and so does
    // one of 152. A blank sheet has a run of 0 and gives -75 / 50 = -1, so it is never taken for
    // page 0.
    return (run - 100 + 25) / 50;
}

class printTest : public outputTest {
protected:
    std::unique_ptr<storedPages> widthCodedInspection(int64_t pages, std::vector<int64_t> differences = {})
    {
        // The inspection starts empty because its own pages would all get one size; the pages of
        // differing width are added one by one.
        auto result = inspection(0, 0, 0, 72);
        for (int64_t page = 0; page < pages; ++page) {
            const int width = int(100 + 50 * page);
            // Pages beyond the end of the given list get one difference, so an empty list makes
            // every page count as different.
            const int64_t count = size_t(page) < differences.size() ? differences[size_t(page)] : 1;
            result->storePage(pagePicture(width, 120, page, 0), pagePicture(width, 120, page, 1), count);
        }
        return result;
    }
    // The runners set by the tests capture local variables by reference. Clearing the runner keeps
    // a later test from calling one whose variables are gone.
    void TearDown() override { resultPrintOperation::setDialogRunner({}); }
};

// A new file in the queue's folder that reads as a PDF of `pages` pages,
// waited for at most `seconds`. Other tests print on the same queue at the
// same time, so a new file of another page count is someone else's job.
QString waitForPrintedFile(const QStringList &before, int pages, int seconds)
{
    // The queue writes a job in place: a file is taken once its size has held
    // still between two looks, so a half-written one is never read.
    QHash<QString, qint64> sizes;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        // The folder is listed anew on each round, since the job's file may appear at any time
        // during the wait.
        const QStringList now = QDir(testQueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &name : now) {
            if (before.contains(name))
                continue;
            const QString path = QDir(testQueueFolder).filePath(name);
            const qint64 size = QFileInfo(path).size();
            // A name seen for the first time has the stored size -1 and so is never still. With
            // sizes of 0, 4000, 9000 and 9000 on four looks, the file is opened on the fourth.
            const bool still = size > 0 && sizes.value(name, -1) == size;
            sizes.insert(name, size);
            if (!still)
                continue;
            pdfDocument pdf;
            // A finished file that does not match is not remembered as refused; it is just opened
            // again on the next round until the time is up.
            if (pdf.open(path) && pdf.pageCount() == pages)
                return path;
        }
        // The pause also sets how long a size must hold before the file is taken for finished.
        QThread::msleep(200);
    }
    // An empty path means that the time ran out.
    return QString();
}

} // namespace

TEST_F(printTest, sheetsFollowTheChosenRangeCopiesAndDifferences)
{
    struct testCase {
        const char *what;
        bool allPages;
        int from, to, copies;
        std::vector<int64_t> differences;
        std::vector<int> sheets;
    };
    // Ranges count pages from 1, sheets from 0. In the last case the range 1 to 2 covers pages 0
    // and 1, and page 1 has no difference, so a single sheet is left. A blank second sheet would
    // read as -1 and fail the comparison.
    const std::vector<testCase> cases = {
        {"all pages", true, 0, 0, 1, {}, {0, 1, 2}},
        {"a range past the end prints to the last page", false, 1, 9, 1, {}, {0, 1, 2}},
        {"a range wholly past the end prints the last page", false, 5, 9, 1, {}, {2}},
        {"copies come collated", true, 0, 0, 2, {}, {0, 1, 2, 0, 1, 2}},
        {"pages without differences are left out", true, 0, 0, 2, {1, 0, 1}, {0, 2, 0, 2}},
        {"no empty sheet after a skipped last page", false, 1, 2, 1, {1, 0, 1}, {0}},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = widthCodedInspection(3, c.differences);
        // Only cases that list differences turn the filter on; the others print each page of the
        // range.
        result->onlyDifferences = !c.differences.empty();
        const QString path = savedPath(QStringLiteral("printed.pdf"));
        // The cases share one file name, so the sheets of the case before must not be there to be
        // read again.
        QFile::remove(path);
        // Stands in for the user: it sends the job to a PDF file, sets range and copies on the
        // printer and confirms by returning true.
        resultPrintOperation::setDialogRunner([&](QPrinter &printer, QWidget *, bool setupOnly) {
            EXPECT_FALSE(setupOnly);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPrintRange(c.allPages ? QPrinter::AllPages : QPrinter::PageRange);
            if (!c.allPages)
                printer.setFromTo(c.from, c.to);
            printer.setCopyCount(c.copies);
            return true;
        });
        resultPrintOperation operation;
        // The order matters: the dialog opens the job, output draws the pages on it and
        // commitPrinter finishes it. The file is read only after that.
        ASSERT_TRUE(operation.printerOpenDialog(nullptr));
        EXPECT_EQ(operation.copies(), c.copies);
        EXPECT_TRUE(operation.output(*result, false));
        EXPECT_TRUE(operation.commitPrinter());
        std::vector<int> sheets;
        for (const printedPage &page : printedPages(path))
            sheets.push_back(pageOfRun(page.inkedRow));
        EXPECT_EQ(sheets, c.sheets);
    }
}

namespace {

// A printer setup as another system keeps it: a device mode whose name is
// UTF-16 and whose fields are binary, no text this server can read.
QByteArray foreignSetup(const QString &printer)
{
    // The size is given in bytes, two for each UTF-16 unit. For ASCII names every second byte is
    // 0, so a copy that stopped at the first NUL would keep one letter.
    QByteArray setup(reinterpret_cast<const char *>(printer.utf16()), printer.size() * 2);
    // Pads the name to a fixed 64 bytes: the 18 letters of the missing printer take 36 bytes, and
    // 28 zero bytes follow.
    setup.resize(64, '\0');
    // The length is given because these bytes contain NULs; without it the append would stop at
    // the third byte.
    setup.append("\x01\x04\x00\x05\xdc\x00\xff\xfe\x01\x00\x09\x00", 12);
    return setup;
}

} // namespace

TEST_F(printTest, aRememberedPrinterThatCannotBeUsedFailsThePrint)
{
    struct testCase {
        const char *what;
        QByteArray printString;
        QString printerName;
    };
    const QString gone = QStringLiteral("brenk_gone_printer");
    // The missing printer is named by the readable text, by both the foreign bytes and the
    // separate name, or by the separate name alone. Each way must end in a failed print, not in a
    // job on some other printer.
    const std::vector<testCase> cases = {
        {"a printer that no longer exists", QByteArray(R"({"version":1,"printer":"brenk_gone_printer"})"), gone},
        {"a foreign setup on a printer that no longer exists", foreignSetup(gone), gone},
        {"nothing remembered on a printer that no longer exists", QByteArray(), gone},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = widthCodedInspection(1);
        auto setting = std::make_shared<saveObject>();
        setting->printEnabled = true;
        setting->printString = c.printString;
        setting->printerName = c.printerName;
        EXPECT_FALSE(printResult(*result, setting, false));
    }
}

TEST_F(printTest, theSetupDialogRemembersOnlyWhatWasConfirmed)
{
    auto setting = std::make_shared<saveObject>();
    setting->printString = QByteArray("before");
    setting->printerName = QStringLiteral("old printer");
    resultPrintOperation operation;
    operation.setSaveObject(setting);
    // Returning false is a cancelled dialog. The call must report that, and both remembered fields
    // must keep their old values.
    resultPrintOperation::setDialogRunner([](QPrinter &, QWidget *, bool) { return false; });
    EXPECT_FALSE(operation.pageSetupDialog(nullptr, false));
    EXPECT_EQ(setting->printString, QByteArray("before"));
    EXPECT_EQ(setting->printerName, QStringLiteral("old printer"));

    // The skip leaves the test here, so the cancelled dialog above is checked even on a machine
    // without the queue.
    if (QPrinterInfo::printerInfo(testQueue).isNull())
        GTEST_SKIP() << "no CUPS queue " << testQueue.toStdString()
                     << ": scripts/print-queue.sh sets it up (as root, with cups and cups-pdf installed)";
    // Starts as false, so finding it true later shows that the runner was called and asked for the
    // setup form.
    bool setupOnly = false;
    resultPrintOperation::setDialogRunner([&](QPrinter &printer, QWidget *, bool setupForm) {
        setupOnly = setupForm;
        printer.setPrinterName(testQueue);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setCopyCount(2);
        return true;
    });
    ASSERT_TRUE(operation.pageSetupDialog(nullptr, false));
    EXPECT_TRUE(setupOnly);
    EXPECT_EQ(setting->printerName, testQueue);
    EXPECT_EQ(setting->paperName, QStringLiteral("A4"));
    // The old text "before" is not a readable setup, so a successful parse also shows that it was
    // replaced.
    const std::optional<printSetup> remembered = parsePrintSetup(setting->printString);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->printer, testQueue);
    EXPECT_EQ(remembered->orientation, QPageLayout::Landscape);
    EXPECT_EQ(remembered->copies, 2);

    // The next dialog opens on what was remembered.
    resultPrintOperation again;
    // A fresh operation has seen no dialog yet, so the printer values checked below can come only
    // from the setting.
    again.setSaveObject(setting);
    resultPrintOperation::setDialogRunner([&](QPrinter &printer, QWidget *, bool) {
        EXPECT_EQ(printer.printerName(), testQueue);
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        return false;
    });
    EXPECT_FALSE(again.pageSetupDialog(nullptr, false));
}

TEST_F(printTest, theRememberedSetupPrintsThroughCups)
{
    if (QPrinterInfo::printerInfo(testQueue).isNull())
        GTEST_SKIP() << "no CUPS queue " << testQueue.toStdString()
                     << ": scripts/print-queue.sh sets it up (as root, with cups and cups-pdf installed)";
    struct testCase {
        const char *what;
        const char *orientation;
        bool across;   // the page lies across the sheet, which stays upright
        int copies;
    };
    const std::vector<testCase> cases = {
        {"A4 upright", "portrait", false, 1},
        {"A4 across", "landscape", true, 1},
        {"two copies are made once, collated", "portrait", false, 2},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto result = widthCodedInspection(3);
        auto setting = std::make_shared<saveObject>();
        setting->printEnabled = true;
        // The two strings fill %1 and %2 in one call, and the number then takes %3, the lowest
        // place left.
        setting->printString =
            QStringLiteral(R"({"version":1,"printer":"%1","paper":"A4","orientation":"%2","copies":%3})")
                .arg(testQueue, QString::fromLatin1(c.orientation))
                .arg(c.copies)
                .toUtf8();
        // The list has to be taken before printing. A job that arrived before it was read would
        // count as an old file and never be found.
        const QStringList before = QDir(testQueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        ASSERT_TRUE(printResult(*result, setting, false));
        // Copies are part of the job itself: two copies of three pages must arrive as one file of
        // 6 pages. If the queue repeated them as well, the count would not match and the wait
        // would run out.
        const QString printed = waitForPrintedFile(before, 3 * c.copies, 60);
        ASSERT_FALSE(printed.isEmpty()) << "nothing arrived in " << testQueueFolder.toStdString();
        const std::vector<printedPage> pages = printedPages(printed);
        ASSERT_EQ(pages.size(), size_t(3 * c.copies));
        for (size_t i = 0; i < pages.size(); ++i) {
            // These are the points of an upright A4 sheet. They hold for the landscape case too,
            // where the picture is turned and the sheet is not.
            EXPECT_NEAR(pages[i].width, 595.3, 2);
            EXPECT_NEAR(pages[i].height, 841.9, 2);
            // The picture of page i is 100 + 50 i wide and 121 high (with its band).
            const int along = c.across ? pages[i].inkedColumn : pages[i].inkedRow;
            const int down = c.across ? pages[i].inkedRow : pages[i].inkedColumn;
            // Collated copies repeat the whole run of pages, so sheets 0 to 5 must carry pages 0,
            // 1, 2, 0, 1, 2.
            EXPECT_EQ(pageOfRun(along), int(i % 3));
            EXPECT_NEAR(down, 121, 3);
        }
    }
}

TEST_F(printTest, aSetupAnotherSystemWrotePrintsOnTheNamedPrinterWithItsDefaults)
{
    if (QPrinterInfo::printerInfo(testQueue).isNull())
        GTEST_SKIP() << "no CUPS queue " << testQueue.toStdString()
                     << ": scripts/print-queue.sh sets it up (as root, with cups and cups-pdf installed)";
    auto setting = std::make_shared<saveObject>();
    setting->printEnabled = true;
    setting->printerName = testQueue;
    // Differs from the queue's own paper on purpose, so the sheet size shows which of the two was
    // used.
    setting->paperName = QStringLiteral("A3");
    setting->printString = foreignSetup(testQueue);
    // Taken before the operation and the print get hold of the setting, to compare with at the
    // end.
    const QByteArray kept = setting->printString;

    resultPrintOperation shown;
    shown.setSaveObject(setting);
    EXPECT_TRUE(shown.printerName.isEmpty()) << "a setup that cannot be read shows nothing remembered";

    // Four pages, so that the job is told apart from the other tests' on the same queue.
    auto result = widthCodedInspection(4);
    const QStringList before = QDir(testQueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_TRUE(printResult(*result, setting, false));
    const QString printed = waitForPrintedFile(before, 4, 60);
    ASSERT_FALSE(printed.isEmpty()) << "nothing arrived in " << testQueueFolder.toStdString();
    const std::vector<printedPage> pages = printedPages(printed);
    ASSERT_EQ(pages.size(), 4u);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The queue's own paper, A4 upright, not the paper name the setting shows.
        EXPECT_NEAR(pages[i].width, 595.3, 2);
        EXPECT_NEAR(pages[i].height, 841.9, 2);
        EXPECT_EQ(pageOfRun(pages[i].inkedRow), int(i));
    }
    EXPECT_EQ(setting->printString, kept) << "printing leaves the remembered bytes as they were";
}
