/*
 * Pins the jobs file format and the behaviour of settingsIO when it writes and reads job lists.
 * JobsOutput turns jobs into one line of XML and jobsInput turns such text back into jobs; an
 * empty path means the jobs file in the fixture's data folder. Tests compare exact bytes, do round
 * trips, and feed handmade documents from jobsDocument to the reader. Failures must set a code in
 * error and leave both the old file and the caller's list alone. Paper sizes are shared entries of
 * state.sizes, stored in the file as their index.
 */
#include "settingsTestSupport.h"

#include "settings/detail/settingsDetail.h"

#include <csignal>

#include <sys/resource.h>

namespace {

// One job whose stored form is goldenJobsText. Fields not set here keep the defaults of jobObject
// and saveObject, and the text expects those as 0 or empty. A changed value here needs the same
// change in the text.
jobRef goldenJob(const coreObject &state)
{
    auto job = std::make_shared<jobObject>();
    job->name = "Daily";
    job->enabled = true;
    job->watchPath = "/w";
    job->stockEnabled = true;
    job->stockIndex = 2;
    job->presetIndex = -1;
    job->responseDepth = 5;
    job->pdfResolution = 150;
    job->responseSize = 6;
    job->base = 1;
    job->borderColor = 2;
    job->borderColorEnabled = true;
    job->borderSize = 5;
    job->borderWeight = 1;
    job->headerVisible = true;
    job->headerState = 3;
    job->matchSymbolType = 1;
    job->matchSymbolValue = "_";
    job->matchNumberValue = 9;
    job->matchSplitType = "-";
    job->matchSplitValue = "1,3";
    job->matchType = 2;
    job->pointColor = 4;
    job->pointColorEnabled = true;
    job->sortRule = 1;
    job->stepDepth = 30;
    job->updateBefore = true;
    job->moveBefore = true;
    // Both offsets are exact in binary, so their shortest text is 1.5 and -0.25 with no rounding
    // digits.
    job->alignmentOffset->x = 1.5;
    job->alignmentOffset->y = -0.25;
    auto save = std::make_shared<saveObject>();
    // Must be the entry from state itself, not an equal copy made here: the text holds its index,
    // 4, and tests compare the entry by identity.
    save->size = state.sizes[4];
    save->saveEnabled = true;
    save->savePath = "/out";
    save->saveType = 1;
    save->printerName = "P";
    save->paperName = "A4";
    save->printFit = 1;
    save->printRotate = true;
    // Appears in the file as base64, YWJj.
    save->printString = "abc";
    save->jpegQuarity = 2;
    job->saves.push_back(save);
    return job;
}

// The pieces join into one line without blanks between elements, and the order of elements is part
// of the format. Some element names differ from the fields: base is base_image, pointColor is
// color_diff, differenceSave is differences_save.
const char goldenJobsText[] =
    "<?xml version=\"1.0\"?><root><version>24</version><target_os>windows</target_os><conf>"
    "<job_name>Daily</job_name><job_enabled>1</job_enabled><watch_path>/w</watch_path>"
    "<watch_child>0</watch_child><stock_enabled>1</stock_enabled><stock_path></stock_path>"
    "<stock_index_enabled>0</stock_index_enabled><stock_index>2</stock_index><preset_index>-1</preset_index>"
    "<response_depth>5</response_depth><pdf_resolution>150</pdf_resolution><response_size>6</response_size>"
    "<base_image>1</base_image><border_color>2</border_color><border_color_enabled>1</border_color_enabled>"
    "<border_size>5</border_size><border_weight>1</border_weight><differences_save>0</differences_save>"
    "<header_visible>1</header_visible><header_state>3</header_state><match_symbol_type>1</match_symbol_type>"
    "<match_symbol_value>_</match_symbol_value><match_number_type>0</match_number_type>"
    "<match_number_value>9</match_number_value><match_split_type>-</match_split_type>"
    "<match_split_value>1,3</match_split_value><match_type>2</match_type><color_diff>4</color_diff>"
    "<point_color_enabled>1</point_color_enabled><sort_rule>1</sort_rule><step_depth>30</step_depth>"
    "<update_before>1</update_before><leave_before>0</leave_before><move_before>1</move_before>"
    "<alignment_auto>0</alignment_auto><alignment_point>0</alignment_point>"
    "<alignment_offset_x>1.5</alignment_offset_x><alignment_offset_y>-0.25</alignment_offset_y>"
    "<saves><save_size>4</save_size><save_enabled>1</save_enabled><save_path>/out</save_path>"
    "<save_type>1</save_type><print_enabled>0</print_enabled><printer_name>P</printer_name>"
    "<paper_name>A4</paper_name><print_fit>1</print_fit><print_rotate>1</print_rotate>"
    "<print_string>YWJj</print_string><jpeg_quality>2</jpeg_quality><page_string></page_string></saves>"
    "</conf></root>";

// Every stored field of two jobs, their save settings and the paper entries they share.
void expectSameJobs(const std::vector<jobRef> &a, const std::vector<jobRef> &b)
{
    // A differing count has to end the comparison before the loop indexes b. ASSERT_EQ returns
    // only from this function, which must be void for that; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const jobObject &x = *a[i];
        const jobObject &y = *b[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.watchPath, y.watchPath);
        EXPECT_EQ(x.stockPath, y.stockPath);
        EXPECT_EQ(x.matchSymbolValue, y.matchSymbolValue);
        EXPECT_EQ(x.matchSplitType, y.matchSplitType);
        EXPECT_EQ(x.matchSplitValue, y.matchSplitValue);
        // Numbers are gathered so that one comparison covers them. xi and yi must list the same
        // fields in the same order, and a new stored field has to go into both, or a loss of it
        // goes unnoticed. The field sample is left out because it is not stored.
        const std::vector<int64_t> xi{x.matchType, x.matchSymbolType, x.matchNumberType, x.matchNumberValue,
                                      x.stockIndex, x.presetIndex, x.responseDepth, x.responseSize, x.stepDepth,
                                      x.borderSize, x.base, x.pointColor, x.borderColor, x.sortRule,
                                      x.alignmentPoint, x.pdfResolution, x.borderWeight, x.headerState};
        const std::vector<int64_t> yi{y.matchType, y.matchSymbolType, y.matchNumberType, y.matchNumberValue,
                                      y.stockIndex, y.presetIndex, y.responseDepth, y.responseSize, y.stepDepth,
                                      y.borderSize, y.base, y.pointColor, y.borderColor, y.sortRule,
                                      y.alignmentPoint, y.pdfResolution, y.borderWeight, y.headerState};
        EXPECT_EQ(xi, yi);
        const std::vector<bool> xf{x.watchChild, x.stockEnabled, x.stockIndexEnabled, x.differenceSave,
                                   x.pointColorEnabled, x.borderColorEnabled, x.headerVisible, x.moveBefore,
                                   x.leaveBefore, x.updateBefore, x.enabled, x.alignmentAuto};
        const std::vector<bool> yf{y.watchChild, y.stockEnabled, y.stockIndexEnabled, y.differenceSave,
                                   y.pointColorEnabled, y.borderColorEnabled, y.headerVisible, y.moveBefore,
                                   y.leaveBefore, y.updateBefore, y.enabled, y.alignmentAuto};
        EXPECT_EQ(xf, yf);
        // Compared exactly, without tolerance: the text must carry enough digits that 0.1 or
        // -123456.789 comes back as the same double.
        EXPECT_EQ(x.alignmentOffset->x, y.alignmentOffset->x);
        EXPECT_EQ(x.alignmentOffset->y, y.alignmentOffset->y);
        ASSERT_EQ(x.saves.size(), y.saves.size());
        for (size_t s = 0; s < x.saves.size(); ++s) {
            const saveObject &p = *x.saves[s];
            const saveObject &q = *y.saves[s];
            EXPECT_EQ(p.size, q.size) << "the same paper-size entry";
            EXPECT_EQ(p.savePath, q.savePath);
            EXPECT_EQ(p.printerName, q.printerName);
            EXPECT_EQ(p.printString, q.printString);
            EXPECT_EQ(p.pageString, q.pageString);
            EXPECT_EQ(p.paperName, q.paperName);
            // The extra parentheses keep the macro from taking the commas inside the braces as
            // separate arguments.
            EXPECT_EQ((std::vector<int64_t>{p.saveType, p.jpegQuarity, p.printFit}),
                      (std::vector<int64_t>{q.saveType, q.jpegQuarity, q.printFit}));
            EXPECT_EQ((std::vector<bool>{p.printEnabled, p.printRotate, p.saveEnabled}),
                      (std::vector<bool>{q.printEnabled, q.printRotate, q.saveEnabled}));
        }
    }
}

