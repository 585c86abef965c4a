#include "shared/configObject.h"
#include "shared/dateText.h"
#include "shared/jobObject.h"
#include "shared/legacyJobObject.h"
#include "shared/logObject.h"
#include "shared/progressObject.h"
#include "shared/saveObject.h"
#include "shared/sizeObject.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(RecordsTest, NewJobHasItsDefaults)
{
    jobObject job;
    EXPECT_TRUE(job.saves.empty());
    ASSERT_TRUE(job.alignmentOffset);
    EXPECT_EQ(job.alignmentOffset->x, 0.0);
    EXPECT_EQ(job.alignmentOffset->y, 0.0);
    EXPECT_EQ(job.presetIndex, 0);
    EXPECT_FALSE(job.sample);
    EXPECT_FALSE(job.enabled);
    EXPECT_TRUE(job.name.isEmpty());
    EXPECT_EQ(job.responseDepth, 0);
    EXPECT_EQ(job.pdfResolution, 0);
    EXPECT_EQ(job.unbase(), 1);
}

TEST(RecordsTest, UnbaseIsTheOtherVersion)
{
    struct Case { int64_t base, unbase; };
    for (const Case &c : {Case{0, 1}, Case{1, 0}, Case{5, 0}, Case{-1, 0}}) {
        jobObject job;
        job.base = c.base;
        EXPECT_EQ(job.unbase(), c.unbase) << "base " << c.base;
    }
}

// The copy shares no list, point or save setting, only the paper sizes.
TEST(RecordsTest, JobCloneIsDeepButSharesPaperSizes)
{
    auto a4 = std::make_shared<sizeObject>("A4", 210, 297, 4);
    auto a3 = std::make_shared<sizeObject>("A3", 297, 420, 6);
    jobObject job;
    job.name = "job";
    job.matchSplitValue = "1,3-5";
    job.presetIndex = 2;
    job.sample = true;
    job.alignmentOffset->constructor(1.5, -2);
    for (const sizeRef &size : {a4, a3}) {
        auto save = std::make_shared<saveObject>();
        save->size = size;
        save->savePath = "/out/" + size->name;
        job.saves.push_back(save);
    }

    jobRef copy = job.clone();
    ASSERT_EQ(copy->saves.size(), 2u);
    EXPECT_EQ(copy->presetIndex, 2);
    EXPECT_TRUE(copy->sample);
    EXPECT_NE(copy->alignmentOffset, job.alignmentOffset);
    EXPECT_EQ(copy->alignmentOffset->x, 1.5);
    EXPECT_EQ(copy->alignmentOffset->y, -2.0);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(copy->saves[i], job.saves[i]);
        EXPECT_EQ(copy->saves[i]->size, job.saves[i]->size);
        EXPECT_EQ(copy->saves[i]->savePath, job.saves[i]->savePath);
    }

    copy->alignmentOffset->x = 9;
    copy->saves[0]->savePath = "/elsewhere";
    copy->saves.pop_back();
    copy->name = "other";
    copy->matchSplitValue = "2";
    EXPECT_EQ(job.alignmentOffset->x, 1.5);
    EXPECT_EQ(job.saves.size(), 2u);
    EXPECT_EQ(job.saves[0]->savePath, "/out/A4");
    EXPECT_EQ(job.name, "job");
    EXPECT_EQ(job.matchSplitValue, "1,3-5");

    EXPECT_TRUE(jobObject().clone()->saves.empty());
}

