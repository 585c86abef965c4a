// The library that fails one chosen file call, linked into this program (so
// that Qt's and the C++ library's calls reach it too) and preloaded into
// /bin/cat.
#include "support/faultCalls.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One rule's trace as two parallel lists: entry i of both comes from the same line, so a line must
// add to both or to neither.
struct callTrace {
    QStringList kinds;
    QStringList paths;
};

// The rule's trace, its lines numbered from 1 without a gap.
callTrace traceOf(int rule)
{
    callTrace trace;
    const char *text = fault_calls_trace(rule);
    // ADD_FAILURE is used because an ASSERT macro cannot return from a function with a result. The
    // caller goes on with an empty trace, and its own checks then fail too.
    if (!text) {
        ADD_FAILURE() << "no rule " << rule;
        return trace;
    }
    for (const QString &line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        EXPECT_GE(fields.size(), 3) << line.toStdString();
        // The line is not yet in the lists, so their size plus one is its number: with two lines
        // taken, the third must start with "3". A gap or a repeated number fails here.
        EXPECT_EQ(fields.value(0), QString::number(trace.kinds.size() + 1)) << line.toStdString();
        trace.kinds << fields.value(1);
        // A path may hold spaces, so the fields after the second are joined again: "1 open /tmp/a
        // b.pdf" splits into four fields and gives back "/tmp/a b.pdf".
        trace.paths << fields.mid(2).join(u' ');
    }
    return trace;
}

// A file that cannot be opened and an empty file both give an empty array, so callers compare with
// bytes they know are not empty. The open and the reads made here count like a program's own
// unless counting is paused.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
// calling test runs on. The file is closed on return, so its bytes can be read back at once.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The POSIX calls take the name in the encoding Qt uses for files. In native(path).c_str() the
// string lives until the end of the full expression, so the pointer may be passed to a call but
// not kept.
std::string native(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// Gives each test a fresh temporary folder with two files that differ in name and content: rules
// are aimed at one, and the other shows what they leave alone. The folder's Japanese name puts
// multibyte characters into the patterns, the plan and the traces.
class faultCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("旧版")));
        counted = dir.filePath(QStringLiteral("旧版/A001.pdf"));
        other = dir.filePath(QStringLiteral("旧版/A002.pdf"));
        // Written while no plan is set, so the setup adds to no count. The 13 bytes matter: one
        // test reads four bytes and then four more at offset 4, so the text must stay at least 8
        // bytes long.
        writeBytes(counted, "counted bytes");
        writeBytes(other, "other bytes");
    }
    // Runs before the fixture's members are destroyed, so the temporary folder is removed with no
    // rule left that could fail a call. It also keeps a plan from reaching the next test.
    void TearDown() override { fault_calls_plan(nullptr); }

    static void plan(const QStringList &lines) { fault_calls_plan(lines.join(u'\n').toUtf8().constData()); }

    // The path goes in last, because a chained arg() searches the text already filled in and would
    // take a "%1" in a path for a place of its own. failLine(2, 5, "/t/a") gives the fields fail,
    // 2, 5 and /t/a. The path serves as an fnmatch pattern and matches itself as long as it holds
    // no wildcard.
    static QString failLine(long at, int error, const QString &pattern)
    {
        return QStringLiteral("fail\t%1\t%2\t%3").arg(at).arg(error).arg(pattern);
    }

    QTemporaryDir dir;
    QString counted;
    QString other;
};

