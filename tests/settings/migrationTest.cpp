#include "settingsTestSupport.h"

#include "settings/detail/settingsDetail.h"

using settingsDetail::adjustmentJobs;

namespace {

jobRef olderJob()
{
    auto job = std::make_shared<jobObject>();
    job->matchType = 2;
    job->matchSymbolValue = "x";
    job->matchNumberValue = 12;
    job->stockIndex = 3;
    job->differenceSave = true;
    job->pointColor = 7;
    job->presetIndex = -1;
    job->headerState = 2;
    job->saves.push_back(std::make_shared<saveObject>());
    return job;
}

} // namespace

TEST_F(settingsTest, jobMigrationOverVersions)
{
    // What one job of fixed older values becomes at each version.
    struct outcome {
        int64_t matchType;
        const char *symbol;
        int64_t number;
        bool stockIndexEnabled;
        int64_t stockIndex;
        bool printRotate;
        bool differenceSave;
        bool enabled;
        int64_t pointColor;
        bool saveEnabled;
        int64_t pdfResolution;
        int64_t borderWeight;
        int64_t headerState;
    };
    const outcome everyStep{0, "_", 9, true, 1, true, false, true, 6, true, 150, 1, 0};
    const struct {
        int64_t version;
        outcome expected;
    } cases[] = {
        {-1, everyStep},
        {0, everyStep},
        {1, everyStep},
        {2, {2, "x", 11, true, 1, true, false, true, 6, true, 150, 1, 0}},
        {3, {2, "x", 11, false, 2, true, false, true, 6, true, 150, 1, 0}},
        {4, {2, "x", 11, false, 2, false, false, true, 6, true, 150, 1, 0}},
        {5, {2, "x", 11, false, 2, false, true, true, 6, true, 150, 1, 0}},
        {19, {2, "x", 11, false, 2, false, true, true, 6, true, 150, 1, 0}},
        {20, {2, "x", 12, false, 3, false, true, false, 7, false, 150, 1, 0}},
        {21, {2, "x", 12, false, 3, false, true, false, 7, false, 0, 0, 0}},
        {22, {2, "x", 12, false, 3, false, true, false, 7, false, 0, 0, 0}},
        {23, {2, "x", 12, false, 3, false, true, false, 7, false, 0, 0, 2}},
        {24, {2, "x", 12, false, 3, false, true, false, 7, false, 0, 0, 2}},
        {99, {2, "x", 12, false, 3, false, true, false, 7, false, 0, 0, 2}},
    };
    for (const auto &c : cases) {
        std::vector<jobRef> jobs{olderJob()};
        ASSERT_TRUE(adjustmentJobs(jobs, c.version, state.samplePresets));
        const jobObject &j = *jobs[0];
        const outcome &e = c.expected;
        const std::string at = "version " + std::to_string(c.version);
        EXPECT_EQ(j.matchType, e.matchType) << at;
        EXPECT_EQ(j.matchSymbolValue, e.symbol) << at;
        EXPECT_EQ(j.matchNumberValue, e.number) << at;
        EXPECT_EQ(j.stockIndexEnabled, e.stockIndexEnabled) << at;
        EXPECT_EQ(j.stockIndex, e.stockIndex) << at;
        EXPECT_EQ(j.saves[0]->printRotate, e.printRotate) << at;
        EXPECT_EQ(j.differenceSave, e.differenceSave) << at;
        EXPECT_EQ(j.enabled, e.enabled) << at;
        EXPECT_EQ(j.pointColor, e.pointColor) << at;
        EXPECT_EQ(j.saves[0]->saveEnabled, e.saveEnabled) << at;
        EXPECT_EQ(j.pdfResolution, e.pdfResolution) << at;
        EXPECT_EQ(j.borderWeight, e.borderWeight) << at;
        EXPECT_EQ(j.headerState, e.headerState) << at;
    }

    std::vector<jobRef> none;
    EXPECT_TRUE(adjustmentJobs(none, 0, state.samplePresets));
    EXPECT_TRUE(none.empty());
}

TEST_F(settingsTest, jobMigrationShiftsOfVersion19)
{
    const struct {
        int64_t number, stock, color;
        int64_t number19, stock19, color19;
    } cases[] = {
        {0, 0, 2, 0, 0, 2}, {1, 3, 3, 0, 2, 2}, {12, 1, 7, 11, 0, 6}, {31, 2, 0, 30, 1, 0}, {45, -4, 1, 30, 0, 1},
    };
    for (const auto &c : cases) {
        auto job = std::make_shared<jobObject>();
        job->presetIndex = -1;
        job->matchNumberValue = c.number;
        job->stockIndex = c.stock;
        job->pointColor = c.color;
        std::vector<jobRef> jobs{job};
        adjustmentJobs(jobs, 19, state.samplePresets);
        EXPECT_EQ(job->matchNumberValue, c.number19) << c.number;
        EXPECT_EQ(job->stockIndex, c.stock19) << c.stock;
        EXPECT_EQ(job->pointColor, c.color19) << c.color;
    }
}

TEST_F(settingsTest, jobMigrationComparesPresetsBeforeRaisingResolution)
{
    const struct {
        const char *name;
        int64_t version, presetIndex, resolution, weight;
        int64_t expectedPreset, expectedResolution, expectedWeight;
    } cases[] = {
        {"version 19, the preset's values", 19, 0, 150, 1, 0, 150, 1},
        {"version 19, resolution still 0", 19, 0, 0, 1, -1, 150, 1},
        {"version 19, no preset", 19, -1, 150, 1, -1, 150, 1},
        {"version 19, an index naming no preset", 19, 5, 150, 1, -1, 150, 1},
        {"version 20 keeps 300 and 2", 20, 0, 300, 2, 0, 300, 2},
    };
    for (const auto &c : cases) {
        auto job = std::make_shared<jobObject>();
        const jobObject &preset = *state.samplePresets[0];
        job->presetIndex = c.presetIndex;
        job->responseDepth = preset.responseDepth;
        job->responseSize = preset.responseSize;
        job->stepDepth = preset.stepDepth;
        job->borderSize = preset.borderSize;
        job->pdfResolution = c.resolution;
        job->borderWeight = c.weight;
        std::vector<jobRef> jobs{job};
        adjustmentJobs(jobs, c.version, state.samplePresets);
        EXPECT_EQ(job->presetIndex, c.expectedPreset) << c.name;
        EXPECT_EQ(job->pdfResolution, c.expectedResolution) << c.name;
        EXPECT_EQ(job->borderWeight, c.expectedWeight) << c.name;
    }
}

TEST_F(settingsTest, readerMigratesVersion20Files)
{
    writeBytes(jobsFile(), "<root><version>20</version><conf><header_state>3</header_state>"
                      "<pdf_resolution>0</pdf_resolution><border_weight>2</border_weight></conf></root>");
    std::vector<jobRef> jobs;
    settingsIO io = store();
    ASSERT_TRUE(io.jobsInput(jobs, 0, {}, false));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]->headerState, 0);
    EXPECT_EQ(jobs[0]->pdfResolution, 150);
    EXPECT_EQ(jobs[0]->borderWeight, 2);
}