TEST(RecordsTest, SaveSettingDefaultsAndShallowClone)
{
    saveObject save;
    EXPECT_EQ(save.saveType, 0);
    EXPECT_EQ(save.jpegQuarity, 0);
    EXPECT_EQ(save.printFit, 0);
    EXPECT_FALSE(save.saveEnabled || save.printEnabled || save.printRotate);
    EXPECT_TRUE(save.savePath.isEmpty() && save.printString.isEmpty() && save.paperName.isEmpty());
    EXPECT_FALSE(save.size);

    save.size = std::make_shared<sizeObject>("B5", 182, 257, 3);
    save.savePath = "/a";
    save.saveType = 2;
    save.jpegQuarity = 3;
    save.printEnabled = true;
    save.printerName = "printer";
    save.printString = QByteArray("\x01\x02 setup \xff\xfe");
    save.pageString = "1-2";
    save.printRotate = true;
    save.printFit = 1;
    save.saveEnabled = true;
    save.paperName = "B5";
    saveRef copy = save.clone();
    EXPECT_EQ(copy->size, save.size);
    EXPECT_EQ(copy->savePath, "/a");
    EXPECT_EQ(copy->saveType, 2);
    EXPECT_EQ(copy->jpegQuarity, 3);
    EXPECT_TRUE(copy->printEnabled && copy->printRotate && copy->saveEnabled);
    EXPECT_EQ(copy->printerName, "printer");
    EXPECT_EQ(copy->printString, save.printString);
    EXPECT_EQ(copy->pageString, "1-2");
    EXPECT_EQ(copy->printFit, 1);
    EXPECT_EQ(copy->paperName, "B5");
    copy->savePath = "/b";
    copy->saveType = 0;
    EXPECT_EQ(save.savePath, "/a");
    EXPECT_EQ(save.saveType, 2);
}

TEST(RecordsTest, JpegQualitySteps)
{
    struct Case { int64_t step; int quality; };
    for (const Case &c : {Case{0, 70}, Case{1, 90}, Case{2, 95}, Case{3, 100}, Case{4, -1}, Case{-1, -1}})
        EXPECT_EQ(saveObject::jpegQualityOf(c.step), c.quality) << "step " << c.step;
    EXPECT_EQ(saveObject::jpegQualityLabels().size(), 4);
    EXPECT_EQ(saveObject::jpegQualityLabels()[3], QStringLiteral("Jpegバイナリ"));
}

TEST(RecordsTest, PaperSizeNames)
{
    struct Case { const char *name; double width, height; bool all; const char *shortName, *longName; };
    const Case cases[] = {
        {"A4", 210, 297, false, "〜A4", "A4に収まるサイズ（210mm x 297mm）"},
        {"X", 100.5, 7, false, "〜X", "Xに収まるサイズ（100.5mm x 7mm）"},
        {"指定なし", 10000, 10000, true, "指定なし", "指定なし、全てのサイズ"},
        {"", 0, 0, false, "〜", "に収まるサイズ（0mm x 0mm）"},
    };
    for (const Case &c : cases) {
        sizeObject size(QString::fromUtf8(c.name), c.width, c.height, 4);
        size.all = c.all;
        EXPECT_EQ(size.getShortName(), QString::fromUtf8(c.shortName)) << c.name;
        EXPECT_EQ(size.getLongName(), QString::fromUtf8(c.longName)) << c.name;
    }
}

// The paper's own width and height are not the rectangle's, and clone keeps only the rectangle.
TEST(RecordsTest, PaperSizeRectangleStaysEmpty)
{
    sizeObject size("A4", 210, 297, 4);
    EXPECT_FALSE(size.all);
    EXPECT_EQ(size.type, 0);
    EXPECT_EQ(size.index, 4);
    const rectObject &rect = size;
    EXPECT_EQ(rect.width, 0.0);
    EXPECT_EQ(rect.height, 0.0);
    rectRef copy = size.clone();
    EXPECT_EQ(dynamic_cast<sizeObject *>(copy.get()), nullptr);
    EXPECT_EQ(copy->width, 0.0);
    EXPECT_EQ(copy->height, 0.0);
    EXPECT_EQ(copy->left + copy->right + copy->top + copy->bottom, 0);
}

