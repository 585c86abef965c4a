/*
 * Checks the application state: its paper table, sample presets, folders, colour profile lookup
 * and the one global instance. A new coreObject fills its tables but creates nothing on disk; the
 * data folders appear once the temporary folder is asked for. The data location is static and
 * shared by all objects, so the tests that change it must reset it.
 */
#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CoreObjectTest, PaperSizeTable)
{
    // A and B sizes alternate so that both sides grow from row to row: A4 is 210 x 297, B4 257 x
    // 364, A3 297 x 420. The last row, 10000 square, is the catch-all and alone has all set; it
    // comes last so that a search from the small end meets the real papers first.
    struct Case { const char *name; double width, height; };
    const Case table[] = {{"A6", 105, 148}, {"B6", 128, 182}, {"A5", 148, 210}, {"B5", 182, 257},
                          {"A4", 210, 297}, {"B4", 257, 364}, {"A3", 297, 420}, {"B3", 364, 515},
                          {"A2", 420, 594}, {"B2", 515, 728}, {"A1", 594, 841},
                          {"指定なし", 10000, 10000}};
    coreObject state;
    ASSERT_EQ(state.sizes.size(), std::size(table));
    for (size_t i = 0; i < state.sizes.size(); ++i) {
        const sizeRef &size = state.sizes[i];
        EXPECT_EQ(size->index, static_cast<int64_t>(i));
        EXPECT_EQ(size->name, QString::fromUtf8(table[i].name));
        EXPECT_EQ(size->width, table[i].width) << table[i].name;
        EXPECT_EQ(size->height, table[i].height) << table[i].name;
        EXPECT_EQ(size->all, i + 1 == state.sizes.size()) << table[i].name;
        EXPECT_EQ(size->type, 0);
        // The first paper that holds a page must be the smallest that does.
        if (i > 0) {
            EXPECT_GT(size->width, state.sizes[i - 1]->width);
            EXPECT_GT(size->height, state.sizes[i - 1]->height);
        }
    }
    EXPECT_EQ(state.sizes[11]->getLongName(), QStringLiteral("指定なし、全てのサイズ"));
}

TEST(CoreObjectTest, SamplePresetsAndDefaults)
{
    struct Case { const char *name; int64_t depth, size; };
    // Of the fields checked here the presets differ only in name, index, responseDepth and
    // responseSize; the loop holds the rest to the same values for all three.
    const Case presets[] = {{"標準", 5, 5}, {"厳密", 2, 2}, {"あいまい", 8, 8}};
    coreObject state;
    ASSERT_EQ(state.samplePresets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const jobRef &p = state.samplePresets[i];
        EXPECT_EQ(p->name, QString::fromUtf8(presets[i].name));
        EXPECT_EQ(p->presetIndex, static_cast<int64_t>(i));
        EXPECT_EQ(p->responseDepth, presets[i].depth);
        EXPECT_EQ(p->responseSize, presets[i].size);
        EXPECT_EQ(p->stepDepth, 30);
        EXPECT_EQ(p->borderSize, 5);
        EXPECT_EQ(p->borderWeight, 1);
        EXPECT_EQ(p->base, 1);
        EXPECT_EQ(p->borderColor, 0);
        EXPECT_TRUE(p->borderColorEnabled);
        EXPECT_TRUE(p->headerVisible);
        EXPECT_EQ(p->pdfResolution, 150);
        EXPECT_TRUE(p->sample);
        EXPECT_FALSE(p->pointColorEnabled);
        EXPECT_EQ(p->headerState, 0);
        EXPECT_TRUE(p->saves.empty());
        // A clone keeps the sample mark and the index, so neither tells a copy from the preset
        // itself.
        jobRef copy = p->clone();
        EXPECT_TRUE(copy->sample);
        EXPECT_EQ(copy->presetIndex, static_cast<int64_t>(i));
    }
    EXPECT_TRUE(state.jobs.empty());
    EXPECT_TRUE(state.logs.empty());
    EXPECT_EQ(state.jobsVersion, 0);
    ASSERT_TRUE(state.config);
    EXPECT_EQ(state.config->logDate, 0);
    EXPECT_FALSE(state.config->autoStart);
}

class CoreFolderTest : public ::testing::Test {
protected:
    // The static location would outlive the test and leave the next one pointed at a folder that
    // is removed along with home.
    void TearDown() override { coreObject::setApplicationDataLocation({}); }
    QTemporaryDir home;
};