// Each row makes its calls on the planned file and checks the trace, then makes the same calls on
// the other file and expects the count to stand still.
TEST_F(faultCalls, countsLooksOpensAndReadsOfPlannedFilesOnly)
{
    struct row {
        const char *what;
        std::function<void(const QString &path, const QString &spare)> call;
        // Opens are compared exactly. Looks and reads are lower bounds, since Qt and the C++
        // library may stat or read more often than the row needs; a read bound of 0 is the
        // exception and means none at all.
        int opens;
        int looksAtLeast;
        int readsAtLeast;
    };
    const std::vector<row> rows = {
        {"QFileInfo::exists", [](const QString &path, const QString &) { EXPECT_TRUE(QFileInfo(path).exists()); }, 0,
         1, 0},
        {"QFileInfo::size",
         [](const QString &path, const QString &) { EXPECT_GT(QFileInfo(path).size(), 0); }, 0, 1, 0},
        {"lstat",
         [](const QString &path, const QString &) {
             struct stat st;
             EXPECT_EQ(::lstat(native(path).c_str(), &st), 0);
         },
         0, 1, 0},
        {"std::filesystem::exists",
         [](const QString &path, const QString &) { EXPECT_TRUE(std::filesystem::exists(native(path))); }, 0, 1, 0},
        {"QFile open and readAll", [](const QString &path, const QString &) { EXPECT_FALSE(fileBytes(path).isEmpty()); },
         1, 0, 1},
        {"std::filesystem::copy_file",
         [](const QString &path, const QString &spare) {
             // copy_file fails when its target exists, which is why each call gets a spare name
             // not used before.
             EXPECT_TRUE(std::filesystem::copy_file(native(path), native(spare)));
         },
         1, 1, 1},
        {"openat relative to a folder descriptor",
         [](const QString &path, const QString &) {
             const QFileInfo info(path);
             // The pattern is the file's full path, so opening its folder is not counted. The
             // openat below is the row's one open, and its trace must show the folder and the name
             // joined.
             const int folder = ::open(native(info.path()).c_str(), O_RDONLY | O_DIRECTORY);
             ASSERT_GE(folder, 0);
             const int fd = ::openat(folder, native(info.fileName()).c_str(), O_RDONLY);
             EXPECT_GE(fd, 0);
             char byte;
             EXPECT_EQ(::read(fd, &byte, 1), 1);
             ::close(fd);
             ::close(folder);
         },
         1, 0, 1},
        {"a pipe read through a closed descriptor's number",
         [](const QString &path, const QString &) {
             const int fd = ::open(native(path).c_str(), O_RDONLY);
             ASSERT_GE(fd, 0);
             ::close(fd);
             int pipeEnds[2];
             ASSERT_EQ(::pipe(pipeEnds), 0);
             // Puts the pipe on the number the file had. If pipe() has already handed out that
             // number, dup2 onto itself changes nothing and still returns it, so the assertion
             // holds either way. A number still tracked after close would count the pipe's read
             // and break the row's zero.
             ASSERT_EQ(::dup2(pipeEnds[0], fd), fd);
             char byte = 'x';
             EXPECT_EQ(::write(pipeEnds[1], &byte, 1), 1);
             EXPECT_EQ(::read(fd, &byte, 1), 1);
             ::close(fd);
             ::close(pipeEnds[0]);
             ::close(pipeEnds[1]);
         },
         1, 0, 0},
        {"QFile open for writing",
         [](const QString &path, const QString &) {
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
             EXPECT_EQ(file.write("+"), 1);
         },
         0, 0, 0},
    };
    // Raised before each call, so the two calls of a row get different names: copy1.pdf and
    // copy2.pdf for the first row, copy3.pdf and copy4.pdf for the second.
    int spares = 0;
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        // A new plan per row restarts the numbering at 1, and AT 0 lets the calls through, so a
        // row sees neither old counts nor an injected error.
        plan({failLine(0, EIO, counted)});
        r.call(counted, dir.filePath(QStringLiteral("copy%1.pdf").arg(++spares)));
        const callTrace trace = traceOf(0);
        // Count and trace length agree only while the trace is below its size limit; the few calls
        // of a row stay far under it.
        EXPECT_EQ(fault_calls_count(0), trace.kinds.size());
        EXPECT_EQ(trace.kinds.count(QStringLiteral("open")), r.opens);
        EXPECT_GE(trace.kinds.count(QStringLiteral("look")), r.looksAtLeast);
        EXPECT_GE(trace.kinds.count(QStringLiteral("read")), r.readsAtLeast);
        // Where reads are expected, the first must come after the first open, because a read is
        // tied to the file through its descriptor.
        if (r.readsAtLeast == 0)
            EXPECT_EQ(trace.kinds.count(QStringLiteral("read")), 0);
        else
            EXPECT_LT(trace.kinds.indexOf(QStringLiteral("open")), trace.kinds.indexOf(QStringLiteral("read")));
        // The three kinds add up to the whole trace, so a line with any other word in its second
        // field is caught.
        EXPECT_EQ(trace.kinds.size(), trace.kinds.count(QStringLiteral("look")) + trace.kinds.count(QStringLiteral("open")) +
                                          trace.kinds.count(QStringLiteral("read")));
        for (const QString &path : trace.paths)
            EXPECT_EQ(path, counted);
        EXPECT_EQ(fault_calls_fired(0), 0);

        // The plan stays in force for the second call, so an unchanged count means the pattern did
        // not match, not that counting had stopped.
        const long before = fault_calls_count(0);
        r.call(other, dir.filePath(QStringLiteral("copy%1.pdf").arg(++spares)));
        EXPECT_EQ(fault_calls_count(0), before) << "a file no pattern matches";
    }
}

