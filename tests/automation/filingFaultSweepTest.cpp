// Every look, open and read that a watch pass makes of the file under the old
// name in "旧版" and of the inspected copy in the work folder, from the pairing
// to the end of the filing (or of its restart), failed with EIO once, each in
// its own run, as a database tests its I/O faults: the number of calls comes
// from a run where nothing fails, so the sweep follows the code as it changes.
// After every run an operator's file put under the old name during the save is
// whole, no version is lost, no entry calls the file inspected another, an
// outcome other than the plain one is told in red, the pair is logged at most
// once and no hidden file is left.
#include "automation/watchPassSupport.h"

#include "app/sshfsExport.h"
#include "automation/filingRecord.h"
#include "automation/watchMessages.h"
#include "engine/brenkError.h"
#include "shared/coreObject.h"
#include "shared/fileItems.h"
#include "support/faultCalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString docName = QStringLiteral("doc.pdf");
const QString inspected = QStringLiteral("[doc] 検版完了");

enum class operatorDoes {
    nothing,
    savesOver,       // writes the next old version under a name of its own and renames it over the old name
    writesInPlace,   // writes it into the old file itself, its date kept
};

struct sweepCase {
    const char *what;
    bool update;          // the new version moved into "旧版", where it replaces the old file
    operatorDoes during;  // what the operator does under the old name while the result is saved
    bool restart;         // killed once the new version replaced the old file, the sweep over the restart
    bool onShare;         // the watch folder on sshfs
};

// The n-th line (from 1) of a text.
std::string lineOf(const std::string &text, long n)
{
    size_t from = 0;
    for (long line = 1; line < n && from != std::string::npos; ++line) {
        from = text.find('\n', from);
        if (from != std::string::npos)
            ++from;
    }
    return from == std::string::npos ? std::string() : text.substr(from, text.find('\n', from) - from);
}

void PrintTo(const sweepCase &c, std::ostream *out)
{
    *out << c.what;
}

// Bytes of one size: the operator's next version is of the old one's size and date.
const QByteArray oldBytes = "%PDF old version ....";
const QByteArray operatorsBytes = "%PDF operator's next.";
const QByteArray newBytes = "%PDF the new version, changed";
// A new version of the old one's size, given its date too: after the replace
// only the bytes of the inspected copy tell it from the old file where file
// numbers do not last.
const QByteArray alikeNewBytes = "%PDF new one, alike..";

// What a run left: the files of "旧版", "エラー" and "新版" by their bytes, and the log.
struct outcome {
    std::map<QString, QByteArray> files;   // "旧版/doc.pdf" → bytes
    QStringList entries;                   // "error message" or "message"
    QStringList hidden;                    // hidden files of the filing left anywhere

    int inspectedEntries() const { return int(entries.count(inspected)); }
    QStringList errors() const { return entries.filter(QRegularExpression(QStringLiteral("^error "))); }
    bool holds(const QByteArray &bytes) const
    {
        for (const auto &file : files)
            if (file.second == bytes)
                return true;
        return false;
    }
    std::string told() const
    {
        QStringList lines;
        for (const auto &file : files)
            lines << file.first + QStringLiteral(": ") + QString::fromUtf8(file.second);
        return (lines + entries + hidden).join(u'\n').toStdString();
    }
};

// A watch folder on a local disk or on sshfs, its pair laid out afresh for
// each run; this program is linked with the library that counts and fails
// the calls.
class filingFaults : public watchPassTest {
protected:
    void SetUp() override
    {
        watchPassTest::SetUp();
        if (row.onShare) {
            share.emplace(path(QStringLiteral("share")));
            if (!share->skipReason().isEmpty())
                GTEST_SKIP() << share->skipReason().toStdString();
            ASSERT_TRUE(share->failure().isEmpty()) << share->failure().toStdString();
        }
        job = addJob(QStringLiteral("週刊誌"), watch());
        job->updateBefore = row.update;
    }

    void TearDown() override
    {
        fault_calls_plan(nullptr);
        watchPassTest::TearDown();
        share.reset();
    }

