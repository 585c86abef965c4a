// Saving and printing the marked result from the viewer.
#include "viewerTestSupport.h"

#include "engine/brenkObject.h"
#include "engine/temporaryResults.h"
#include "output/resultPrintOperation.h"
#include "platform/pdf/pdfDocument.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/UpDownArrowsUnity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

namespace {

// What the engine was asked to save.
struct savedCall {
    // Copied out of the setting reference when the engine is called, so it keeps that save's
    // values whatever happens to the shared object later.
    saveObject setting;
    // Zero-based page indexes: the page shown as 2 is saved as {1}.
    std::vector<int64_t> pages;
    QString name;
    int64_t base = 0;
};

// The queue scripts/print-queue.sh sets up, and where it writes each job.
const QString testQueue = QStringLiteral("brenk_test_pdf");
const QString testQueueFolder = QStringLiteral("/var/spool/brenk-cups-pdf");

// The pages of a printed PDF as width x height in points; empty when it cannot be read.
std::vector<QSizeF> printedSheets(const QString &path)
{
    std::vector<QSizeF> sheets;
    pdfDocument pdf;
    if (!pdf.open(path))
        return sheets;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        pdfPageBox box;
        pdf.pageBox(i, box);
        sheets.emplace_back(box.width, box.height);
    }
    return sheets;
}

// What a print dialog was shown and what it chose.
struct printDialogCall {
    // The widget handed to the dialog runner, as opposed to owner, which is what dialogOwnerWindow
    // held while the dialog was being answered.
    QWidget *parent = nullptr;
    QWidget *owner = nullptr;
    QString printerBefore;   // the printer the dialog opened on
    QString fileBefore;
};

