// Saving and printing the marked result from the viewer.
#include "viewerTestSupport.h"

#include "engine/brenkObject.h"
#include "engine/outputOperations.h"
#include "output/resultOutput.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/UpDownArrowsUnity.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// A save operation that records what it was asked and writes a marker into
// each file the engine names.
struct savedCall {
    saveObject setting;
    std::vector<int64_t> pages;
    QString name;
    int64_t base = 0;
};

class recordingSave : public saveOperation {
public:
    recordingSave(std::vector<savedCall> &calls, bool succeed) : calls(calls), succeed(succeed) {}
    bool output(brenkObject *, const std::vector<int64_t> &pages, const QString &name, int64_t base) override
    {
        calls.push_back({*saveObject, pages, name, base});
        return succeed;
    }
    std::vector<savedCall> &calls;
    bool succeed;
};

class fakePrint : public viewerPrintOperation {
public:
    bool printerOpenDialog(QWidget *) override
    {
        log << QStringLiteral("dialog");
        ownerInDialog = dialogOwnerWindow.data();
        return choose;
    }
    bool output(brenkObject *engine, bool) override
    {
        log << QStringLiteral("output");
        ownerInOutput = dialogOwnerWindow.data();
        return engine && succeed;
    }
    void commitPrinter() override { log << QStringLiteral("commit"); }

    QStringList log;
    bool choose = true;
    bool succeed = true;
    QWidget *ownerInDialog = nullptr;
    QWidget *ownerInOutput = nullptr;
};

class viewerOutputs : public viewerTest {
protected:
    void SetUp() override
    {
        viewerTest::SetUp();
        engine = inspect({0, 1, 2});
        window = open(engine);
        setSaveOperationFactory([this] { return std::make_unique<recordingSave>(calls, saveSucceeds); });
        viewerOutput::printOperationFactory() = [this] {
            ++printsMade;
            auto made = std::make_unique<fakePrint>();
            printer = made.get();
            return made;
        };
    }
    void TearDown() override
    {
        window.reset();
        setSaveOperationFactory({});
        viewerOutput::printOperationFactory() = defaultPrint;
        viewerTest::TearDown();
    }
    // The save dialog answers with a name in the test folder and a filter row.
    void choose(const QString &name, int filterRow)
    {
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
        return file.open(QIODevice::WriteOnly) && file.write("keep") == 4;
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<resultEngine> engine;
    std::unique_ptr<windowDisplay> window;
    std::vector<savedCall> calls;
    bool saveSucceeds = true;
    int printsMade = 0;
    fakePrint *printer = nullptr;
    QString suggestedName;
    QWidget *ownerInDialog = nullptr;
    viewerOutput::printFactory defaultPrint = viewerOutput::printOperationFactory();
};

TEST_F(viewerOutputs, SavesTheShownVersionByTheChosenType)
{
    window->arrowPage->changeDown();
    ASSERT_EQ(window->shownPage(), 2);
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
    EXPECT_EQ(suggestedName, QStringLiteral("new"));
    EXPECT_EQ(ownerInDialog, window.get());
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(viewerOutputs, WritesTheResultFilesThroughTheResultOutput)
{
    registerResultOutput();
    window->arrowPage->changeDown();
    choose(QStringLiteral("result.jpg"), 2);
    window->_menuItem_save_Action();
    const QImage page(folderPath(QStringLiteral("result(2).jpg")));
    EXPECT_EQ(page.width(), engine->temporaryPictures(1, 1, 1).width());
    choose(QStringLiteral("result.tif"), 1);
    window->_menuItem_save_Action();
    EXPECT_GT(QFileInfo(folderPath(QStringLiteral("result(2).tif"))).size(), 0);
    choose(QStringLiteral("all.PDF"), 0);
    window->_menuItem_save_Action();
    EXPECT_TRUE(contents(folderPath(QStringLiteral("all.pdf"))).startsWith("%PDF"));
    EXPECT_TRUE(messages.empty());

    // A confirmed replacement is written over the old file.
    ASSERT_TRUE(writeMarker(folderPath(QStringLiteral("result(2).jpg"))));
    choose(QStringLiteral("result.jpg"), 2);
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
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
    EXPECT_EQ(contents(folderPath(QStringLiteral("result.jpg"))), QByteArray("keep"));

    // The page's own file is asked about; declining writes nothing.
    ASSERT_TRUE(writeMarker(folderPath(QStringLiteral("result(2).jpg"))));
    answer = false;
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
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
    saveSucceeds = false;
    choose(QStringLiteral("all.pdf"), 0);
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(engine->error, 20);
    EXPECT_EQ(messages[0].text, engine->errorMessage());
    EXPECT_FALSE(messages[0].text.isEmpty());
    EXPECT_FALSE(messages[0].cancel);

    // No save operation at all fails the same way.
    messages.clear();
    setSaveOperationFactory({});
    window->_menuItem_save_Action();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, engine->errorMessage());
}

TEST_F(viewerOutputs, SaveAndPrintEndTheAlternation)
{
    window->_menuItem_autochange_Action();
    window->_menuItem_save_Action();   // the dialog is cancelled
    EXPECT_FALSE(window->autoTimer->isActive());
    EXPECT_FALSE(window->btnAuto->isChecked());
    EXPECT_TRUE(calls.empty());
    window->_menuItem_autochange_Action();
    window->_menuItem_print_Action();
    EXPECT_FALSE(window->autoTimer->isActive());
}

TEST_F(viewerOutputs, PrintsThroughOneKeptOperation)
{
    window->_menuItem_print_Action();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->log, (QStringList{"dialog", "output", "commit"}));
    EXPECT_EQ(printer->ownerInDialog, nullptr);
    EXPECT_EQ(printer->ownerInOutput, window.get());
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_TRUE(messages.empty());

    // A failed output is reported and the job still sent; the operation is kept.
    printer->succeed = false;
    window->_menuItem_print_Action();
    EXPECT_EQ(printsMade, 1);
    EXPECT_EQ(printer->log.mid(3), (QStringList{"dialog", "output", "commit"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("印刷処理に失敗しました"));

    // A cancelled dialog prints nothing and says nothing.
    messages.clear();
    printer->choose = false;
    window->_menuItem_print_Action();
    EXPECT_EQ(printer->log.mid(6), QStringList{"dialog"});
    EXPECT_TRUE(messages.empty());
}

TEST_F(viewerOutputs, PrintNeedsAPageNumber)
{
    for (const char *text : {"", "0.5", "abc"}) {
        messages.clear();
        window->texPage->setText(QString::fromUtf8(text));
        window->_menuItem_print_Action();
        ASSERT_EQ(messages.size(), 1u) << text;
        EXPECT_EQ(messages[0].text, QStringLiteral("ページ番号を入力してください"));
    }
    EXPECT_EQ(printsMade, 0);
}

} // namespace