    QString watch() const { return share ? share->watch() : watchFolder(); }
    QString inWatch(const QString &relative) const { return QDir(watch()).filePath(relative); }
    QString oldFile() const { return inWatch(QStringLiteral("旧版/") + docName); }
    QString machineFolder() const { return inWatch(QStringLiteral("._TEMP/") + machineKey); }

    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    static QByteArray readBack(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The old file's modification time given to `file`, to the nanosecond.
    void datedAsTheOldFile(const QString &file) const
    {
        const struct timespec times[2] = {oldTime, oldTime};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    }

    // A fresh watch folder holding the pair, a fresh log and a fresh pass (a
    // server started anew); for a restart, the state a kill left once the new
    // version replaced the old file.
    void layOut()
    {
        fault_calls_plan(nullptr);
        made.reset();
        core()->logs.clear();
        runner->engines.clear();
        for (const char *folder : {"旧版", "新版", "エラー", "._TEMP"})
            QDir(inWatch(QString::fromUtf8(folder))).removeRecursively();
        QDir(saveFolder()).removeRecursively();
        QDir().mkpath(saveFolder());
        QFile::remove(inWatch(QStringLiteral("next.pdf")));
        writeFile(oldFile(), oldBytes);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(oldFile()).constData(), &status), 0);
        oldTime = {status.st_mtim.tv_sec - 3600, 0};
        datedAsTheOldFile(oldFile());
        const QString newFile = inWatch(QStringLiteral("新版/") + docName);
        writeFile(newFile, newVersion());
        if (row.restart) {
            datedAsTheOldFile(newFile);
        } else {
            const struct timespec newTime[2] = {{oldTime.tv_sec + 600, 0}, {oldTime.tv_sec + 600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(newFile).constData(), newTime, 0), 0);
        }

        acted = false;
        inspectionScript script;
        script.duringRun = [this] { operatorActs(); };
        runner->scripts = {script};
        if (row.restart)
            ASSERT_NO_FATAL_FAILURE(killedAfterTheReplace());
    }

    // The operator's next old version comes under the old name, as the result
    // is saved (once: an inspection made again inspects that file).
    void operatorActs()
    {
        if (acted)
            return;
        acted = true;
        fault_calls_pause(1);
        switch (row.during) {
        case operatorDoes::nothing:
            break;
        case operatorDoes::savesOver: {
            const QString next = inWatch(QStringLiteral("next.pdf"));
            writeFile(next, operatorsBytes);
            datedAsTheOldFile(next);
            EXPECT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(oldFile()).constData()), 0);
            break;
        }
        case operatorDoes::writesInPlace:
            writeFile(oldFile(), operatorsBytes);
            datedAsTheOldFile(oldFile());
            break;
        }
        fault_calls_pause(0);
    }

    // A first pass that files the pair, killed once the filing had replaced
    // the old file: its record not yet marked filed, no entry logged. A
    // server started anew, unless `sameServer`.
    void killedAfterTheReplace(bool sameServer = false)
    {
        QByteArray record;
        inspectionScript script;
        script.filing = [&](brenkObject &engine, const QString &watchFolder) {
            const bool filed = engine.brenkObject::adjustLater(watchFolder);
            QFile file(QDir(machineFolder()).filePath(filingRecord::fileName));
            if (file.open(QIODevice::ReadOnly))
                record = file.readAll();
            return filed;
        };
        runner->scripts = {script};
        const QByteArray newVersion = readBack(inWatch(QStringLiteral("新版/") + docName));
        pass();
        ASSERT_FALSE(record.isEmpty()) << "the filing wrote no record";
        ASSERT_EQ(readBack(oldFile()), newVersion) << "the new version did not replace the old file";
        writeFile(QDir(machineFolder()).filePath(filingRecord::fileName), record);
        auto &logs = core()->logs;
        const auto logged = std::find_if(logs.rbegin(), logs.rend(), [](const logRef &entry) { return entry->message == inspected; });
        ASSERT_TRUE(logged != logs.rend());
        logs.erase(std::next(logged).base());
        if (!sameServer)
            made.reset();
        runner->scripts = {inspectionScript()};
    }

    // Passes until nothing is left to do: a call fails once, so what it
    // held back is done at a later pass.
    outcome passes()
    {
        for (int n = 0; n < 4; ++n)
            pass();
        fault_calls_pause(1);
        outcome seen;
        for (const char *folder : {"旧版", "エラー", "新版"}) {
            const QDir dir(inWatch(QString::fromUtf8(folder)));
            for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                QFile file(dir.filePath(name));
                seen.files[QString::fromUtf8(folder) + u'/' + name] = file.open(QIODevice::ReadOnly)
                                                                          ? file.readAll()
                                                                          : QByteArray("<unreadable>");
            }
        }
        for (const logRef &entry : core()->logs)
            seen.entries << (entry->error ? QStringLiteral("error ") : QString()) + entry->message;
        QDirIterator it(watch(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString name = QFileInfo(file).fileName();
            if (name.startsWith(QStringLiteral(".brenk-")) || name.startsWith(filingRecord::fileName))
                seen.hidden << QDir(watch()).relativeFilePath(file);
        }
        fault_calls_pause(0);
        return seen;
    }

    // The patterns of the two files swept: the one under the old name and the inspected copy.
    QString plan(long failAt) const
    {
        return QStringLiteral("fail\t%1\t%2\t%3\t%4\n")
            .arg(failAt)
            .arg(EIO)
            .arg(oldFile(), inWatch(QStringLiteral("._TEMP/*/旧版/") + docName));
    }

    // What the plain filing leaves, nothing failing.
    outcome plainOutcome() const
    {
        const sweepCase &c = row;
        outcome plain;
        const bool operators = c.during != operatorDoes::nothing;
        if (operators)
            plain.files[QStringLiteral("旧版/doc.pdf")] = operatorsBytes;
        else if (c.update)
            plain.files[QStringLiteral("旧版/doc.pdf")] = newVersion();
        if (operators && c.update) {
            // The replace is refused: the new version waits in "エラー", told why.
            plain.files[QStringLiteral("エラー/doc.pdf")] = newVersion();
            plain.entries << QStringLiteral("error ") + watchMessages::aboutFile(docName, watchMessages::oldFileOther)
                          << QStringLiteral("error ") +
                                 watchMessages::aboutFile(QStringLiteral("doc"), brenkErrorMessage(codeMoveFailed));
        } else {
            if (operators)
                plain.entries << QStringLiteral("error ") + watchMessages::aboutFile(docName, watchMessages::oldFileOther);
            plain.entries << inspected;
        }
        return plain;
    }

    QByteArray newVersion() const { return row.restart ? alikeNewBytes : newBytes; }

    // Whether the layout lets a filing done remove the version, or replace it.
    bool filedAway(const QByteArray &bytes) const
    {
        return bytes == oldBytes || !row.update;
    }

    void expectNothingLostNorUntold(const outcome &run, const outcome &plain) const
    {
        const sweepCase &c = row;
        const bool done = run.inspectedEntries() > 0;
        EXPECT_LE(run.inspectedEntries(), 1) << "the pair was logged more than once";
        if (c.during != operatorDoes::nothing) {
            EXPECT_EQ(run.files.count(QStringLiteral("旧版/doc.pdf")), 1u) << "the operator's file is gone";
            if (run.files.count(QStringLiteral("旧版/doc.pdf")))
                EXPECT_EQ(run.files.at(QStringLiteral("旧版/doc.pdf")), operatorsBytes) << "the operator's file was overwritten";
        } else {
            EXPECT_TRUE(run.holds(oldBytes) || (done && filedAway(oldBytes))) << "the old file is lost";
            EXPECT_TRUE(run.errors().filter(watchMessages::oldFileOther).isEmpty())
                << "the file inspected was called another";
        }
        EXPECT_TRUE(run.holds(newVersion()) || (done && filedAway(newVersion()))) << "the new version is lost";
        EXPECT_TRUE(run.hidden.isEmpty()) << "hidden files are left";
        // What differs from the plain filing is told in red beyond what it tells.
        if (run.files != plain.files || run.inspectedEntries() != plain.inspectedEntries()) {
            QStringList told = run.errors();
            for (const QString &entry : plain.errors())
                told.removeOne(entry);
            EXPECT_FALSE(told.isEmpty()) << "an outcome other than the plain filing was not told in red";
        }
    }

    sweepCase row{};
    std::optional<sshfsWatchFolder> share;
    jobRef job;
    struct timespec oldTime {};
    bool acted = false;
};