// Builds a document without XML declaration or target_os, which the reader accepts. With the
// default head, "<conf/>" becomes <root><version>24</version><conf/></root>; tests pass another
// head to vary the version or system.
QByteArray jobsDocument(const QByteArray &confs, const QByteArray &head = "<version>24</version>")
{
    return "<root>" + head + confs + "</root>";
}

} // namespace

TEST_F(settingsTest, jobsFileLayoutIsByteExact)
{
    settingsIO io = store();
    ASSERT_TRUE(io.JobsOutput({goldenJob(state)}, {}));
    EXPECT_EQ(readBytes(jobsFile()), QByteArray(goldenJobsText));

    // An empty list is still a full document with version and system, and it replaces the longer
    // file completely.
    ASSERT_TRUE(io.JobsOutput({}, {}));
    EXPECT_EQ(readBytes(jobsFile()),
              QByteArray("<?xml version=\"1.0\"?><root><version>24</version><target_os>windows</target_os></root>"));
}

TEST_F(settingsTest, jobsRoundTripKeepsEveryField)
{
    // A full job, one with defaults only, and another full one whose save settings are replaced
    // below.
    std::vector<jobRef> jobs{goldenJob(state), std::make_shared<jobObject>(), goldenJob(state)};
    // Set only to show that it does not come back; see the check at the end.
    jobs[0]->sample = true;
    // Markup characters and Japanese text check both the escaping and the encoding of names and
    // paths.
    jobs[1]->name = "検版 <&\"'> ジョブ";
    jobs[1]->watchPath = "/監視/a&b<c>";
    jobs[1]->stockIndex = -7;
    jobs[1]->alignmentOffset->x = 0.1;
    jobs[1]->alignmentOffset->y = -123456.789;
    jobs[2]->name = "Third";
    jobs[2]->saves.clear();
    // Three settings in list order, two on the same paper; printer settings of every byte value.
    QByteArray everyByte;
    // Includes 0 and other control bytes that XML text cannot hold, which is why printString is
    // stored as base64.
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    const QByteArray texts[] = {everyByte, QByteArray(), "日本語のプリンタ設定\r\n\t"};
    // 0 and 11 are the ends of the accepted index range, as the reader refuses -1 and 12. Using 11
    // twice checks that two settings can share one entry.
    const int sizes[] = {11, 0, 11};
    for (int i = 0; i < 3; ++i) {
        auto save = std::make_shared<saveObject>();
        save->size = state.sizes[sizes[i]];
        save->printString = texts[i];
        save->savePath = QString("/出力/%1").arg(i);
        jobs[2]->saves.push_back(save);
    }

    const QString exported = QDir(temporary.path()).filePath("export.plist");
    settingsIO io = store();
    ASSERT_TRUE(io.JobsOutput(jobs, exported));
    std::vector<jobRef> back;
    // The 0 is the caller's version, which matters only for a document without one; this file
    // carries its own.
    ASSERT_TRUE(io.jobsInput(back, 0, exported, true));
    EXPECT_EQ(io.error, 0);
    expectSameJobs(jobs, back);
    EXPECT_FALSE(back[0]->sample) << "the preset mark is not stored";
    // Identity again: both settings must point to one entry, not to two equal ones.
    EXPECT_EQ(back[2]->saves[0]->size, back[2]->saves[2]->size);
}