class viewerOutputs : public viewerTest {
protected:
    // Opens a three-page result with both outputs stubbed: a save is recorded and reported as done
    // without a file being written, and a print dialog is cancelled. Tests that need real files or
    // real printing replace these answers.
    void SetUp() override
    {
        viewerTest::SetUp();
        engine = inspect({0, 1, 2});
        window = open(engine);
        engine->onSave = [this](const saveRef &setting, const std::vector<int64_t> &pages, const QString &name,
                                int64_t base) {
            calls.push_back({*setting, pages, name, base});
            return true;
        };
        answerPrint([](QPrinter &) { return false; });
    }
    void TearDown() override
    {
        // The viewer goes first, while the base fixture is still set up. The runner is then
        // cleared because its lambda holds this fixture's address, which must not be called once
        // the fixture is gone.
        window.reset();
        resultPrintOperation::setDialogRunner({});
        viewerTest::TearDown();
    }
    // The print dialog is answered by `choose`, which sets up the printer; a
    // dialog of that kind is recorded in `dialogs`.
    void answerPrint(std::function<bool(QPrinter &)> choosePrinter)
    {
        resultPrintOperation::setDialogRunner([this, choosePrinter](QPrinter &printer, QWidget *parent, bool setupOnly) {
            EXPECT_FALSE(setupOnly);
            // Recorded before choosePrinter changes the printer, so printerBefore and fileBefore
            // are what the dialog opened with, not what was picked in it.
            dialogs.push_back({parent, dialogOwnerWindow.data(), printer.printerName(), printer.outputFileName()});
            return choosePrinter(printer);
        });
    }
    // The save dialog answers with a name in the test folder and a filter row.
    void choose(const QString &name, int filterRow)
    {
        // The answer stays in place until the next choose(), so several saves in a row can share
        // it. A name such as "missing/result.jpg" leads into a subfolder that does not exist,
        // which is how the failing saves are made.
        viewerOutput::saveDialog() = [this, name, filterRow](const QString &suggested, QString &path, int &row) {
            suggestedName = suggested;
            ownerInDialog = dialogOwnerWindow.data();
            path = QDir(folder()).filePath(name);
            row = filterRow;
            return true;
        };
    }
    QString folderPath(const QString &name) const { return QDir(folder()).filePath(name); }
    static bool writeMarker(const QString &path)
    {
        QFile file(path);
        // The file is closed on return, so the four bytes are on disk before the viewer looks at
        // the folder.
        return file.open(QIODevice::WriteOnly) && file.write("keep") == 4;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A missing file reads as empty, which differs from the "keep" marker, so a deleted marker
        // fails the comparison too.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<resultEngine> engine;
    std::unique_ptr<windowDisplay> window;
    std::vector<savedCall> calls;
    std::vector<printDialogCall> dialogs;
    QString suggestedName;
    QWidget *ownerInDialog = nullptr;
};

TEST_F(viewerOutputs, SavesTheShownVersionByTheChosenType)
{
    // Steps from page 1 to page 2, so a single-page save has to pass index 1 and cannot pass by
    // falling back to the first page.
    window->arrowPage->changeDown();
    ASSERT_EQ(window->shownPage(), 2);
    // The typed extension wins over the filter row: "all.pdf" with row 1 is saved as type 2, while
    // row 1 gives type 0 to "scan", which has no extension. Type 2 takes all three pages, types 0
    // and 1 only the shown one, and only type 1 carries a quality.
    struct saveCase {
        const char *name;
        int filterRow;
        int version;
        int64_t saveType, quality;
        std::vector<int64_t> pages;
        const char *baseName;
    } cases[] = {
        {"result.tif", 1, 1, 0, 0, {1}, "result"},
        {"result.jpg", 0, 0, 1, 3, {1}, "result"},
        {"all.pdf", 1, 0, 2, 0, {0, 1, 2}, "all"},
        {"Report.PDF", 0, 1, 2, 0, {0, 1, 2}, "Report"},
        {"photo.jpeg", 2, 1, 1, 3, {1}, "photo"},
        {"scan", 1, 1, 0, 0, {1}, "scan"},
    };
    for (const saveCase &c : cases) {
        calls.clear();
        // The version button decides the base passed to the engine, so it has to be clicked before
        // the save.
        window->btnImage[c.version]->click();
        choose(QString::fromUtf8(c.name), c.filterRow);
        window->_menuItem_save_Action();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const savedCall &call = calls[0];
        EXPECT_TRUE(call.setting.saveEnabled);
        EXPECT_EQ(call.setting.savePath, QDir::toNativeSeparators(folder())) << c.name;
        EXPECT_EQ(call.setting.saveType, c.saveType) << c.name;
        EXPECT_EQ(call.setting.jpegQuarity, c.quality) << c.name;
        EXPECT_EQ(call.pages, c.pages) << c.name;
        EXPECT_EQ(call.name, QString::fromUtf8(c.baseName)) << c.name;
        EXPECT_EQ(call.base, c.version) << c.name;
    }
    // Each case overwrites the two dialog values, so these lines look at the last save only.
    EXPECT_EQ(suggestedName, QStringLiteral("new"));
    EXPECT_EQ(ownerInDialog, window.get());
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(viewerOutputs, WritesTheResultFilesThroughTheResultOutput)
{
    // Without the handler the engine does its own saving and the files really appear in the test
    // folder.
    engine->onSave = nullptr;
    window->arrowPage->changeDown();
    choose(QStringLiteral("result.jpg"), 2);
    window->_menuItem_save_Action();
    // For a single page of several, the one-based page number is added to the typed name:
    // result.jpg becomes result(2).jpg.
    const QImage page(folderPath(QStringLiteral("result(2).jpg")));
    EXPECT_EQ(page.width(), engine->temporaryPictures(1, 1, 1).width());
    choose(QStringLiteral("result.tif"), 1);
    window->_menuItem_save_Action();
    EXPECT_GT(QFileInfo(folderPath(QStringLiteral("result(2).tif"))).size(), 0);
    choose(QStringLiteral("all.PDF"), 0);
    window->_menuItem_save_Action();
    // The name was typed as all.PDF, yet the file is looked up with a lower-case extension.
    EXPECT_TRUE(contents(folderPath(QStringLiteral("all.pdf"))).startsWith("%PDF"));
    EXPECT_TRUE(messages.empty());

    // A confirmed replacement is written over the old file.
    ASSERT_TRUE(writeMarker(folderPath(QStringLiteral("result(2).jpg"))));
    choose(QStringLiteral("result.jpg"), 2);
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    // The marker's four bytes are no image, so an image that loads proves the old contents were
    // replaced. The one message counted above is the question about replacing.
    EXPECT_FALSE(QImage(folderPath(QStringLiteral("result(2).jpg"))).isNull());

    // A folder that cannot be written to: the engine's message, nothing left behind.
    messages.clear();
    choose(QStringLiteral("missing/result.jpg"), 2);
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(engine->error, 20);
    EXPECT_EQ(messages[0].text, engine->errorMessage());
}

TEST_F(viewerOutputs, AsksBeforeReplacingTheFilesItWritesAndDeletesNothing)
{
    window->arrowPage->changeDown();
    // The typed name itself is not what a page of several is written to.
    ASSERT_TRUE(writeMarker(folderPath(QStringLiteral("result.jpg"))));
    choose(QStringLiteral("result.jpg"), 2);
    window->_menuItem_save_Action();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(calls.size(), 1u);
    // The engine only records here, so a changed or missing marker could only be the viewer's own
    // doing.
    EXPECT_EQ(contents(folderPath(QStringLiteral("result.jpg"))), QByteArray("keep"));

    // The page's own file is asked about; declining writes nothing.
    ASSERT_TRUE(writeMarker(folderPath(QStringLiteral("result(2).jpg"))));
    answer = false;
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    // The cancel flag tells a question from a plain notice, which has it false.
    EXPECT_TRUE(messages[0].cancel);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("result(2).jpg")));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(contents(folderPath(QStringLiteral("result(2).jpg"))), QByteArray("keep"));
    answer = true;
    window->_menuItem_save_Action();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(viewerOutputs, FailedSaveShowsTheEngineMessage)
{
    engine->onSave = nullptr;
    choose(QStringLiteral("missing/all.pdf"), 0);
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(engine->error, 20);
    EXPECT_EQ(messages[0].text, engine->errorMessage());
    // Two empty strings would also satisfy the comparison above, so the text is checked for
    // itself.
    EXPECT_FALSE(messages[0].text.isEmpty());
    EXPECT_FALSE(messages[0].cancel);
}

TEST_F(viewerOutputs, SaveAndPrintEndTheAlternation)
{
    window->_menuItem_autochange_Action();
    window->_menuItem_save_Action();   // the dialog is cancelled
    EXPECT_FALSE(window->autoTimer->isActive());
    EXPECT_FALSE(window->btnAuto->isChecked());
    EXPECT_TRUE(calls.empty());
    // Started again because the save has ended it. SetUp's answer cancels the print dialog, so the
    // alternation has to end even though nothing is printed.
    window->_menuItem_autochange_Action();
    window->_menuItem_print_Action();
    EXPECT_FALSE(window->autoTimer->isActive());
}

TEST_F(viewerOutputs, PrintsTheMarkedPagesThroughOneKeptOperation)
{
    // The marked pages of the job's version are read while the viewer owns the dialog.
    std::vector<std::pair<int64_t, QWidget *>> read;
    // Kind 1 holds the marked pictures and version 1 is the new one. Other reads, such as those
    // for the layers on screen, are left out of the list.
    engine->onPicture = [&](int64_t page, int64_t kind, int64_t version) {
        if (kind == 1 && version == 1)
            read.emplace_back(page, dialogOwnerWindow.data());
    };
    // The old version is put on screen, yet the pages read below are those of version 1: printing
    // follows the job's version, not the button.
    window->btnImage[0]->click();
    const QString file = folderPath(QStringLiteral("printed.pdf"));
    answerPrint([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    window->_menuItem_print_Action();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].parent, window.get());
    // No owner is set while the print dialog itself is open; the viewer becomes the owner for
    // reading the pages and is released again afterwards.
    EXPECT_EQ(dialogs[0].owner, nullptr);
    EXPECT_EQ(printedSheets(file).size(), 3u);
    EXPECT_EQ(read, (std::vector<std::pair<int64_t, QWidget *>>{{0, window.get()}, {1, window.get()}, {2, window.get()}}));
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_TRUE(messages.empty());

    // The next dialog opens on the last choices; its page range is printed.
    answerPrint([&](QPrinter &printer) {
        // Neither format nor file is set this time. That the two sheets land in the same PDF shows
        // the printer settings were kept from the first job.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    window->_menuItem_print_Action();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].fileBefore, file);
    EXPECT_EQ(printedSheets(file).size(), 2u);

    // A page whose result cannot be read is reported.
    ASSERT_TRUE(QFile::remove(QDir(engine->temporaryFolder()).filePath(temporaryResultName(engine->key(), 2, 1, 1))));
    window->_menuItem_print_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("印刷処理に失敗しました"));
    EXPECT_FALSE(messages[0].cancel);

    // A cancelled dialog prints nothing and says nothing.
    messages.clear();
    ASSERT_TRUE(QFile::remove(file));
    answerPrint([](QPrinter &) { return false; });
    window->_menuItem_print_Action();
    EXPECT_EQ(dialogs.size(), 4u);
    // The file was removed just before, so its absence shows that the cancelled job wrote nothing.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(messages.empty());
}

TEST_F(viewerOutputs, PrintsOnACupsQueue)
{
    if (QPrinterInfo::printerInfo(testQueue).isNull())
        GTEST_SKIP() << "no CUPS queue " << testQueue.toStdString()
                     << ": scripts/print-queue.sh sets it up (as root, with cups and cups-pdf installed)";
    // Jobs already in the folder are noted before printing, so that an old one of two sheets is
    // not taken for this one.
    const QStringList before = QDir(testQueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    answerPrint([](QPrinter &printer) {
        printer.setPrinterName(testQueue);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    window->_menuItem_print_Action();
    EXPECT_TRUE(messages.empty());
    // Other tests print on the queue too: this job is the new one of two A4 sheets.
    std::vector<QSizeF> sheets;
    QElapsedTimer waited;
    waited.start();
    // Looks every 200 ms for at most a minute. A job that cannot be opened yet gives no sheets and
    // is simply read again in the next round.
    while (sheets.size() != 2 && waited.elapsed() < 60000) {
        QThread::msleep(200);
        for (const QString &name : QDir(testQueueFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name) && (sheets = printedSheets(QDir(testQueueFolder).filePath(name))).size() == 2)
                break;
    }
    ASSERT_EQ(sheets.size(), 2u) << "no job of two sheets arrived in " << testQueueFolder.toStdString();
    for (const QSizeF &sheet : sheets) {
        // A4 is 210 x 297 mm; at 72 points to 25.4 mm that makes 595.3 x 841.9 points.
        EXPECT_NEAR(sheet.width(), 595.3, 2);
        EXPECT_NEAR(sheet.height(), 841.9, 2);
    }
}

TEST_F(viewerOutputs, PrintNeedsAPageNumber)
{
    for (const char *text : {"", "0.5", "abc"}) {
        messages.clear();
        // Set directly, since typed keys other than digits would not reach the field.
        window->texPage->setText(QString::fromUtf8(text));
        window->_menuItem_print_Action();
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0].text, QStringLiteral("ページ番号を入力してください"));
    }
    // The number is checked before the dialog opens, so not one was recorded over the three tries.
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