TEST_F(CoreFolderTest, ConstructorCreatesNothingAndTemporaryFolderCreatesBoth)
{
    ASSERT_TRUE(home.isValid());
    const QString location = home.filePath("appdata");
    coreObject::setApplicationDataLocation(location);
    coreObject state;
    EXPECT_FALSE(QFileInfo::exists(location));

    // One call creates both levels; the second call below finds them in place and must return the
    // same path.
    const QString temporary = state.applicationTemporaryFolder();
    EXPECT_EQ(temporary, location + "/brenkline/brenkline_temp_server");
    EXPECT_TRUE(QFileInfo(location + "/brenkline").isDir());
    EXPECT_TRUE(QFileInfo(temporary).isDir());
    EXPECT_EQ(state.applicationTemporaryFolder(), temporary);
    EXPECT_EQ(state.applicationDateFolder(), location + "/brenkline");
}

// Tests run as root, so "cannot be written" is a location under a regular file.
TEST_F(CoreFolderTest, UnwritableDataLocation)
{
    ASSERT_TRUE(home.isValid());
    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    coreObject::setApplicationDataLocation(home.filePath("file/appdata"));
    coreObject state;
    // This call still gives a path when the folder cannot be made, so a non-empty result does not
    // mean the folder is there. applicationTemporaryFolder tells of the failure with an empty
    // string.
    const QString data = state.applicationDateFolder();
    EXPECT_FALSE(data.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_TRUE(state.applicationTemporaryFolder().isEmpty());
}

TEST(CoreObjectTest, DataLocationDefaultsToGenericDataLocation)
{
    // Test mode holds for the whole process and stays on after this test. Both sides of the
    // comparison are read under it.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(coreObject::applicationDataLocation(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

TEST(CoreObjectTest, ResourceFolderIsNamedAfterTheProgram)
{
    struct Case { const char *program, *folder; };
    // The program's file name is cut at its first dot, not its last, so a.b.c gives a. The folder
    // stands beside the program.
    const Case cases[] = {
        {"/opt/app/brenkline2-server", "/opt/app/brenkline2-server Resources"},
        {"/opt/app/server.exe", "/opt/app/server Resources"},
        {"/opt/app/a.b.c", "/opt/app/a Resources"},
        {"/opt/新しい app/検版.x", "/opt/新しい app/検版 Resources"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(coreObject::resourceFolderFor(QString::fromUtf8(c.program)), QString::fromUtf8(c.folder));

    // QCoreApplication goes on using argc and argv, so they must outlive it. It has to exist
    // before applicationFilePath can be asked for the program's path.
    int argc = 1;
    char name[] = "/opt/app/prog";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    coreObject state;
    const QString folder = state.applicationResourceFolder();
    EXPECT_EQ(folder, coreObject::resourceFolderFor(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(folder.endsWith(" Resources"));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(CoreObjectTest, ColourProfilesFallBackToTheFreeOnes)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    QFile own(resources.filePath("Generic RGB Profile.icc"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    struct Case { const char *name, *expected; };
    const QString mine = own.fileName();
    // nullptr stands for the file made above, whose path is known only at run time. Names not
    // found in the resource folder fall back to a system profile, and a name without a substitute
    // gives an empty path.
    const Case cases[] = {
        {"Generic CMYK Profile.icc", "/usr/share/color/icc/ghostscript/default_cmyk.icc"},
        {"Generic Gray Profile.icc", "/usr/share/color/icc/ghostscript/default_gray.icc"},
        {"Generic RGB Profile.icc", nullptr},
        {"Other.icc", ""},
    };
    for (const Case &c : cases) {
        const QString expected = c.expected ? QString::fromUtf8(c.expected) : mine;
        EXPECT_EQ(coreObject::colorProfilePathIn(resources.path(), c.name), expected) << c.name;
    }
    // Looks at the real file system, so the Ghostscript colour profiles must be installed for this
    // to pass.
    EXPECT_TRUE(QFileInfo(coreObject::substituteProfilePath("Generic CMYK Profile.icc")).isFile());
}

TEST(CoreObjectTest, GlobalStateIsOneObject)
{
    // Holds only while nothing else in the process has set the global. core() returns a reference,
    // so the assignment below fills the shared pointer itself.
    EXPECT_FALSE(core());
    core() = std::make_shared<coreObject>();
    EXPECT_EQ(core(), core());
    EXPECT_EQ(core()->sizes.size(), 12u);
}

} // namespace