// Runs the same six steps seven times, with the failure moved on by one call each time. Each step
// makes one counted call and gives 0 or the errno it got, so a step's place in the list is also
// its call number as long as none is skipped.
TEST_F(faultCalls, failsTheChosenCallOnceAndLetsTheOthersThrough)
{
    const std::string path = native(counted);
    // Shared by the steps through their reference captures: the open step sets it, and the fstat,
    // read and pread steps use it.
    int fd = -1;
    // A step on the descriptor is skipped (nullopt) once the open has failed.
    const std::vector<std::function<std::optional<int>()>> steps = {
        [&]() -> std::optional<int> {
            struct stat st;
            return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
        },
        [&]() -> std::optional<int> {
            fd = ::open(path.c_str(), O_RDONLY);
            return fd >= 0 ? 0 : errno;
        },
        [&]() -> std::optional<int> {
            struct stat st;
            if (fd < 0)
                return std::nullopt;
            return ::fstat(fd, &st) == 0 ? 0 : errno;
        },
        [&]() -> std::optional<int> {
            char bytes[4];
            if (fd < 0)
                return std::nullopt;
            return ::read(fd, bytes, sizeof bytes) == 4 ? 0 : errno;
        },
        [&]() -> std::optional<int> {
            char bytes[4];
            if (fd < 0)
                return std::nullopt;
            return ::pread(fd, bytes, sizeof bytes, 4) == 4 ? 0 : errno;
        },
        [&]() -> std::optional<int> { return ::access(path.c_str(), R_OK) == 0 ? 0 : errno; },
    };
    const long calls = static_cast<long>(steps.size());
    // Counted from 1 like AT. It must follow the open step if the list above is reordered.
    const int openStep = 2;

    // The last round asks for call 7 of 6, so nothing fails and the rule must stay unfired.
    for (long at = 1; at <= calls + 1; ++at) {
        SCOPED_TRACE(testing::Message() << "call " << at << " fails");
        plan({failLine(at, EIO, counted)});
        std::vector<std::optional<int>> results;
        for (const auto &step : steps) {
            results.push_back(step());
            // After at - 1 steps the next call is the chosen one, so the mark must still be 0.
            // With at 1 there is no earlier step and the check never runs.
            if (static_cast<long>(results.size()) == at - 1) {
                EXPECT_EQ(fault_calls_fired(0), 0) << "before the chosen call";
            }
        }
        if (fd >= 0)
            ::close(fd);
        // Forgets the closed number, so no step can use it before the next open sets a new one.
        fd = -1;
        for (long step = 1; step <= calls; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const std::optional<int> result = results[static_cast<size_t>(step - 1)];
            // With at 2 the expected results are 0, EIO, none, none, none, 0: the failed open
            // leaves no descriptor for steps 3 to 5, while step 6 goes by path and still succeeds.
            if (step == at)
                EXPECT_EQ(result, EIO);
            else if (at == openStep && step > openStep && step < calls)
                EXPECT_EQ(result, std::nullopt);
            else
                EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(fault_calls_fired(0), at <= calls ? 1 : 0);
        // A failed call is counted too. When the open fails, the stat, the open and the access
        // make 3; in the other rounds all six steps run.
        EXPECT_EQ(fault_calls_count(0), at == openStep ? 3 : calls);
    }
}

// A disk gone bad: "N+" fails the N-th call and every one after it.
TEST_F(faultCalls, anOnwardRuleFailsEveryCallFromItsOwnOn)
{
    // Five lstat calls under "3+" give two successes and then three errors, where a plain 3 would
    // let calls 4 and 5 through.
    plan({QStringLiteral("fail\t3+\t%1\t%2").arg(EIO).arg(counted)});
    const std::string path = native(counted);
    std::vector<int> errors;
    for (int call = 0; call < 5; ++call) {
        struct stat st;
        errors.push_back(::lstat(path.c_str(), &st) == 0 ? 0 : errno);
    }
    EXPECT_EQ(errors, (std::vector<int>{0, 0, EIO, EIO, EIO}));
    // The mark stays 1 after three failures: it tells that the rule has fired, not how often.
    EXPECT_EQ(fault_calls_fired(0), 1);
}

TEST_F(faultCalls, rulesCountApartAndAnyOneFailsACallTheyShare)
{
    // Rule 2 matches both files, so each stat counts in two rules. The third stat is rule 2's
    // third call and gives EIO; the fourth is rule 1's second and gives ENOSPC. The two errnos
    // differ so that the result shows which rule failed the call.
    plan({failLine(0, EIO, counted), failLine(2, ENOSPC, other),
          failLine(3, EIO, dir.filePath(QStringLiteral("旧版/*.pdf")))});
    const std::vector<QString> order = {counted, other, counted, other};
    std::vector<int> errors;
    for (const QString &path : order) {
        struct stat st;
        errors.push_back(::stat(native(path).c_str(), &st) == 0 ? 0 : errno);
    }
    EXPECT_EQ(errors, (std::vector<int>{0, 0, EIO, ENOSPC}));
    EXPECT_EQ(fault_calls_count(0), 2);
    EXPECT_EQ(fault_calls_count(1), 2);
    EXPECT_EQ(fault_calls_count(2), 4);
    // Rule 0 counted the stat that rule 2 failed, yet stays unfired: the mark belongs to the rule
    // that caused the error.
    EXPECT_EQ(fault_calls_fired(0), 0);
    EXPECT_EQ(fault_calls_fired(1), 1);
    EXPECT_EQ(fault_calls_fired(2), 1);
    EXPECT_EQ(traceOf(1).paths, QStringList({other, other}));
    // Three rules have the indexes 0 to 2, so 3 is the first without a rule.
    EXPECT_EQ(fault_calls_count(3), -1);
    EXPECT_EQ(fault_calls_trace(3), nullptr);
}

TEST_F(faultCalls, countsNothingWhilePaused)
{
    // AT 1 would fail the very first call, so the stat and the read below succeed only because of
    // the pause.
    plan({failLine(1, EIO, counted)});
    struct stat st;
    fault_calls_pause(1);
    EXPECT_EQ(::stat(native(counted).c_str(), &st), 0);
    EXPECT_FALSE(fileBytes(counted).isEmpty());
    EXPECT_EQ(fault_calls_count(0), 0);
    fault_calls_pause(0);
    // This is call 1 for the rule: the paused calls did not use up a number, so the failure lands
    // here and the count ends at 1.
    EXPECT_EQ(::stat(native(counted).c_str(), &st), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(fault_calls_count(0), 1);
}

TEST_F(faultCalls, skipsPlanLinesItCannotUse)
{
    // In order: a note, a blank line, a rule without a pattern, an AT that is no number, an
    // unknown action and a word that merely begins with "fail". Were the last taken for a rule,
    // its "*" would fail the first look and the exists() check below.
    plan({QStringLiteral("# a note"), QString(), QStringLiteral("fail\t1\t5"), QStringLiteral("fail\tfirst\t5\t*"),
          QStringLiteral("when-writing\t*\tcopy\t/a\t/b"), QStringLiteral("failing\t1\t5\t*"),
          failLine(0, EIO, counted)});
    EXPECT_TRUE(QFileInfo::exists(counted));
    EXPECT_GT(fault_calls_count(0), 0) << "the one usable line is rule 0";
    EXPECT_EQ(fault_calls_count(1), -1);
}

// Each row sets one action on a file, shows that other opens leave it alone, then opens the file
// for writing and compares its inode, dates and bytes with those noted before.
TEST_F(faultCalls, changesAFileOnlyOnTheFirstOpenForWritingOfTheTrigger)
{
    struct row {
        const char *action;
        bool inodeOfFrom; // the saved file ends as FROM's inode, or keeps its own
        bool datesOfFrom;
        bool fromRemains;
    };
    // A rename brings FROM's inode along with its dates and leaves no FROM. An overwrite changes
    // the bytes within TO's own inode, gets TO's dates back and leaves FROM in place.
    const row rows[] = {
        {"rename", true, true, false},
        {"overwrite", false, false, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.action);
        const QString from = dir.filePath(QStringLiteral("saved-%1.pdf").arg(r.action));
        const QString to = dir.filePath(QStringLiteral("旧版/B%1.pdf").arg(r.action));
        writeBytes(from, "the operator's new bytes");
        // Three bytes, which is the size checked later to show that the change has not run yet.
        writeBytes(to, "old");
        // Dates a copy could not hit by chance, to the nanosecond.
        const struct timespec fromDates[2] = {{1500000000, 111111111}, {1500000100, 222222222}};
        // The access time comes first and the modification time second. All four values differ, so
        // swapped times or times from the wrong file show up.
        const struct timespec toDates[2] = {{1600000000, 333333333}, {1600000100, 444444444}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native(from).c_str(), fromDates, 0), 0);
        ASSERT_EQ(::utimensat(AT_FDCWD, native(to).c_str(), toDates, 0), 0);
        // Noted before the plan is set, since after a rename FROM can no longer be looked at.
        struct stat fromBefore, toBefore;
        ASSERT_EQ(::stat(native(from).c_str(), &fromBefore), 0);
        ASSERT_EQ(::stat(native(to).c_str(), &toBefore), 0);

        // One arg() call with four values fills all the places in a single pass, so nothing inside
        // a path is taken for a place.
        plan({QStringLiteral("when-writing\t%1\t%2\t%3\t%4").arg(to, r.action, from, to)});
        const int reading = ::open(native(to).c_str(), O_RDONLY);
        ASSERT_GE(reading, 0);
        ::close(reading);
        const int otherWriting = ::open(native(other).c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(otherWriting, 0);
        ::close(otherWriting);
        struct stat untouched;
        ASSERT_EQ(::stat(native(to).c_str(), &untouched), 0);
        EXPECT_EQ(untouched.st_size, 3) << "neither a read nor another file's write runs it";

        // The open that runs the change sees its result.
        const int writing = ::open(native(to).c_str(), O_RDWR);
        ASSERT_GE(writing, 0);
        // Taken before anything reads the file, because a read may move the access time compared
        // below.
        struct stat seen;
        ASSERT_EQ(::fstat(writing, &seen), 0);
        const struct stat &inodeOwner = r.inodeOfFrom ? fromBefore : toBefore;
        const struct stat &datesOwner = r.datesOfFrom ? fromBefore : toBefore;
        EXPECT_EQ(seen.st_ino, inodeOwner.st_ino);
        EXPECT_EQ(seen.st_mtim.tv_sec, datesOwner.st_mtim.tv_sec);
        EXPECT_EQ(seen.st_mtim.tv_nsec, datesOwner.st_mtim.tv_nsec);
        EXPECT_EQ(seen.st_atim.tv_sec, datesOwner.st_atim.tv_sec);
        EXPECT_EQ(seen.st_atim.tv_nsec, datesOwner.st_atim.tv_nsec);
        ::close(writing);
        EXPECT_EQ(fileBytes(to), "the operator's new bytes");
        EXPECT_EQ(QFileInfo::exists(from), r.fromRemains);

        // Gives a second run something to bring in, also after the rename took FROM away. The open
        // below does not truncate, so the bytes would change only if the action ran again.
        writeBytes(from, "a second save");
        const int again = ::open(native(to).c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(again, 0);
        ::close(again);
        EXPECT_EQ(fileBytes(to), "the operator's new bytes") << "it runs once";
    }
}

// Here the environment sets the library up inside another process: a shell starts cat on the
// planned file, and the test judges by exit code, output and report file.
TEST_F(faultCalls, preloadedCountsInTheNamedProgramOnly)
{
    struct row {
        const char *what;
        const char *program;
        long at;
        int exitCode;
        const char *reportStart; // nullptr: no report is written
    };
    // With its open failed, cat makes no further call on the file, so the first report starts with
    // count 1 and fired 1. The last row names a program that never runs, so cat must work as usual
    // and leave no report.
    const row rows[] = {
        {"cat's open fails", "cat", 1, 1, "1 1\n\nrule 0:\n1 open "},
        {"cat counted", "cat", 0, 0, nullptr},
        {"another program named", "brenkline2-server", 1, 0, nullptr},
    };
    const QString planFile = dir.filePath(QStringLiteral("plan"));
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        writeBytes(planFile, failLine(r.at, EIO, counted).toUtf8() + "\n");
        // One report file per row, so a row cannot pass on a report left by the one before.
        const QString report = dir.filePath(QStringLiteral("report-%1").arg(r.what));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Keeps the error text in English, which the check for "Input/output error" relies on.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_CALLS_LIBRARY));
        environment.insert(QStringLiteral("FAULT_CALLS_PLAN"), planFile);
        environment.insert(QStringLiteral("FAULT_CALLS_REPORT"), report);
        environment.insert(QStringLiteral("FAULT_CALLS_PROGRAM"), QString::fromUtf8(r.program));
        // The path is handed to the shell as $1, with "sh" filling $0, so no character in it is
        // read as shell syntax. The shell's exit code is that of cat, its last command.
        QProcess shell;
        shell.setProcessEnvironment(environment);
        // The shell that starts cat inherits the preload too.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$1\""), QStringLiteral("sh"), counted});
        ASSERT_TRUE(shell.waitForFinished(30000));
        EXPECT_EQ(shell.exitCode(), r.exitCode) << shell.readAllStandardError().toStdString();
        if (r.exitCode == 0)
            EXPECT_EQ(shell.readAllStandardOutput(), "counted bytes");
        else
            EXPECT_TRUE(shell.readAllStandardError().contains("Input/output error"));

        if (QString::fromUtf8(r.program) != QStringLiteral("cat")) {
            EXPECT_FALSE(QFileInfo::exists(report));
            continue;
        }
        const QString text = QString::fromUtf8(fileBytes(report));
        // A row with a fixed start is compared as text, and the ending check shows that the trace
        // closes with the planned path. The counted row has no fixed text, as the number of cat's
        // calls may vary, so its report is taken apart below.
        if (r.reportStart) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(r.reportStart))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(counted + u'\n')) << text.toStdString();
            continue;
        }
        // Nothing fails: the open, a look at its descriptor and the reads.
        const QStringList lines = text.split(u'\n');
        ASSERT_GE(lines.size(), 3) << text.toStdString();
        const QStringList counts = lines[0].split(u' ');
        EXPECT_EQ(counts.value(1), QStringLiteral("0"));
        EXPECT_EQ(lines[1], QString());
        EXPECT_EQ(lines[2], QStringLiteral("rule 0:"));
        // The trace begins at the fourth line, and the count from the first line tells how many
        // lines to take, which leaves out the empty piece after the last newline.
        const QStringList trace = lines.mid(3, counts.value(0).toInt());
        EXPECT_EQ(trace.value(0), QStringLiteral("1 open ") + counted);
        EXPECT_TRUE(trace.filter(QStringLiteral(" look ")).size() >= 1) << text.toStdString();
        EXPECT_TRUE(trace.filter(QStringLiteral(" read ")).size() >= 1) << text.toStdString();
        EXPECT_GE(counts.value(0).toInt(), 3);
    }
}

} // namespace
