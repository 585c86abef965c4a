#include "settingsTestSupport.h"

#include "settings/detail/settingsDetail.h"

#include <pugixml.hpp>

using settingsDetail::convertLegacyJob;
using settingsDetail::JobsInput_legacy;

namespace {

std::vector<legacyJobRef> readLegacy(const char *text)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(text));
    auto jobs = JobsInput_legacy(&document);
    EXPECT_TRUE(jobs.has_value()) << text;
    return jobs ? *jobs : std::vector<legacyJobRef>();
}

QStringList names(const std::vector<legacyJobRef> &jobs)
{
    QStringList list;
    for (const legacyJobRef &job : jobs)
        list << job->JobName;
    return list;
}

} // namespace

TEST_F(settingsTest, legacyReaderFindsJobsByNumber)
{
    const struct {
        const char *text;
        QStringList jobs;
    } cases[] = {
        {"<root><conf1><job_name>a</job_name></conf1><conf2><job_name>b</job_name></conf2></root>", {"a", "b"}},
        {"<root><conf1><job_name>a</job_name></conf1><conf2><job_name>b</job_name></conf2>"
         "<conf4><job_name>d</job_name></conf4></root>",
         {"a", "b"}},
        {"<root><conf2><job_name>b</job_name></conf2><conf3/></root>", {}},
        {"<root><conf2><job_name>b</job_name></conf2><conf1><job_name>a</job_name></conf1></root>", {"a", "b"}},
        {"<root><conf1><job_name>a1</job_name></conf1><conf2><job_name>b</job_name></conf2>"
         "<conf1><job_name>a2</job_name></conf1></root>",
         {"a1", "a2", "b"}},
        {"<ROOT><conf1><job_name>a</job_name></conf1></ROOT>", {}},
        {"<root><Conf1><job_name>a</job_name></Conf1><conf01/></root>", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(names(readLegacy(c.text)), c.jobs) << c.text;

    EXPECT_FALSE(JobsInput_legacy(nullptr).has_value());
}

TEST_F(settingsTest, legacyReaderFields)
{
    const auto versions = [](const char *version) {
        const std::string text = std::string("<root>") + version + "<conf1/><conf2/></root>";
        std::vector<int64_t> found;
        for (const legacyJobRef &job : readLegacy(text.c_str()))
            found.push_back(job->PrefVer);
        return found;
    };
    EXPECT_EQ(versions("<version>3</version>"), (std::vector<int64_t>{3, 3}));
    EXPECT_EQ(versions("<version>3.9</version>"), (std::vector<int64_t>{3, 3}));
    EXPECT_EQ(versions("<version>abc</version>"), (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(versions(""), (std::vector<int64_t>{0, 0}));

    const auto jobs = readLegacy(
        "<root><conf1><JOB_NAME>n</JOB_NAME><root_path>/r</root_path><subfolder_flag>true</subfolder_flag>"
        "<stock_flag>yes</stock_flag><index_foldnum>12.9</index_foldnum><ken_dapth>-3.7</ken_dapth>"
        "<ken_depth>99</ken_depth><ken_size>7px</ken_size><ken_border></ken_border><temp_path>/t</temp_path>"
        "<match_fb1>5</match_fb1><match_fb2>7</match_fb2><match_cont1>_</match_cont1><match_cont2>4</match_cont2>"
        "<before_del_end>TRUE</before_del_end><diff_count>1</diff_count>"
        "<save><A4><save_size>4</save_size><print_string>YWJj</print_string><print_orien>1</print_orien></A4>"
        "<B5><save_path>/b5</save_path></B5></save><save><A3/></save><save/></conf1></root>");
    ASSERT_EQ(jobs.size(), 1u);
    const legacyJobObject &job = *jobs[0];
    EXPECT_EQ(job.JobName, "n");
    EXPECT_EQ(job.RootPath, "/r");
    EXPECT_TRUE(job.SubFoldFlag);
    EXPECT_FALSE(job.StockFlag);
    EXPECT_EQ(job.IndexFoldNum, 12);
    EXPECT_EQ(job.kenDapth, -3);
    EXPECT_EQ(job.kenSize, 7);
    EXPECT_EQ(job.kenBorder, 0);
    EXPECT_TRUE(job.TempPath.isEmpty());
    EXPECT_EQ(job.matchFB, (std::array<int64_t, 3>{0, 5, 7}));
    EXPECT_EQ(job.matchCont, (std::array<QString, 3>{"", "_", "4"}));
    EXPECT_TRUE(job.BeforeDeleteE);
    EXPECT_TRUE(job.diffCount);
    ASSERT_EQ(job.Saves.size(), 3u);
    EXPECT_EQ(job.Saves[0]->Name, "A4");
    EXPECT_EQ(job.Saves[0]->Size, 4);
    EXPECT_EQ(job.Saves[0]->PrintString, "YWJj") << "not Base64 in this format";
    EXPECT_TRUE(job.Saves[0]->PrintOrien);
    EXPECT_EQ(job.Saves[1]->Name, "B5");
    EXPECT_EQ(job.Saves[1]->Path, "/b5");
    EXPECT_EQ(job.Saves[2]->Name, "A3");
    EXPECT_EQ(job.Saves[2]->Size, 0);
}

TEST_F(settingsTest, legacyConversion)
{
    legacyJobObject blank;
    const jobRef empty = convertLegacyJob(blank, state.sizes);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->name.isEmpty());
    EXPECT_TRUE(empty->saves.empty());
    EXPECT_EQ(empty->alignmentOffset->x, 0);

    legacyJobObject legacy;
    legacy.JobName = "old";
    legacy.RootPath = "/watch";
    legacy.kenPreset = 1;
    legacy.kenDapth = 9;
    legacy.kenBase = 30;
    legacy.kenWeight = 3;
    legacy.ColorDiff = 4;
    legacy.BeforeDeleteE = true;
    legacy.BeforeMoveE = true;
    legacy.matchFB = {0, 1, 2};
    legacy.matchCont = {"", "12.9", "12.9"};
    for (const int64_t size : {4, 4}) {
        auto record = std::make_shared<legacySaveObject>();
        record->Size = size;
        record->PrintString = "YWJj";
        record->SaveQuarity = 2;
        record->PrintOrien = true;
        record->Name = "A4";
        legacy.Saves.push_back(record);
    }
    const jobRef job = convertLegacyJob(legacy, state.sizes);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->name, "old");
    EXPECT_EQ(job->watchPath, "/watch");
    EXPECT_EQ(job->presetIndex, 1) << "presets are not consulted";
    EXPECT_EQ(job->responseDepth, 9);
    EXPECT_EQ(job->stepDepth, 30);
    EXPECT_EQ(job->borderWeight, 3);
    EXPECT_EQ(job->pointColor, 4);
    EXPECT_TRUE(job->leaveBefore);
    EXPECT_TRUE(job->updateBefore);
    EXPECT_FALSE(job->moveBefore);
    EXPECT_EQ(job->matchSymbolType, 1);
    EXPECT_EQ(job->matchSymbolValue, "12.9");
    EXPECT_EQ(job->matchNumberType, 2);
    EXPECT_EQ(job->matchNumberValue, 12);
    EXPECT_FALSE(job->enabled);
    EXPECT_EQ(job->pdfResolution, 0);
    ASSERT_EQ(job->saves.size(), 2u);
    EXPECT_EQ(job->saves[0]->size, state.sizes[4]);
    EXPECT_EQ(job->saves[1]->size, state.sizes[4]);
    EXPECT_NE(job->saves[0], job->saves[1]);
    EXPECT_TRUE(job->saves[0]->saveEnabled);
    EXPECT_TRUE(job->saves[0]->paperName.isEmpty());
    EXPECT_EQ(job->saves[0]->printString, "YWJj");
    EXPECT_EQ(job->saves[0]->jpegQuarity, 2);
    EXPECT_TRUE(job->saves[0]->printRotate);

    const jobRef again = convertLegacyJob(legacy, state.sizes);
    EXPECT_NE(again, job);
    EXPECT_NE(again->saves[0], job->saves[0]);
    EXPECT_EQ(legacy.Saves.size(), 2u);

    for (const int64_t size : {12, -1}) {
        legacy.Saves[1]->Size = size;
        EXPECT_FALSE(convertLegacyJob(legacy, state.sizes)) << size;
    }
}

TEST_F(settingsTest, legacyFileSearch)
{
    const QString root = temporary.path();
    const QString first = root + "/appdata/Preferences";
    const QString second = root + "/userlib/Preferences";
    const QString third = root + "/lib/Preferences";
    settingsIO io = store();
    io.error = 77;
    EXPECT_EQ(io.getLegacyPath(), "");

    QDir().mkpath(third);
    writeBytes(third + "/brenkline_jobs.plist", "<root/>");
    EXPECT_EQ(io.getLegacyPath(), third + "/brenkline_jobs.plist");
    QDir().mkpath(first);
    EXPECT_EQ(io.getLegacyPath(), third + "/brenkline_jobs.plist") << "a Preferences folder without the file";
    QDir().mkpath(second + "/brenkline_jobs.plist");
    EXPECT_EQ(io.getLegacyPath(), second + "/brenkline_jobs.plist") << "a folder of that name counts";
    writeBytes(first + "/brenkline_jobs.plist", "<root/>");
    EXPECT_EQ(io.getLegacyPath(), first + "/brenkline_jobs.plist");
    EXPECT_EQ(io.error, 77);

    settingsContext missingKind = context();
    missingKind.legacyFolders = [root] { return std::array<QString, 3>{root + "/appdata", QString(), root + "/lib"}; };
    EXPECT_EQ(settingsIO(missingKind).getLegacyPath(), "") << "a folder that cannot be had ends the search";
}