class filingFaultSweep : public filingFaults, public ::testing::WithParamInterface<sweepCase> {
protected:
    void SetUp() override
    {
        row = GetParam();
        filingFaults::SetUp();
    }
};

TEST_P(filingFaultSweep, aLookOpenOrReadThatFailsOnceLosesNothingAndLeavesNothingUntold)
{
    ASSERT_NO_FATAL_FAILURE(layOut());
    fault_calls_plan(plan(0).toUtf8().constData());
    const outcome plain = passes();
    const long calls = fault_calls_count(0);
    const std::string everyCall = fault_calls_trace(0);
    {
        SCOPED_TRACE("nothing failing");
        const outcome expected = plainOutcome();
        EXPECT_EQ(plain.files, expected.files) << plain.told();
        EXPECT_EQ(plain.entries.join(u'\n').toStdString(), expected.entries.join(u'\n').toStdString());
        expectNothingLostNorUntold(plain, expected);
    }
    ASSERT_GT(calls, 0) << "no call of the swept files was seen";
    RecordProperty("calls", int(calls));
    const auto failuresSoFar = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    QStringList failing;
    for (long at = 1; at <= calls; ++at) {
        const int before = failuresSoFar();
        ASSERT_NO_FATAL_FAILURE(layOut());
        fault_calls_plan(plan(at).toUtf8().constData());
        const outcome run = passes();
        const std::string trace = fault_calls_trace(0);
        SCOPED_TRACE("call " + std::to_string(at) + " of " + std::to_string(calls) + " failed: " + lineOf(trace, at));
        EXPECT_TRUE(fault_calls_fired(0)) << "the run made fewer calls than the one where nothing failed:\n" << trace
                                          << "\nwhere nothing failed:\n" << everyCall;
        expectNothingLostNorUntold(run, plain);
        if (failuresSoFar() != before) {
            if (failing.isEmpty())
                ADD_FAILURE() << run.told() << "\n\ncalls:\n" << trace;
            failing << QString::number(at);
        }
    }
    EXPECT_TRUE(failing.isEmpty()) << "runs that failed: " << failing.size() << " of " << calls << " (calls "
                                   << failing.join(QStringLiteral(", ")).toStdString() << ")";
}