TEST_F(settingsTest, printStringIsBase64In76CharacterLines)
{
    // A full line of 76 characters holds 76 / 4 * 3 = 57 bytes. So 57 bytes fit in one line, 58
    // need a second, and 115 = 57 + 57 + 1 need a third.
    const struct {
        int bytes;
        int lines;
    } cases[] = {{0, 0}, {1, 1}, {57, 1}, {58, 2}, {114, 2}, {115, 3}};
    for (const auto &c : cases) {
        const QByteArray text = settingsDetail::base64Lines(QByteArray(c.bytes, 'x'));
        // Splitting empty text gives one empty line, so that case is handled apart to count 0. A
        // line break after the last line would also show here as one line too many.
        const QList<QByteArray> lines = text.isEmpty() ? QList<QByteArray>() : text.split('\n');
        EXPECT_EQ(lines.size(), c.lines) << c.bytes << " bytes";
        // The last line may be shorter and is left out. The index is signed, so an empty list ends
        // the loop at once.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].size(), 76) << c.bytes << " bytes, line " << i;
        // fromBase64 skips the line breaks, so the lines need no joining first.
        EXPECT_EQ(QByteArray::fromBase64(text), QByteArray(c.bytes, 'x'));
    }
}

TEST_F(settingsTest, printerSetupBytesComeBackUnchangedThroughReadAndWrite)
{
    // Bytes of every value, most of them no UTF-8, as another system's printer setup holds them.
    QByteArray setup;
    for (int b = 255; b >= 0; --b)
        setup.append(char(b));
    const QByteArray stored = settingsDetail::base64Lines(setup);
    writeBytes(jobsFile(), jobsDocument("<conf><saves><save_size>0</save_size><print_string>" + stored +
                                        "</print_string></saves></conf>"));
    std::vector<jobRef> jobs;
    settingsIO io = store();
    ASSERT_TRUE(io.jobsInput(jobs, 0, {}, false)) << io.error;
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0]->saves.size(), 1u);
    // Compared as hex so that a failure prints readable text instead of raw bytes.
    EXPECT_EQ(jobs[0]->saves[0]->printString.toHex(), setup.toHex());

    const QString exported = QDir(temporary.path()).filePath("export.plist");
    ASSERT_TRUE(io.JobsOutput(jobs, exported));
    // The exported text is decoded here directly instead of through jobsInput, so that an error
    // made alike in writing and reading cannot cancel itself out.
    const QByteArray text = readBytes(exported);
    const qsizetype from = text.indexOf("<print_string>") + qsizetype(strlen("<print_string>"));
    const qsizetype to = text.indexOf("</print_string>");
    // A missing closing tag gives to = -1 and stops the test before mid gets a negative length.
    ASSERT_TRUE(from > 0 && to > from) << text.constData();
    EXPECT_EQ(QByteArray::fromBase64(text.mid(from, to - from)).toHex(), setup.toHex())
        << "the exported file holds the bytes read";
}

