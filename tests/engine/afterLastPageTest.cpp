// What follows the last page of an inspection, on small PDF pairs inspected by
// the real engine and workers, saved by the real result output and filed into
// a watch folder laid out as the watch loop leaves it for a run.
#include "engine/afterLastPage.h"

#include "engineTestSupport.h"
#include "platform/pdf/pdfFixture.h"
#include "shared/coreObject.h"
#include "workerEngine.h"

#include <QDir>
#include <QFileInfo>

namespace {

const std::string box = "/MediaBox [0 0 200 100]";
const std::string artwork = "0.1 0.5 0.9 0 k 10 10 180 80 re f 0 0 0 1 k 20 20 30 30 re f";

class afterLastPageTest : public engineTest {
protected:
    void SetUp() override
    {
        engineTest::SetUp();
        const QDir root(inputPath(QString()));
        for (const char *folder : {"W/旧版", "W/work", "saved"})
            ASSERT_TRUE(root.mkpath(QString::fromUtf8(folder)));
        watch = root.filePath(QStringLiteral("W"));
        saveFolder = root.filePath(QStringLiteral("saved"));
        oldFiled = QDir(watch).filePath(QStringLiteral("旧版/A1.pdf"));
        newFiled = QDir(watch).filePath(QStringLiteral("旧版/A1_v2.pdf"));
        files = {QDir(watch).filePath(QStringLiteral("work/A1.pdf")),
                 QDir(watch).filePath(QStringLiteral("work/A1_v2.pdf"))};
    }

    // The pair inspected to its last page, the new page with a square more
    // when `changed`; the old file waits in "旧版" as the one the pair came from.
    std::unique_ptr<workerEngine> inspected(bool changed, const saveRef &setting)
    {
        const std::string pdf = pdfWithPages({{box, artwork}});
        EXPECT_TRUE(writeFile(oldFiled, pdf));
        EXPECT_TRUE(writeFile(files[0], pdf));
        EXPECT_TRUE(writeFile(files[1], changed ? pdfWithPages({{box, artwork + " 1 0 0 0 k 150 40 20 20 re f"}}) : pdf));
        jobRef job = markingJob();
        job->pdfResolution = 72;
        job->updateBefore = true;
        job->saves = {setting};
        auto engine = std::make_unique<workerEngine>(job, files, files);
        EXPECT_TRUE(engine->standby(false)) << engine->error;
        for (int64_t page = 0; page < engine->pageCount; ++page)
            engine->run(page);
        EXPECT_EQ(engine->error, 0) << engine->errorMessage().toStdString();
        EXPECT_EQ(engine->different(), changed);
        return engine;
    }

    QStringList savedFiles() const { return QDir(saveFolder).entryList(QDir::Files); }
    bool filed() const { return QFileInfo::exists(newFiled) && !QFileInfo::exists(oldFiled); }
    bool leftAsItWas() const
    {
        return QFileInfo::exists(oldFiled) && QFileInfo::exists(files[1]) && !QFileInfo::exists(newFiled);
    }

    QString watch, saveFolder, oldFiled, newFiled;
    QStringList files;
};

// A setting on A4 that saves as TIFF; printing on a queue that is not there
// fails, so that a print that should not happen shows.
saveRef tiffSetting(const QString &folder, bool printing)
{
    auto setting = std::make_shared<saveObject>();
    setting->size = core()->sizes.at(4);
    setting->saveEnabled = true;
    setting->savePath = folder;
    setting->saveType = 0;
    setting->printEnabled = printing;
    setting->printerName = QStringLiteral("brenk-no-such-queue");
    return setting;
}

TEST_F(afterLastPageTest, SavedThenFiled)
{
    auto engine = inspected(true, tiffSetting(saveFolder, false));
    ASSERT_TRUE(afterLastPage(*engine, true, watch)) << engine->error;
    EXPECT_EQ(engine->error, 0);
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral("A1.tif")}) << "the one page as TIFF, named after the base version";
    EXPECT_TRUE(filed());
}

TEST_F(afterLastPageTest, DifferencesOnlyWithoutDifferencesIsNeitherSavedNorPrintedButFiled)
{
    auto engine = inspected(false, tiffSetting(saveFolder, true));
    ASSERT_TRUE(afterLastPage(*engine, true, watch)) << engine->error;
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(filed());
}

TEST_F(afterLastPageTest, WithoutAWatchFolderNothingIsFiled)
{
    auto engine = inspected(false, tiffSetting(saveFolder, false));
    ASSERT_TRUE(afterLastPage(*engine, false, QString())) << engine->error;
    EXPECT_EQ(savedFiles(), QStringList{QStringLiteral("A1.tif")}) << "without the differences-only choice an equal pair is saved";
    EXPECT_TRUE(leftAsItWas());
}

// Each failing step ends what follows with its own code: a save into a folder
// that is not there skips printing (which would fail with 30) and filing; no
// setting that holds the page is 28; a failed print skips the filing.
TEST_F(afterLastPageTest, AFailingStepSkipsWhatFollowsWithItsCode)
{
    struct failing {
        const char *what;
        saveRef setting;
        int64_t code;
    };
    saveRef tooSmall = tiffSetting(saveFolder, false);
    tooSmall->size = std::make_shared<sizeObject>(QStringLiteral("tiny"), 10, 10, 0);
    const failing cases[] = {
        {"save", tiffSetting(QDir(saveFolder).filePath(QStringLiteral("missing")), true), 20},
        {"choice", tooSmall, 28},
        {"print", tiffSetting(saveFolder, true), 30},
    };
    for (const failing &step : cases) {
        SCOPED_TRACE(step.what);
        auto engine = inspected(true, step.setting);
        EXPECT_FALSE(afterLastPage(*engine, false, watch));
        EXPECT_EQ(engine->error, step.code);
        EXPECT_TRUE(leftAsItWas());
    }
}

} // namespace