const sweepCase sweepCases[] = {
    {"oneName", false, operatorDoes::nothing, false, false},
    {"oneNameMoved", true, operatorDoes::nothing, false, false},
    {"oneNameSavedOver", false, operatorDoes::savesOver, false, false},
    {"oneNameMovedSavedOver", true, operatorDoes::savesOver, false, false},
    {"oneNameWrittenInPlace", false, operatorDoes::writesInPlace, false, false},
    {"oneNameMovedWrittenInPlace", true, operatorDoes::writesInPlace, false, false},
    {"restartAfterTheReplace", true, operatorDoes::nothing, true, false},
    {"oneNameOnSshfs", false, operatorDoes::nothing, false, true},
    {"oneNameMovedOnSshfs", true, operatorDoes::nothing, false, true},
    {"oneNameSavedOverOnSshfs", false, operatorDoes::savesOver, false, true},
    {"oneNameMovedSavedOverOnSshfs", true, operatorDoes::savesOver, false, true},
    {"oneNameWrittenInPlaceOnSshfs", false, operatorDoes::writesInPlace, false, true},
    {"oneNameMovedWrittenInPlaceOnSshfs", true, operatorDoes::writesInPlace, false, true},
    {"restartAfterTheReplaceOnSshfs", true, operatorDoes::nothing, true, true},
};

INSTANTIATE_TEST_SUITE_P(eachCallFailingOnce, filingFaultSweep, ::testing::ValuesIn(sweepCases),
                         [](const ::testing::TestParamInfo<sweepCase> &info) { return std::string(info.param.what); });

// A restart after the replace whose look at the old name keeps failing, on a
// local disk: the folder is held, told in red with the file and the reason;
// the notice is not told again while the same hold lasts, and is forgotten
// once the filing is finished, so that a later hold is told again.
class filingHeldNotice : public filingFaults {
protected:
    void SetUp() override
    {
        row = {"restartAfterTheReplace", true, operatorDoes::nothing, true, false};
        filingFaults::SetUp();
    }

    int heldEntries() const
    {
        const QString held = QStringLiteral("error ") +
                             watchMessages::filingHeld(QDir::toNativeSeparators(oldFile()),
                                                       watchMessages::cannotRead(systemErrorText(EIO)));
        int count = 0;
        for (const logRef &entry : core()->logs)
            count += (entry->error ? QStringLiteral("error ") : QString()) + entry->message == held;
        return count;
    }
};

TEST_F(filingHeldNotice, isToldAtEachHoldWithTheFileAndWhy)
{
    ASSERT_NO_FATAL_FAILURE(layOut());
    for (int hold = 1; hold <= 2; ++hold) {
        SCOPED_TRACE("hold " + std::to_string(hold));
        if (hold == 2) {
            // The next version's pair, filed by the same server and cut short alike.
            writeFile(inWatch(QStringLiteral("新版/") + docName), "%PDF the next version");
            ASSERT_NO_FATAL_FAILURE(killedAfterTheReplace(true));
        }
        // Every look at the old name fails from now on, as on a share gone bad.
        fault_calls_plan(QStringLiteral("fail\t1+\t%1\t%2\n").arg(EIO).arg(oldFile()).toUtf8().constData());
        pass();
        pass();
        EXPECT_EQ(heldEntries(), hold) << logMessages().join(u'\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(machineFolder()).filePath(filingRecord::fileName)));
        fault_calls_plan(nullptr);
        pass();
        EXPECT_EQ(logMessages().count(inspected), hold) << logMessages().join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(machineFolder()).filePath(filingRecord::fileName)));
        EXPECT_EQ(heldEntries(), hold);
    }
}

} // namespace