TEST_F(settingsTest, jobsWriterFailuresLeaveTheOldFile)
{
    settingsIO io = store();
    ASSERT_TRUE(io.JobsOutput({goldenJob(state), goldenJob(state)}, {}));
    // The state that the refused and failed writes below must leave byte for byte.
    const QByteArray before = readBytes(jobsFile());

    // Each goldenJob call builds new objects, so taking the paper or the offset away here does not
    // touch the good jobs in the lists.
    auto paperless = goldenJob(state);
    paperless->saves[0]->size.reset();
    auto noOffset = goldenJob(state);
    noOffset->alignmentOffset.reset();
    // In two cases a good job comes before the bad one, so a writer that replaced the file while
    // still going through the list would be caught.
    const struct {
        const char *name;
        std::vector<jobRef> jobs;
    } refused[] = {{"save without paper", {goldenJob(state), paperless}},
                   {"empty save entry", {std::make_shared<jobObject>()}},
                   {"empty job entry", {goldenJob(state), nullptr}},
                   {"job without offset", {noOffset}}};
    // Added afterwards because the job is created inside the initializer; the list holds a pointer
    // to it, so the change reaches it.
    refused[1].jobs[0]->saves.push_back(nullptr);
    for (const auto &c : refused) {
        EXPECT_FALSE(io.JobsOutput(c.jobs, {})) << c.name;
        EXPECT_EQ(io.error, settingsIO::errorDocument) << c.name;
        EXPECT_EQ(readBytes(jobsFile()), before) << c.name;
    }

    // A directory in the file's place refuses the final rename, also as root.
    const QString blocked = QDir(temporary.path()).filePath("blocked.plist");
    // The inner folder makes the target a directory that is not empty, which a rename cannot
    // replace. The check below that it still exists shows that nothing cleared it away.
    QDir().mkpath(blocked + "/inside");
    EXPECT_FALSE(io.JobsOutput({goldenJob(state)}, blocked));
    EXPECT_EQ(io.error, settingsIO::errorFile);
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());

    // A path that names a folder, not a file, gives no file item.
    EXPECT_FALSE(io.JobsOutput({goldenJob(state)}, temporary.path() + "/"));
    EXPECT_EQ(io.error, settingsIO::errorNoPlace);

    // A target below a regular file cannot be created.
    EXPECT_FALSE(io.JobsOutput({goldenJob(state)}, jobsFile() + "/below.plist"));
    EXPECT_EQ(io.error, settingsIO::errorFile);
    EXPECT_EQ(readBytes(jobsFile()), before);

    // A write that fails part-way, here at a file-size limit that binds root too.
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which by default ends the process. When it is
        // ignored, the write call fails instead and the writer can report it.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, so it can be raised again without privileges. The old
        // file holds two jobs; five jobs, or one with a long printString, exceed its size plus 100
        // bytes.
        small.rlim_cur = static_cast<rlim_t>(before.size() + 100);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // A text shorter than the file buffer fails only when flushed; a longer one while written.
        auto large = goldenJob(state);
        large->saves[0]->printString = QByteArray(100000, 'p');
        const std::vector<jobRef> lists[] = {std::vector<jobRef>(5, goldenJob(state)), {large}};
        // Results are kept and checked only after the limit is lifted. The limit holds for the
        // whole process, so a failure message written to a file could run into it too.
        bool written[2];
        int64_t codes[2];
        for (int i = 0; i < 2; ++i) {
            written[i] = io.JobsOutput(lists[i], {});
            codes[i] = io.error;
        }
        // Must come before the checks below and before any later write in this process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(written[i]) << i;
            EXPECT_EQ(codes[i], settingsIO::errorFile) << i;
        }
        EXPECT_EQ(readBytes(jobsFile()), before);
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{settingsIO::jobsFileName})
            << "no temporary file is left behind";
    }

    // Saving a shorter list over a longer one leaves exactly the new list.
    ASSERT_TRUE(io.JobsOutput({goldenJob(state)}, jobsFile()));
    EXPECT_EQ(io.error, 0);
    EXPECT_EQ(readBytes(jobsFile()), QByteArray(goldenJobsText));
}

