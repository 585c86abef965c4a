// The real server, with a library preloaded into it that fails one chosen
// look, open or read with EIO: every call it makes of the file under the old
// name in "旧版" and of the inspected copy, over the whole pass of a pair whose
// next old version the operator puts under the old name while the result is
// saved (saved over it, or written into it with its date kept), failed once
// in turn. A first run with nothing failing gives the number of calls; a
// second runs one watch folder, with a job of its own, for each call. After
// both the operator's file is whole, no version is lost, the pair is logged at
// most once, an outcome other than the plain one is told in red and no hidden
// file is left.
#include "app/filingServer.h"
#include "automation/watchMessages.h"
#include "engine/brenkError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

struct sweepCase {
    const char *what;
    bool update;          // the new version moved into "旧版", where it replaces the old file
    const char *action;   // what the operator does: "rename" (saves over it) or "overwrite" (writes into it)
    bool onShare;         // the watch folders on sshfs
};

void PrintTo(const sweepCase &c, std::ostream *out)
{
    *out << c.what;
}

const QString docName = QStringLiteral("doc.pdf");

// One watch folder of a run: its job, its pair and what the operator puts under the old name.
struct sweptFolder {
    QString job;
    QString folder;
    QString saves;   // the job's own save folder
    QString oldFile() const { return folder + QStringLiteral("/旧版/") + docName; }
};

class serverFilingFaults : public ::testing::TestWithParam<sweepCase> {
protected:
    void SetUp() override
    {
        if (GetParam().onShare) {
            share.emplace();
            if (!share->served.skipReason().isEmpty())
                GTEST_SKIP() << share->served.skipReason().toStdString();
            ASSERT_TRUE(share->served.failure().isEmpty()) << share->served.failure().toStdString();
        }
        // The display and the server take the environment as the display starts.
        qputenv("LD_PRELOAD", QByteArray(FAULT_CALLS_LIBRARY));
        qputenv("FAULT_CALLS_PLAN", QFile::encodeName(planFile()));
        qputenv("FAULT_CALLS_REPORT", QFile::encodeName(reportFile()));
        qputenv("FAULT_CALLS_PROGRAM", "brenkline2-server");
        oldBytes = document(" 0 0 1 0 k 30 30 10 10 re f");
        operatorsBytes = document(" 0 1 0 0 k 30 30 10 10 re f");
        newBytes = document(" 1 0 0 0 k 70 50 20 20 re f");
        ASSERT_EQ(oldBytes.size(), operatorsBytes.size());
    }

    void TearDown() override
    {
        for (const char *name : {"LD_PRELOAD", "FAULT_CALLS_PLAN", "FAULT_CALLS_PROGRAM", "FAULT_CALLS_REPORT"})
            qunsetenv(name);
    }

    QString planFile() const { return QDir(files.path()).filePath(QStringLiteral("plan")); }
    QString reportFile() const { return QDir(files.path()).filePath(QStringLiteral("report")); }
    // The folder all watch folders of a run lie in: on the share, or on the local disk.
    QString area(const QString &run) const
    {
        return share ? share->served.mountPoint() + u'/' + run : QDir(files.path()).filePath(QStringLiteral("watch/") + run);
    }

    // A watch folder of its own job with the pair and the operator's next version.
    sweptFolder lay(const serverHome &home, const QString &in, const QString &name, std::vector<jobRef> &jobs) const
    {
        sweptFolder swept{name, in + u'/' + name, QString()};
        EXPECT_TRUE(writeDatedBack(swept.oldFile(), oldBytes));
        EXPECT_TRUE(writeAll(swept.folder + QStringLiteral("/新版/") + docName, newBytes));
        const QString next = swept.folder + QStringLiteral("/next.pdf");
        EXPECT_TRUE(writeAll(next, operatorsBytes) && datedAs(next, swept.oldFile()));
        jobRef job = pairingJob(home, swept.folder, GetParam().update);
        job->name = name;
        // By the whole name: no pass lists "旧版" once the pair is done, so
        // that every run makes the same calls.
        job->matchType = jobObject::matchExact;
        swept.saves = home.path(QStringLiteral("save/") + name);
        QDir().mkpath(swept.saves);
        job->saves.front()->savePath = QDir::toNativeSeparators(swept.saves);
        jobs.push_back(job);
        return swept;
    }

    // The fail rule of a folder (`at` 0 only counts), and the operator's
    // change as the result is saved: as its part file is opened.
    QString planOf(const sweptFolder &swept, long at) const
    {
        return QStringLiteral("fail\t%1\t%2\t%3\t%4/._TEMP/*/旧版/%5\n")
                   .arg(at)
                   .arg(EIO)
                   .arg(swept.oldFile(), swept.folder, docName) +
               QStringLiteral("when-writing\t%1/.brenk-*\t%2\t%3/next.pdf\t%4\n")
                   .arg(swept.saves, QString::fromUtf8(GetParam().action), swept.folder, swept.oldFile());
    }