TEST(RecordsTest, LegacyRecordsDefaults)
{
    legacyJobObject job;
    EXPECT_TRUE(job.Saves.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(job.matchFB[i], 0);
        EXPECT_TRUE(job.matchCont[i].isEmpty());
    }
    legacySaveObject save;
    EXPECT_EQ(save.Size + save.PrintFit + save.SaveQuarity + save.SaveType, 0);
    EXPECT_FALSE(save.PrintFlag || save.PrintOrien);
    EXPECT_TRUE(save.Path.isEmpty() && save.Name.isEmpty() && save.PrintString.isEmpty());
}

TEST(RecordsTest, LegacyCopyIsDeep)
{
    legacyJobObject job;
    job.JobName = "old";
    job.kenDapth = 7;
    job.matchFB = {1, 0, 1};
    job.matchCont = {"a", "b", "c"};
    for (const char *path : {"/one", "/two"}) {
        auto save = std::make_shared<legacySaveObject>();
        save->Path = path;
        save->Size = 4;
        save->SaveQuarity = 2;
        save->PrintOrien = true;
        job.Saves.push_back(save);
    }
    legacyJobRef copy = job.Copy();
    EXPECT_EQ(copy->JobName, "old");
    EXPECT_EQ(copy->kenDapth, 7);
    ASSERT_EQ(copy->Saves.size(), 2u);
    EXPECT_NE(copy->Saves[0], job.Saves[0]);
    EXPECT_EQ(copy->Saves[1]->Path, "/two");
    EXPECT_EQ(copy->Saves[1]->Size, 4);
    EXPECT_EQ(copy->Saves[1]->SaveQuarity, 2);
    EXPECT_TRUE(copy->Saves[1]->PrintOrien);
    EXPECT_EQ(copy->matchFB[2], 1);
    EXPECT_EQ(copy->matchCont[1], "b");

    copy->Saves[0]->Path = "/changed";
    copy->matchFB[0] = 0;
    copy->matchCont[0] = "z";
    copy->Saves.clear();
    EXPECT_EQ(job.Saves.size(), 2u);
    EXPECT_EQ(job.Saves[0]->Path, "/one");
    EXPECT_EQ(job.matchFB[0], 1);
    EXPECT_EQ(job.matchCont[0], "a");
    EXPECT_TRUE(legacyJobObject().Copy()->Saves.empty());
}

TEST(RecordsTest, ConfigCloneIsIndependent)
{
    configObject config;
    EXPECT_EQ(config.logDate, 0);
    EXPECT_FALSE(config.autoStart);
    config.logDate = 10;
    configRef copy = config.clone();
    EXPECT_EQ(copy->logDate, 10);
    copy->logDate = 3;
    copy->autoStart = true;
    EXPECT_EQ(config.logDate, 10);
    EXPECT_FALSE(config.autoStart);
}

TEST(RecordsTest, NewLogEntryIsStampedNow)
{
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    logObject entry;
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(entry.output);
    EXPECT_FALSE(entry.error);
    EXPECT_TRUE(entry.message.isEmpty() && entry.job.isEmpty());
    EXPECT_EQ(entry.date.size(), 19);
    const auto stamp = parseDateString(entry.date);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GE(*stamp, before);
    EXPECT_LE(*stamp, after);
}

TEST(RecordsTest, ProgressCountsHundredthsOfAPage)
{
    progressObject progress(3);
    EXPECT_EQ(progress.pageCount, 3);
    EXPECT_EQ(progress.pageIndex, 0);
    EXPECT_EQ(progress.totalPercent(), 0);
    EXPECT_FALSE(progress.complete());
    progress.pageIndex = 2;
    progress.pagePercent = 40;
    EXPECT_EQ(progress.totalPercent(), 240);
    progress.setComplete(true);
    EXPECT_EQ(progress.pagePercent, 100);
    EXPECT_EQ(progress.totalPercent(), 300);
    progress.setComplete(false);
    EXPECT_FALSE(progress.complete());
    EXPECT_EQ(progress.pagePercent, 100);
    EXPECT_EQ(progressObject(-2).pageCount, -2);
}

} // namespace
