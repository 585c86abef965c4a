#include "settingsTestSupport.h"

#include "settings/detail/settingsDetail.h"

namespace {

logRef entry(const char *date, const QString &job, const QString &message, bool error, bool output = true)
{
    auto log = std::make_shared<logObject>();
    log->date = date;
    log->job = job;
    log->message = message;
    log->error = error;
    log->output = output;
    return log;
}

configRef keep(int64_t days)
{
    auto config = std::make_shared<configObject>();
    config->logDate = days;
    return config;
}

} // namespace

TEST_F(settingsTest, logRoundTripIsCrLfUtf8)
{
    const std::vector<logRef> logs{
        entry("2024/03/05 09:07:02", "Daily", "Done", false),
        entry("2024/03/14 10:00:00", "夜間", "[a,b.pdf] 検版完了", true),
        entry("2024/03/14 10:00:01", "Hidden", "start", false, false),
        entry("2024/03/14 10:00:02", "", "", false),
    };
    settingsIO io = store();
    ASSERT_TRUE(io.logOutput(logs, keep(10), {}));
    EXPECT_EQ(readBytes(logFile()), QByteArray("2024/03/05 09:07:02,Daily,Done,0\r\n") +
                                   QString("2024/03/14 10:00:00,夜間,[a,b.pdf] 検版完了,1\r\n").toUtf8() +
                                   "2024/03/14 10:00:02,,,0\r\n");

    std::vector<logRef> back{entry("2000/01/01 00:00:00", "old", "old", false)};
    ASSERT_TRUE(io.logInput(back, keep(30), {}));
    ASSERT_EQ(back.size(), 3u);
    const logRef expected[] = {logs[0], logs[1], logs[3]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->date, expected[i]->date);
        EXPECT_EQ(back[i]->job, expected[i]->job);
        EXPECT_EQ(back[i]->message, expected[i]->message);
        EXPECT_EQ(back[i]->error, expected[i]->error);
        EXPECT_TRUE(back[i]->output);
    }

    ASSERT_TRUE(io.logOutput({logs[2]}, keep(10), {}));
    EXPECT_EQ(readBytes(logFile()).size(), 0) << "nothing to write gives an empty file";
    ASSERT_TRUE(io.logInput(back, keep(10), {}));
    EXPECT_TRUE(back.empty());
}