    // Whether the folder's pair is over: nothing waits in "新版" or the work
    // folder, no filing is recorded, and the log tells of the document.
    bool over(const sweptFolder &swept, const QStringList &entries) const
    {
        if (!filesIn(swept.folder + QStringLiteral("/新版")).isEmpty())
            return false;
        for (const QString &file : filesBelow(swept.folder + QStringLiteral("/._TEMP")))
            if (file.endsWith(QStringLiteral("/新版/") + docName) || file.contains(QStringLiteral(".filing")))
                return false;
        return !entries.filter(QRegularExpression(QStringLiteral("^(error )?") + swept.job + QStringLiteral(" \\[doc"))).isEmpty();
    }

    // Runs the server on the folders until every pair is over and a pass
    // more has gone by; the library's report, "COUNT FIRED" a rule.
    QStringList runServer(desktop &d, const serverHome &home, const configRef &config,
                          const std::vector<sweptFolder> &folders, const QString &plan)
    {
        EXPECT_TRUE(writeAll(planFile(), plan.toUtf8()));
        QFile::remove(reportFile());
        EXPECT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
        const auto allOver = [&] {
            const QStringList entries = loggedEntries(home, config);
            for (const sweptFolder &swept : folders)
                if (!over(swept, entries))
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(allOver, 240000)) << loggedEntries(home, config).join(u'\n').toStdString();
        // A further pass changes nothing.
        QTest::qWait(7000);
        EXPECT_TRUE(d.endServer()) << d.serverSaid().toStdString();
        return QString::fromUtf8(readAll(reportFile())).split(u'\n');
    }

    // The calls a rule counted, as the report's trace of that rule tells them.
    static QStringList traceOf(const QStringList &report, long rule)
    {
        QStringList trace;
        const qsizetype from = report.indexOf(QStringLiteral("rule %1:").arg(rule));
        for (qsizetype line = from + 1; from >= 0 && line < report.size() && !report[line].startsWith(QStringLiteral("rule ")); ++line)
            trace << report[line];
        return trace;
    }

    // The folders' files by their bytes, "旧版/doc.pdf: old" and so on.
    QStringList filesOf(const sweptFolder &swept) const
    {
        QStringList files;
        for (const char *folder : {"旧版", "エラー", "新版"}) {
            const QString in = swept.folder + u'/' + QString::fromUtf8(folder);
            for (const QString &name : filesIn(in)) {
                const QByteArray bytes = readAll(in + u'/' + name);
                const QString which = bytes == oldBytes         ? QStringLiteral("old")
                                      : bytes == operatorsBytes ? QStringLiteral("operator's")
                                      : bytes == newBytes       ? QStringLiteral("new")
                                                                : QStringLiteral("other");
                files << QString::fromUtf8(folder) + u'/' + name + QStringLiteral(": ") + which;
            }
        }
        return files;
    }

    // The entries of a folder's job, without the job's name.
    static QStringList entriesOf(const sweptFolder &swept, const QStringList &entries)
    {
        QStringList own;
        for (const QString &entry : entries) {
            if (entry.startsWith(swept.job + u' '))
                own << entry.mid(swept.job.size() + 1);
            else if (entry.startsWith(QStringLiteral("error ") + swept.job + u' '))
                own << QStringLiteral("error ") + entry.mid(swept.job.size() + 7);
        }
        return own;
    }

    // What the plain filing leaves: the operator's file kept and told of; the
    // new version filed beside nothing, or refused and put into "エラー".
    QStringList plainFiles() const
    {
        return GetParam().update ? QStringList{QStringLiteral("旧版/doc.pdf: operator's"), QStringLiteral("エラー/doc.pdf: new")}
                                 : QStringList{QStringLiteral("旧版/doc.pdf: operator's")};
    }
    QStringList plainEntries() const
    {
        const QString kept = QStringLiteral("error ") + watchMessages::aboutFile(docName, watchMessages::oldFileOther);
        if (GetParam().update)
            return {kept, QStringLiteral("error ") + watchMessages::aboutFile(QStringLiteral("doc"),
                                                                              brenkErrorMessage(codeMoveFailed))};
        return {kept, watchMessages::aboutFile(QStringLiteral("doc"), watchMessages::inspected)};
    }