TEST_F(settingsTest, jobsReaderFailuresLeaveTheCallersList)
{
    // Valid by itself, so a case built with it fails only because of its head, its top element or
    // another conf.
    const QByteArray goodConf = "<conf><job_name>New</job_name></conf>";
    // An empty literal makes a QByteArray that is empty but not null, which separates a file of no
    // bytes from no file. In the third-job case two good jobs come first, so a reader that filled
    // the caller's list as it went would be caught. Version 19 is refused while the next test
    // accepts 20, which makes 20 the lowest version.
    const struct {
        const char *name;
        QByteArray text;  // null: no file at all
        int64_t code;
    } cases[] = {
        {"missing file", QByteArray(), settingsIO::errorMissing},
        // The writer never leaves a file of no bytes: it is a write cut short, not a list without jobs.
        {"empty", "", settingsIO::errorDocument},
        {"byte-order mark only", "\xEF\xBB\xBF", settingsIO::errorDocument},
        {"blanks only", " \r\n\t ", settingsIO::errorDocument},
        {"not well-formed", "<root><version>24</version><conf>", settingsIO::errorDocument},
        {"save size 12 in the third job",
         jobsDocument(goodConf + goodConf + "<conf><saves><save_size>12</save_size></saves></conf>"),
         settingsIO::errorDocument},
        {"save size -1", jobsDocument("<conf><saves><save_size>-1</save_size></saves></conf>"),
         settingsIO::errorDocument},
        {"other system", jobsDocument(goodConf, "<version>24</version><target_os>macintosh</target_os>"),
         settingsIO::errorOtherSystem},
        {"version 19", jobsDocument(goodConf, "<version>19</version>"), settingsIO::errorOtherSystem},
        {"version abc", jobsDocument(goodConf, "<version>abc</version>"), settingsIO::errorOtherSystem},
        {"empty version", jobsDocument(goodConf, "<version/>"), settingsIO::errorOtherSystem},
        {"no version", jobsDocument(goodConf, ""), settingsIO::errorOtherSystem},
        {"top element not root", "<Root><version>24</version>" + goodConf + "</Root>", settingsIO::errorOtherSystem},
    };
    for (const auto &c : cases) {
        // Removes the previous case's file, or the missing-file case could read a leftover.
        QFile::remove(jobsFile());
        if (!c.text.isNull())
            writeBytes(jobsFile(), c.text);
        std::vector<jobRef> jobs{goldenJob(state)};
        // Keeping the pointer shows that the list still holds the same object; the name check
        // below shows that the object was not changed in place.
        const jobRef kept = jobs[0];
        settingsIO io = store();
        EXPECT_FALSE(io.jobsInput(jobs, 0, {}, false)) << c.name;
        EXPECT_EQ(io.error, c.code) << c.name;
        ASSERT_EQ(jobs.size(), 1u) << c.name;
        EXPECT_EQ(jobs[0], kept) << c.name;
        EXPECT_EQ(jobs[0]->name, "Daily") << c.name;
    }

    // This one list goes through the remaining failures, and its size is checked once at the end.
    std::vector<jobRef> jobs{goldenJob(state)};
    settingsIO io = store();
    QDir().mkpath(QDir(temporary.path()).filePath("folder.plist"));
    EXPECT_FALSE(io.jobsInput(jobs, 0, QDir(temporary.path()).filePath("folder.plist"), false));
    EXPECT_EQ(io.error, settingsIO::errorFile) << "a folder in the file's place";
    EXPECT_FALSE(io.jobsInput(jobs, 0, QDir(temporary.path()).filePath("missing.plist"), false));
    EXPECT_EQ(io.error, settingsIO::errorMissing);

    settingsContext gone = context();
    // The context gives a folder that does not exist. Reader and writer both report errorNoPlace
    // for it, not errorMissing, which stands for a missing file.
    gone.dataFolder = [this] { return dataFolder + "/nowhere"; };
    settingsIO noFolder(gone);
    EXPECT_FALSE(noFolder.jobsInput(jobs, 0, {}, false));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(noFolder.JobsOutput(jobs, {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(settingsTest, jobsReaderAcceptance)
{
    // callersVersion stands in for a document without a version: 20 is accepted here, while 0 with
    // the same head is refused in the test before. 24.9 is cut to 24, and target_os is compared
    // without regard to case.
    const struct {
        const char *name;
        QByteArray head;
        int64_t callersVersion;
        bool accepted;
    } cases[] = {
        {"Windows in capitals", "<target_os>WINDOWS</target_os><version>24</version>", 0, true},
        {"no target_os", "<version>24</version>", 0, true},
        {"version 20", "<version>20</version>", 0, true},
        {"24.9 reads 24", "<version>24.9</version>", 0, true},
        {"no version, caller's 20", "", 20, true},
        {"only the first target_os counts", "<target_os>windows</target_os><target_os>x</target_os><version>24</version>",
         0, true},
    };
    for (const auto &c : cases) {
        // The single empty conf makes exactly one job, so the size check tells an accepted
        // document from one that was read as empty.
        writeBytes(jobsFile(), jobsDocument("<conf/>", c.head));
        std::vector<jobRef> jobs;
        settingsIO io = store();
        EXPECT_EQ(io.jobsInput(jobs, c.callersVersion, {}, false), c.accepted) << c.name;
        EXPECT_EQ(jobs.size(), c.accepted ? 1u : 0u) << c.name;
    }
}

TEST_F(settingsTest, jobsReaderElementReadings)
{
    // One document collects the odd spellings: names in capitals, an unknown element, repeated
    // elements, loose booleans and numbers, base64 broken across lines, and an element between the
    // confs that is no job.
    writeBytes(jobsFile(), jobsDocument(
                          "<conf>"
                          "<JOB_NAME>first</JOB_NAME><jobname>skipped</jobname><job_name>second</job_name>"
                          "<job_enabled>true</job_enabled><watch_child>TRUE</watch_child><stock_enabled>yes</stock_enabled>"
                          "<border_color_enabled>2</border_color_enabled><header_visible>-1</header_visible>"
                          "<stock_index>12.9</stock_index><preset_index>-3.7</preset_index><response_depth>7px</response_depth>"
                          "<response_size></response_size><alignment_offset_x>2.5</alignment_offset_x>"
                          "<saves><save_size>4</save_size><print_string>YW\nJj</print_string></saves>"
                          "<saves><SAVE_SIZE>4</SAVE_SIZE></saves><saves><save_size>0</save_size></saves>"
                          "</conf><conf/><other/><conf><job_name>second</job_name></conf>"));
    std::vector<jobRef> jobs;
    settingsIO io = store();
    ASSERT_TRUE(io.jobsInput(jobs, 0, {}, false));
    ASSERT_EQ(jobs.size(), 3u) << "duplicate names are not refused";
    const jobObject &job = *jobs[0];
    // The last of several job_name elements wins, and jobname without the underscore is ignored.
    EXPECT_EQ(job.name, "second");
    // The word true counts in either case; yes, 2 and -1 read as false, not as any nonzero number
    // would in C++.
    EXPECT_TRUE(job.enabled);
    EXPECT_TRUE(job.watchChild);
    EXPECT_FALSE(job.stockEnabled);
    EXPECT_FALSE(job.borderColorEnabled);
    EXPECT_FALSE(job.headerVisible);
    // Fractions are cut toward zero, so 12.9 gives 12 and -3.7 gives -3, where rounding down would
    // give -4. Text after the digits is dropped, 7px being 7, and an empty element reads as 0.
    EXPECT_EQ(job.stockIndex, 12);
    EXPECT_EQ(job.presetIndex, -3);
    EXPECT_EQ(job.responseDepth, 7);
    EXPECT_EQ(job.responseSize, 0);
    EXPECT_EQ(job.alignmentOffset->x, 2.5);
    ASSERT_EQ(job.saves.size(), 3u);
    EXPECT_EQ(job.saves[0]->printString, "abc");
    EXPECT_EQ(job.saves[0]->size, state.sizes[4]);
    // SAVE_SIZE in capitals is found as well, and it yields the same shared entry as the first
    // setting.
    EXPECT_EQ(job.saves[1]->size, state.sizes[4]);
    EXPECT_EQ(job.saves[2]->size, state.sizes[0]);

    // An empty conf still makes a job, and its alignmentOffset exists even though no offset was in
    // the file.
    const jobObject &blank = *jobs[1];
    EXPECT_TRUE(blank.name.isEmpty());
    EXPECT_TRUE(blank.saves.empty());
    EXPECT_EQ(blank.alignmentOffset->x, 0);
    EXPECT_EQ(blank.pdfResolution, 0) << "version 24 is not migrated";
}

TEST_F(settingsTest, aSaveSettingWithoutPaperSizeLoadsWithTheOtherJobs)
{
    // A save without save_size is not the same as one with an index out of range: the latter
    // refuses the whole document, this one loads with a null size.
    writeBytes(jobsFile(), jobsDocument("<conf><job_name>first</job_name>"
                                        "<saves><save_path>/x</save_path><save_type>2</save_type></saves>"
                                        "<saves><save_size>3</save_size></saves></conf>"
                                        "<conf><job_name>second</job_name></conf>"));
    // Starts with a job in the list: success replaces the list, so 2 jobs are expected, not 3.
    std::vector<jobRef> jobs{goldenJob(state)};
    settingsIO io = store();
    ASSERT_TRUE(io.jobsInput(jobs, 0, {}, false)) << io.error;
    EXPECT_EQ(io.error, 0);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0]->name, "first");
    EXPECT_EQ(jobs[1]->name, "second");
    ASSERT_EQ(jobs[0]->saves.size(), 2u);
    const saveObject &paperless = *jobs[0]->saves[0];
    // Code that uses size must allow for null after loading. JobsOutput refuses such a job with
    // errorDocument, so a paper has to be set before the list can be written again.
    EXPECT_FALSE(paperless.size);
    EXPECT_EQ(paperless.savePath, "/x");
    EXPECT_EQ(paperless.saveType, 2);
    // The missing size does not shift the settings that follow; this one gets its own index 3.
    EXPECT_EQ(jobs[0]->saves[1]->size, state.sizes[3]);
}

TEST_F(settingsTest, oneStoreResetsItsCodeOnEachCall)
{
    settingsIO io = store();
    EXPECT_EQ(settingsIO(context()).error, 0);
    settingsIO withoutState;  // no application state: no data folder
    EXPECT_FALSE(withoutState.JobsOutput({}, {}));
    EXPECT_EQ(withoutState.error, settingsIO::errorNoPlace);
    auto config = std::make_shared<configObject>();
    // Gives io a code other than 0 first, so the 0 at the end shows a reset and not just the
    // starting value.
    EXPECT_FALSE(io.appInput(config, {}));
    EXPECT_EQ(io.error, settingsIO::errorMissing);
    // Writes a document without jobs, which reads back as a success, unlike a file of no bytes.
    ASSERT_TRUE(io.JobsOutput({}, {}));
    std::vector<jobRef> jobs;
    EXPECT_TRUE(io.jobsInput(jobs, 0, {}, false));
    EXPECT_EQ(io.error, 0);
}
