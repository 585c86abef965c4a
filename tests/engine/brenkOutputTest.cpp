/*
 * Runs an inspection's output steps, choosing a setting, joining the header band, saving, printing
 * and filing, against a small engine that needs no real comparison. The fixture fills in by hand
 * what a run would leave behind: page size, resolution, colour space and differences per page. The
 * engine subclass hands out plain coloured pictures and records each request, so a test can tell
 * which version was fetched. Results are checked through return values, the engine's error code
 * and the files in a temporary folder.
 */
#include "engine/brenkObject.h"

#include "guiApplication.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// An inspection after its run whose marked pictures are small ones of its own,
// one colour for each version, with the pictures the output asked for recorded.
class finishedInspection : public brenkObject {
public:
    using brenkObject::brenkObject;
    QImage temporaryPictures(int64_t page, int64_t kind, int64_t version) override
    {
        // Recorded before the check below, so a request that gets an empty picture is still seen
        // by the tests.
        asked.push_back({page, kind, version});
        if (page != 0 || kind != 1)
            return QImage();
        QImage picture(40, 30, QImage::Format_RGB888);
        // Version 0 is red and version 1 blue, so the colour of a written file shows which version
        // was used.
        picture.fill(version == 0 ? Qt::red : Qt::blue);
        return picture;
    }
    std::vector<std::array<int64_t, 3>> asked;
};

// An inspection after its run, on two small input files with an A4 and an A3
// setting that save into the test's results folder.
class brenkOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its folder.
        ASSERT_TRUE(folder.isValid());
        const coreObject state;
        auto job = std::make_shared<jobObject>();
        job->base = 1;
        // The order matters to the tests: saves[0] becomes the A4 setting and saves[1] the A3 one.
        for (const int paper : {4, 6}) {
            auto setting = std::make_shared<saveObject>();
            setting->size = state.sizes.at(paper);
            setting->saveEnabled = true;
            setting->printEnabled = true;
            setting->savePath = folder.filePath(QStringLiteral("results"));
            job->saves.push_back(setting);
        }
        const QString oldFile = write(QStringLiteral("A1_v1.pdf"));
        const QString newFile = write(QStringLiteral("A1_v2.pdf"));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("results")));
        engine = std::make_unique<finishedInspection>(job, QStringList{oldFile, newFile}, QStringList{oldFile, newFile});
        engine->pageSize = std::make_shared<rectObject>();
        engine->pageSize->width = 1240;
        // 1753 px / 150 dpi x 25.4 gives the height in mm; the page fills A4 so closely that any
        // added band needs the next size.
        engine->pageSize->height = 1753;   // 296.84 mm: A4
        engine->dpi = 150;
        engine->colorSpace = 4;
        // One entry for each page: page 0 has two differences.
        engine->differentList = {2};
    }

    QString write(const QString &name)
    {
        // A single byte is enough, as the tests use these files for their names and the pictures
        // come from the engine subclass.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return file.fileName();
    }

    QString resultPath(const QString &name) const { return QDir(folder.filePath(QStringLiteral("results"))).filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<finishedInspection> engine;
};

TEST_F(brenkOutputTest, SettingChoiceCountsTheHeaderBand)
{
    EXPECT_EQ(engine->getSaveObject(0, 0), engine->job->saves[0]) << "the job's own A4 setting";
    engine->job->headerVisible = true;
    EXPECT_EQ(engine->getSaveObject(0, 0), engine->job->saves[1]) << "page and band need A3";
    engine->pageSize.reset();
    // Without a page size nothing can be matched to a paper, so the choice is null.
    EXPECT_EQ(engine->getSaveObject(0, 0), nullptr);
}

TEST_F(brenkOutputTest, HeaderBandIsJoinedToThePage)
{
    // With the band off there is still a picture of one pixel, which joining accepts like any
    // other.
    EXPECT_EQ(engine->getHeaderPicture(0).size(), QSize(1, 1));
    engine->job->headerVisible = true;
    engine->job->headerState = 3;
    const QImage header = engine->getHeaderPicture(0);
    QImage page(50, 40, QImage::Format_RGB888);
    page.fill(Qt::blue);
    const QImage joined = engine->combinePictures(header, page);
    EXPECT_EQ(joined.height(), header.height() + 40);
    // The middle column is read because the narrower picture is centred; at the edge the pixel
    // could be white filling.
    EXPECT_EQ(joined.pixelColor(joined.width() / 2, 0), QColor(Qt::blue)) << "state 3 puts the band below";
}

TEST_F(brenkOutputTest, SaveWritesThroughTheResultOutputWithItsCodes)
{
    const saveRef setting = engine->job->saves[0];
    setting->saveType = 1;
    ASSERT_TRUE(engine->save(setting, {0}, QString(), -1)) << engine->error;
    // The job's base is 1, so version 1, the blue picture, must be asked for, and once only.
    EXPECT_EQ(engine->asked, (std::vector<std::array<int64_t, 3>>{{0, 1, 1}})) << "the marked page of the job's base";
    const QImage written(resultPath(QStringLiteral("A1_v2.jpg")));
    ASSERT_EQ(written.size(), QSize(40, 31)) << "named after the new file, the 1 x 1 band joined";
    const QColor colour = written.pixelColor(20, 20);
    // JPEG is lossy, so the blue is checked within limits instead of exactly.
    EXPECT_LT(colour.red(), 40);
    EXPECT_GT(colour.blue(), 215);

    // The job that keeps only the pages with differences skips a page without any.
    engine->job->differenceSave = true;
    engine->differentList = {0};
    // Skipping counts as success: the call returns true although no file appears.
    ASSERT_TRUE(engine->save(setting, {0}, QStringLiteral("unchanged"), 0));
    EXPECT_FALSE(QFileInfo::exists(resultPath(QStringLiteral("unchanged.jpg"))));

    setting->savePath = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(engine->save(setting, {0}, QString(), -1));
    EXPECT_EQ(engine->error, 20);
    EXPECT_FALSE(engine->save(nullptr, {0}, QString(), -1));
    EXPECT_EQ(engine->error, 28);
}

TEST_F(brenkOutputTest, PrintGoesToTheResultOutputWithItsCodes)
{
    // A printer that has gone: the setting reaches the output, which cannot open it.
    for (const saveRef &setting : engine->job->saves)
        setting->printerName = QStringLiteral("brenk_gone_printer");
    EXPECT_FALSE(engine->print(engine->job->saves[1], false, nullptr));
    EXPECT_EQ(engine->error, 30);
    // Cleared so that the next 30 can only come from the call that follows.
    engine->error = 0;
    EXPECT_FALSE(engine->print(nullptr, false, nullptr)) << "the printing choice of page 0 is printed";
    EXPECT_EQ(engine->error, 30);
    engine->pageSize.reset();
    EXPECT_FALSE(engine->print(nullptr, false, nullptr));
    EXPECT_EQ(engine->error, 28) << "no setting fits";

    engine->error = 0;
    engine->job->saves[0]->printEnabled = false;
    EXPECT_TRUE(engine->print(engine->job->saves[0], false, nullptr)) << "printing off prints nothing";
    EXPECT_EQ(engine->error, 0);
    // Covers all the print calls above: the failing ones ended before a picture was fetched.
    EXPECT_TRUE(engine->asked.empty());
}

TEST_F(brenkOutputTest, FilingFailureLeavesItsCode)
{
    engine->job->stockEnabled = true;
    // This folder is never created, so filing has nowhere to put its data and must report 12.
    engine->job->stockPath = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(engine->adjustLater(folder.path()));
    EXPECT_EQ(engine->error, 12);
}

} // namespace