    void expectNothingLostNorUntold(const sweptFolder &swept, const QStringList &entries) const
    {
        const QStringList files = filesOf(swept);
        const QStringList own = entriesOf(swept, entries);
        SCOPED_TRACE((files + own).join(u'\n').toStdString());
        const bool done = own.contains(watchMessages::aboutFile(QStringLiteral("doc"), watchMessages::inspected));
        EXPECT_LE(own.count(watchMessages::aboutFile(QStringLiteral("doc"), watchMessages::inspected)), 1);
        EXPECT_TRUE(files.contains(QStringLiteral("旧版/doc.pdf: operator's"))) << "the operator's file is not whole";
        EXPECT_TRUE(!files.filter(QStringLiteral(": new")).isEmpty() || (done && !GetParam().update))
            << "the new version is lost";
        QStringList hidden;
        for (const QString &file : filesBelow(swept.folder))
            if (QFileInfo(file).fileName().startsWith(QStringLiteral(".brenk-")) || file.contains(QStringLiteral(".filing")))
                hidden << file;
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u' ').toStdString();
        if (files != plainFiles() || done != plainEntries().contains(watchMessages::aboutFile(QStringLiteral("doc"), watchMessages::inspected))) {
            QStringList told = own.filter(QRegularExpression(QStringLiteral("^error ")));
            for (const QString &entry : plainEntries())
                told.removeOne(entry);
            EXPECT_FALSE(told.isEmpty()) << "an outcome other than the plain filing was not told in red";
        }
    }

    QTemporaryDir files;
    std::optional<sharedWatchFolder> share;
    QByteArray oldBytes, operatorsBytes, newBytes;
};

TEST_P(serverFilingFaults, eachCallFailingOnceLosesNothingAndLeavesNothingUntold)
{
    long calls = 0;
    QString countedCalls;
    {
        SCOPED_TRACE("nothing failing");
        desktop d;
        if (!d.missing.isEmpty())
            GTEST_SKIP() << d.missing.toStdString();
        const serverHome home(d.homePath());
        const configRef config = watchingByHand();
        std::vector<jobRef> jobs;
        const sweptFolder counted = lay(home, area(QStringLiteral("counting")), QStringLiteral("counted"), jobs);
        ASSERT_TRUE(home.writeSettings(jobs, config));
        const QStringList report = runServer(d, home, config, {counted}, planOf(counted, 0));
        const QStringList entries = loggedEntries(home, config);
        EXPECT_EQ(filesOf(counted), plainFiles());
        EXPECT_EQ(entriesOf(counted, entries), plainEntries()) << entries.join(u'\n').toStdString();
        calls = report.value(0).section(u' ', 0, 0).toLong();
        countedCalls = traceOf(report, 0).join(u'\n');
        ASSERT_GT(calls, 0) << report.join(u'\n').toStdString();
        RecordProperty("calls", int(calls));
    }
    desktop d;
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    std::vector<jobRef> jobs;
    std::vector<sweptFolder> folders;
    QString plan;
    for (long at = 1; at <= calls; ++at) {
        folders.push_back(lay(home, area(QStringLiteral("sweep")), QStringLiteral("f%1").arg(at, 2, 10, QLatin1Char('0')), jobs));
        plan += planOf(folders.back(), at);
    }
    ASSERT_TRUE(home.writeSettings(jobs, config));
    const QStringList report = runServer(d, home, config, folders, plan);
    const QStringList entries = loggedEntries(home, config);
    for (long at = 1; at <= calls; ++at) {
        SCOPED_TRACE("call " + std::to_string(at) + " of " + std::to_string(calls) + " failed: " +
                     traceOf(report, at - 1).value(int(at - 1), QStringLiteral("(not made)")).toStdString());
        EXPECT_TRUE(report.value(int(at - 1)).endsWith(QStringLiteral(" 1")))
            << "the chosen call was never made:\n" << traceOf(report, at - 1).join(u'\n').toStdString()
            << "\nwhere nothing failed:\n" << countedCalls.toStdString();
        expectNothingLostNorUntold(folders[size_t(at - 1)], entries);
    }
}

const sweepCase sweepCases[] = {
    {"oneNameSavedOver", false, "rename", false},
    {"oneNameMovedSavedOver", true, "rename", false},
    {"oneNameWrittenInPlace", false, "overwrite", false},
    {"oneNameMovedWrittenInPlace", true, "overwrite", false},
    {"oneNameSavedOverOnSshfs", false, "rename", true},
    {"oneNameMovedSavedOverOnSshfs", true, "rename", true},
    {"oneNameWrittenInPlaceOnSshfs", false, "overwrite", true},
    {"oneNameMovedWrittenInPlaceOnSshfs", true, "overwrite", true},
};

INSTANTIATE_TEST_SUITE_P(eachCall, serverFilingFaults, ::testing::ValuesIn(sweepCases),
                         [](const ::testing::TestParamInfo<sweepCase> &info) { return std::string(info.param.what); });

} // namespace