TEST_F(settingsTest, logLineBreaksInFieldsCannotForgeLines)
{
    const std::vector<logRef> logs{
        entry("2024/03/14 10:00:00", "Job", "[x\n2024/03/14 10:00:00,JobA,[y] 検版完了,0] error", true),
        entry("2024/03/14 10:00:00", "Jo\rb", "a\r\nb", false)};
    settingsIO io = store();
    ASSERT_TRUE(io.logOutput(logs, keep(10), {}));
    std::vector<logRef> back;
    ASSERT_TRUE(io.logInput(back, keep(10), {}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->message, "[x 2024/03/14 10:00:00,JobA,[y] 検版完了,0] error");
    EXPECT_TRUE(back[0]->error);
    EXPECT_EQ(back[1]->job, "Jo b");
    EXPECT_EQ(back[1]->message, "a  b");
}

TEST_F(settingsTest, logLineSplitting)
{
    const struct {
        const char *line;
        bool read;
        const char *job, *message;
        bool error;
    } cases[] = {
        {"d,j,m,1", true, "j", "m", true},
        {"d,j,m,0", true, "j", "m", false},
        {"d,j,[a,b,c.pdf] done,1", true, "j", "[a,b,c.pdf] done", true},
        {"d,j,m,0,", true, "j", "m", false},
        {"d,j,m,,", true, "j", "m", false},
        {"d,j,m,TRUE", true, "j", "m", false},
        {"d,j,m, 1", true, "j", "m", false},
        {"d,j,m,1 ", true, "j", "m", false},
        {"d,,,0", true, "", "", false},
        {"d,j,m", false, "", "", false},
        {"d,j,m,0,,", true, "j", "m,0", false},
        {"", false, "", "", false},
    };
    for (const auto &c : cases) {
        const auto split = settingsDetail::splitLogLine(QString::fromUtf8(c.line));
        ASSERT_EQ(split.has_value(), c.read) << c.line;
        if (!split)
            continue;
        EXPECT_EQ(split->date, "d") << c.line;
        EXPECT_EQ(split->job, c.job) << c.line;
        EXPECT_EQ(split->message, c.message) << c.line;
        EXPECT_EQ(split->error, c.error) << c.line;
    }
}

TEST_F(settingsTest, logReaderPassesOverUnreadableLines)
{
    writeBytes(logFile(), "2024/03/14 10:00:00,A,one,0\r\n"
                     "\r\n"
                     "2024-03-14 10:00:00,B,dashes,0\r\n"
                     "2024/03/14  10:00:00,C,two blanks,0\r\n"
                     "2024/03/14 10:00:00,D,three\r\n"
                     "2024/3/4 1:2:3,E,unpadded,1\n"
                     "2024/03/14 10:00:00,F,lone CR,0\r"
                     "2024/03/14 10:00:00,G,[a,b] 検版");
    std::vector<logRef> logs;
    settingsIO io = store();
    ASSERT_TRUE(io.logInput(logs, keep(30), {}));
    EXPECT_EQ(io.error, 0);
    QStringList jobs;
    for (const logRef &log : logs)
        jobs << log->job;
    EXPECT_EQ(jobs, (QStringList{"A", "E", "F"})) << "a last line without its ending was cut short by a kill";
    EXPECT_EQ(logs[1]->date, "2024/3/4 1:2:3") << "kept as read";
}

TEST_F(settingsTest, logRetentionByWholeDays)
{
    // "now" is 2024/03/15 12:00:00.
    const struct {
        const char *date;
        int64_t keepDays;
        bool kept;
    } cases[] = {
        {"2024/03/15 11:00:00", 0, true},
        {"2024/03/14 12:00:01", 0, true},
        {"2024/03/14 12:00:00", 0, false},
        {"2024/03/04 12:00:01", 10, true},
        {"2024/03/04 12:00:00", 10, false},
        {"2024/04/01 00:00:00", 0, true},
        {"2024/04/01 00:00:00", -1, true},
        {"2024/03/15 11:59:59", -1, false},
    };
    for (const auto &c : cases) {
        writeBytes(logFile(), QByteArray(c.date) + ",J,m,0\r\n");
        std::vector<logRef> logs;
        settingsIO io = store();
        ASSERT_TRUE(io.logInput(logs, keep(c.keepDays), {}));
        EXPECT_EQ(logs.size(), c.kept ? 1u : 0u) << c.date << " kept " << c.keepDays;
    }
}

TEST_F(settingsTest, logFailures)
{
    const std::vector<logRef> before{entry("2024/03/14 10:00:00", "J", "m", false)};
    std::vector<logRef> logs = before;
    settingsIO io = store();
    EXPECT_FALSE(io.logInput(logs, keep(10), {}));
    EXPECT_EQ(io.error, settingsIO::errorMissing);
    EXPECT_EQ(logs, before);

    const QString folderInPlace = QDir(temporary.path()).filePath("log-folder");
    QDir().mkpath(folderInPlace);
    EXPECT_FALSE(io.logInput(logs, keep(10), folderInPlace));
    EXPECT_EQ(io.error, settingsIO::errorFile);
    EXPECT_EQ(logs, before);

    const QString missing = QDir(temporary.path()).filePath("new-log.plist");
    EXPECT_FALSE(io.logOutput(logs, keep(10), missing));
    EXPECT_EQ(io.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A failed write leaves the earlier log as it was.
    ASSERT_TRUE(io.logOutput(before, keep(10), {}));
    const QByteArray written = readBytes(logFile());
    EXPECT_FALSE(io.logOutput({before[0], nullptr}, keep(10), {}));
    EXPECT_EQ(io.error, settingsIO::errorFile);
    EXPECT_FALSE(io.logOutput(before, keep(10), folderInPlace));
    EXPECT_EQ(io.error, settingsIO::errorFile);
    EXPECT_EQ(readBytes(logFile()), written);

    settingsContext gone = context();
    gone.dataFolder = [this] { return dataFolder + "/nowhere"; };
    settingsIO noFolder(gone);
    EXPECT_FALSE(noFolder.logInput(logs, keep(10), {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(noFolder.logOutput(logs, keep(10), {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);
    EXPECT_EQ(logs, before);
}

TEST_F(settingsTest, logAppendAddsEachEntryAsItsOwnLine)
{
    settingsIO io = store();
    ASSERT_TRUE(io.logAppend(entry("2024/03/14 10:00:00", "週刊誌", "[k_com,ma] 検版完了", false), {}));
    ASSERT_TRUE(io.logAppend(entry("2024/03/14 10:00:01", "Hidden", "監視処理を開始", false, false), {}));
    ASSERT_TRUE(io.logAppend(entry("2024/03/14 10:00:02", "週刊誌", "[bad] 開けません", true), {}));
    EXPECT_EQ(io.error, 0);
    const QByteArray appended = QString("2024/03/14 10:00:00,週刊誌,[k_com,ma] 検版完了,0\r\n"
                                        "2024/03/14 10:00:02,週刊誌,[bad] 開けません,1\r\n")
                                    .toUtf8();
    EXPECT_EQ(readBytes(logFile()), appended) << "the same lines as the whole-file writer's";

    std::vector<logRef> back;
    ASSERT_TRUE(io.logInput(back, keep(10), {}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->message, "[k_com,ma] 検版完了") << "a comma in a document name split the entry";
    EXPECT_TRUE(back[1]->error);

    // The close's whole write replaces what was appended.
    ASSERT_TRUE(io.logOutput({back[1]}, keep(10), {}));
    EXPECT_EQ(readBytes(logFile()), QString("2024/03/14 10:00:02,週刊誌,[bad] 開けません,1\r\n").toUtf8());
}

TEST_F(settingsTest, logAppendDropsALineCutShortBeforeItsOwn)
{
    const QByteArray next = "2024/03/14 11:00:00,J,next,0\r\n";
    const QByteArray whole = "2024/03/14 10:00:00,J,[a] 検版完了,0\r\n";
    const struct {
        const char *name;
        QByteArray before;
        size_t read;
        QByteArray after;
    } cases[] = {
        {"cut in the message", whole + "2024/03/14 10:00:01,J,[a,b] 検", 1, whole + next},
        {"cut in the date", whole + "2024/03/1", 1, whole + next},
        {"cut before the line break", whole + "2024/03/14 10:00:01,J,[c] 検版完了,1", 1, whole + next},
        {"zeros of a lost write", whole + QByteArray(700, '\0'), 1, whole + next},
        {"no whole line at all", QByteArray(5000, 'x'), 0, next},
        {"cut between CR and LF", whole + "2024/03/14 10:00:01,J,m,1\r", 2, whole + "2024/03/14 10:00:01,J,m,1\r" + next},
        {"a cut line longer than one read back", whole + "2024/03/14 10:00:01,J," + QByteArray(5000, 'y'), 1,
         whole + next},
    };
    for (const auto &c : cases) {
        writeBytes(logFile(), c.before);
        std::vector<logRef> read;
        settingsIO io = store();
        ASSERT_TRUE(io.logInput(read, keep(10), {})) << c.name;
        ASSERT_EQ(read.size(), c.read) << c.name << ": a cut line was read, or broke the lines before it";
        if (c.read > 0) {
            EXPECT_EQ(read[0]->message, "[a] 検版完了") << c.name;
        }
        ASSERT_TRUE(io.logAppend(entry("2024/03/14 11:00:00", "J", "next", false), {})) << c.name;
        EXPECT_EQ(readBytes(logFile()), c.after) << c.name;
    }
}

TEST_F(settingsTest, logAppendFailures)
{
    const logRef one = entry("2024/03/14 10:00:00", "J", "m", false);
    settingsIO io = store();
    const QString missing = QDir(temporary.path()).filePath("new-log.plist");
    EXPECT_FALSE(io.logAppend(one, missing));
    EXPECT_EQ(io.error, settingsIO::errorNoPlace);
    EXPECT_FALSE(QFileInfo::exists(missing));

    EXPECT_FALSE(io.logAppend(nullptr, {}));
    EXPECT_EQ(io.error, settingsIO::errorFile);

    const QString folderInPlace = QDir(temporary.path()).filePath("log-folder");
    QDir().mkpath(folderInPlace);
    EXPECT_FALSE(io.logAppend(one, folderInPlace));
    EXPECT_EQ(io.error, settingsIO::errorFile);

    settingsContext gone = context();
    gone.dataFolder = [this] { return dataFolder + "/nowhere"; };
    settingsIO noFolder(gone);
    EXPECT_FALSE(noFolder.logAppend(one, {}));
    EXPECT_EQ(noFolder.error, settingsIO::errorNoPlace);

    ASSERT_TRUE(io.logAppend(one, {}));
    EXPECT_EQ(io.error, 0) << "each operation starts from no error";
}
