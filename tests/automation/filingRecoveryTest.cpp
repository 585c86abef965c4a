// A pass after a kill that cut the steps after the last page short: the record
// in the work folder has the filing finished (or taken back) before the work
// folder is touched, and the outcome logged once.
#include "automation/watchPassSupport.h"

#include "automation/filingRecord.h"
#include "automation/watchMessages.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString inspected = QStringLiteral("[doc] 検版完了");

class filingRecovery : public watchPassTest {
protected:
    QString machine() const { return workFolder(QString()); }
    QString recordFile() const { return QDir(machine()).filePath(filingRecord::fileName); }

    // Every file below a folder of the root, hidden ones too.
    QStringList filesBelow(const QString &relative) const
    {
        QStringList files;
        QDirIterator it(path(relative), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(path(relative)).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    int inspectedEntries() const { return int(logMessages().count(inspected)); }

    // What a pass had done by the moment it was killed in filing doc.pdf with
    // stock copies into "旧版": the work copies in place, the names chosen and
    // recorded. The names are given back for the test to lay out the steps done.
    runFiling::filingNames killedFiling(const jobRef &job)
    {
        put(QStringLiteral("W/旧版/doc.pdf"), "old version");
        put(QStringLiteral("W/._TEMP/testmachine/旧版/doc.pdf"), "old version");
        put(QStringLiteral("W/._TEMP/testmachine/新版/doc.pdf"), "new version");
        QDir().mkpath(workFolder(QStringLiteral("結果")));
        runFiling filing;
        filing.job = job;
        filing.oldInput = workFolder(QStringLiteral("旧版/doc.pdf"));
        filing.newInput = workFolder(QStringLiteral("新版/doc.pdf"));
        filing.fileName = QStringLiteral("doc");
        filing.fileExtension = QStringLiteral(".pdf");
        EXPECT_TRUE(filing.chooseNames(watchFolder()));
        EXPECT_TRUE(filingRecord::of(filing, job->name, inspected, dateString(clock->now())).write(machine()));
        return filing.names;
    }

    // The dated copy of the old (0) or new (1) work copy under `name` in the record's stock folder.
    void stockCopy(const runFiling::filingNames &names, int version, const QString &name) const
    {
        QFile::copy(workFolder(version == 0 ? QStringLiteral("旧版/doc.pdf") : QStringLiteral("新版/doc.pdf")),
                    QDir(names.stockFolder).filePath(name));
    }

    void bothStockCopies(const runFiling::filingNames &names) const
    {
        stockCopy(names, 0, names.stockCopies[0]);
        stockCopy(names, 1, names.stockCopies[1]);
    }

    // A pass whose log file takes an entry only while `takes` holds; the log's list takes every one.
    void passWithLogFileTaking(const bool &takes)
    {
        made = std::make_unique<watchPass>(
            clock, runner,
            [this, &takes](const QString &job, const QString &message, bool error, bool output) {
                appendLog(job, message, error, output);
                return takes || !output;
            },
            [] { return false; });
    }

    jobRef filingJob()
    {
        jobRef job = addJob();
        job->stockEnabled = true;
        job->stockPath = stockFolder();
        job->updateBefore = true;
        return job;
    }
};

TEST_F(filingRecovery, aFilingKilledAtAnyStepIsFinishedAndLoggedOnceWithoutAnotherInspection)
{
    using steps = std::function<void(const runFiling::filingNames &)>;
    const steps bothCopies = [this](const runFiling::filingNames &names) { bothStockCopies(names); };
    const steps replaced = [this, bothCopies](const runFiling::filingNames &names) {
        bothCopies(names);
        QFile::remove(path(QStringLiteral("W/旧版/doc.pdf")));
        QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), path(QStringLiteral("W/旧版/doc.pdf")));
    };
    struct killCase {
        const char *what;
        steps done;    // what the filing had done, by its names
        int entries;   // of the document in the log after the pass
    };
    const killCase cases[] = {
        {"before the first stock copy", [](const runFiling::filingNames &) {}, 1},
        {"in the new stock copy",
         [this](const runFiling::filingNames &names) {
             stockCopy(names, 0, names.stockCopies[0]);
             QFile part(QDir(names.stockFolder).filePath(names.stockWaiting[1]));
             ASSERT_TRUE(part.open(QIODevice::WriteOnly));
             part.write("new ver");
         },
         1},
        {"after the stock copies, before the hidden move", bothCopies, 1},
        {"after the hidden move",
         [this, bothCopies](const runFiling::filingNames &names) {
             bothCopies(names);
             QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), path(QStringLiteral("W/旧版/") + names.waiting));
         },
         1},
        {"after the replace", replaced, 1},
        {"after the log entry, before the record was dropped",
         [this, replaced](const runFiling::filingNames &names) {
             replaced(names);
             appendLog(QStringLiteral("週刊誌"), inspected, false, true);
         },
         1},
        {"after the replace, with an earlier success of the document in the log",
         [this, replaced](const runFiling::filingNames &names) {
             const QDateTime now = clock->current;
             clock->current = now.addSecs(-3600);
             appendLog(QStringLiteral("週刊誌"), inspected, false, true);
             clock->current = now;
             replaced(names);
         },
         2},
    };
    for (const killCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        jobRef job = filingJob();
        c.done(killedFiling(job));
        pass();
        EXPECT_TRUE(runner->engines.empty()) << "the pair was inspected again";
        EXPECT_EQ(inspectedEntries(), c.entries) << logMessages().join(u'\n').toStdString();
        EXPECT_EQ(filesBelow(QStringLiteral("W/旧版")), QStringList{"doc.pdf"});
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
        EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
        const QStringList stocked = filesBelow(QStringLiteral("stock"));
        ASSERT_EQ(stocked.size(), 2) << stocked.join(u' ').toStdString();
        for (const QString &copy : stocked)
            EXPECT_FALSE(QFileInfo(copy).fileName().startsWith(u'.')) << copy.toStdString();
        EXPECT_EQ(read(QStringLiteral("stock/") + stocked[0]), "new version");
        EXPECT_EQ(read(QStringLiteral("stock/") + stocked[1]), "old version");
        EXPECT_FALSE(QFileInfo::exists(recordFile()));
        EXPECT_TRUE(filesBelow(QStringLiteral("W/._TEMP/testmachine")).filter(QStringLiteral("/")).isEmpty())
            << "the work folders were not emptied";
        pass();
        EXPECT_EQ(inspectedEntries(), c.entries) << "a later pass logged it again";
        made.reset();
        TearDown();
    }
}

TEST_F(filingRecovery, aFilingThatCannotBeFinishedIsTakenBackAndThePairInspectedAgain)
{
    // Recorded into a stock folder that is gone by the restart, or that a record
    // in the shared work folder names outside the job's stock folder.
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "gone" : "outside the job's stock folder");
        SetUp();
        runner->engines.clear();
        jobRef job = filingJob();
        const QString elsewhere = path(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        job->stockPath = elsewhere;
        const runFiling::filingNames names = killedFiling(job);
        const QString madeCopy = QDir(names.stockFolder).filePath(names.stockCopies[0]);
        QFile::copy(workFolder(QStringLiteral("旧版/doc.pdf")), madeCopy);
        if (gone)
            QDir(elsewhere).removeRecursively();
        job->stockPath = stockFolder();
        pass();
        EXPECT_TRUE(
            logMessages().contains(watchMessages::aboutFile(QStringLiteral("doc.pdf"), watchMessages::returnedToNew)))
            << logMessages().join(u'\n').toStdString();
        EXPECT_EQ(runner->engines.size(), 1u) << "the pair taken back was not inspected again";
        EXPECT_EQ(inspectedEntries(), 1);
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
        EXPECT_EQ(filesBelow(QStringLiteral("stock")).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(recordFile()));
        if (!gone) {
            EXPECT_EQ(filesBelow(QStringLiteral("elsewhere")), QStringList{"doc/" + names.stockCopies[0]})
                << "the record's folder outside the stock was written to";
        }
        made.reset();
        TearDown();
    }
}

TEST_F(filingRecovery, aRecordCutShortMeansTheFilingHadNotStarted)
{
    filingJob();
    put(QStringLiteral("W/旧版/doc.pdf"), "old version");
    put(QStringLiteral("W/._TEMP/testmachine/新版/doc.pdf"), "new version");
    put(QStringLiteral("W/._TEMP/testmachine/") + filingRecord::fileName, "{\"version\": 1, \"old\": \"do");
    pass();
    EXPECT_TRUE(logMessages().contains(watchMessages::aboutFile(QStringLiteral("doc.pdf"), watchMessages::returnedToNew)));
    EXPECT_EQ(runner->engines.size(), 1u);
    EXPECT_EQ(inspectedEntries(), 1);
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
}

TEST_F(filingRecovery, theRecordStaysUntilTheEntryReachesTheLogFile)
{
    filingJob();
    putPair(QStringLiteral("doc.pdf"));
    bool reaches = false;
    passWithLogFileTaking(reaches);
    pass();
    EXPECT_EQ(inspectedEntries(), 1);
    EXPECT_TRUE(QFileInfo::exists(recordFile())) << "dropped while its entry was not in the log file";
    EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
    // The entry is in the log's list, which the window writes whole as it closes.
    reaches = true;
    pass();
    EXPECT_EQ(inspectedEntries(), 1);
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
    EXPECT_EQ(runner->engines.size(), 1u);
}

// The filing done, its entry could not reach the log file; the operator then
// puts the next old version into "旧版" under the old input's name. The next
// pass only drops the record: it files nothing again and logs nothing again.
TEST_F(filingRecovery, aPassAfterAnUnloggedFilingTouchesNoFileThatCameSince)
{
    struct layout {
        const char *what;
        bool update;
        const char *oldName, *newName;
        const char *symbol;   // the pairing rule's symbol; none: the same name
    };
    const layout layouts[] = {
        {"the same name, no move", false, "doc.pdf", "doc.pdf", ""},
        {"the same name, moved into 旧版", true, "doc.pdf", "doc.pdf", ""},
        {"names that differ, moved into 旧版", true, "doc_1.pdf", "doc_2.pdf", "_"},
        {"names that differ, no move", false, "doc_1.pdf", "doc_2.pdf", "_"},
    };
    for (const layout &l : layouts) {
        SCOPED_TRACE(l.what);
        SetUp();
        jobRef job = addJob();
        job->updateBefore = l.update;
        if (*l.symbol) {
            job->matchType = jobObject::matchSymbol;
            job->matchSymbolValue = QString::fromUtf8(l.symbol);
        }
        const QString oldName = QString::fromUtf8(l.oldName), newName = QString::fromUtf8(l.newName);
        put(QStringLiteral("W/旧版/") + oldName, "old version");
        put(QStringLiteral("W/新版/") + newName, "new version");
        const bool unwritable = false;
        passWithLogFileTaking(unwritable);
        pass();
        const QString entry = QStringLiteral("[") + QFileInfo(newName).completeBaseName() + QStringLiteral("] 検版完了");
        ASSERT_EQ(logMessages().count(entry), 1) << logMessages().join(u'\n').toStdString();
        put(QStringLiteral("W/旧版/") + oldName, "operator's next old version");
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/") + oldName), "operator's next old version");
        if (l.update && oldName != newName) {
            EXPECT_EQ(read(QStringLiteral("W/旧版/") + newName), "new version");
        }
        EXPECT_EQ(logMessages().count(entry), 1) << logMessages().join(u'\n').toStdString();
        EXPECT_EQ(runner->engines.size(), 1u);
        EXPECT_FALSE(QFileInfo::exists(recordFile())) << "the record outlived the entry in the log's list";
        runner->engines.clear();
        made.reset();
        TearDown();
    }
}

// Killed after the old version was removed from "旧版" and before the record
// said the filing was done; the operator put the next old version there while
// the server was down. A record of this version names the old file, so the
// restart sees the operator's file is another; a record of an earlier version
// names none, so it leaves the file and says so.
TEST_F(filingRecovery, aRestartAfterTheFilingKeepsTheFileThatCameUnderTheOldName)
{
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "a record of an earlier version" : "a record with the old file's identity");
        SetUp();
        jobRef job = filingJob();
        job->updateBefore = false;
        const runFiling::filingNames names = killedFiling(job);
        bothStockCopies(names);
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("W/旧版/doc.pdf"))));
        if (earlierVersion) {
            QFile file(recordFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            record.remove(QStringLiteral("oldFile"));
            record.remove(QStringLiteral("filed"));
            record.insert(QStringLiteral("version"), 1);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QJsonDocument(record).toJson());
        }
        put(QStringLiteral("W/旧版/doc.pdf"), "operator's next old version");
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "operator's next old version");
        EXPECT_EQ(inspectedEntries(), 1) << logMessages().join(u'\n').toStdString();
        EXPECT_EQ(logMessages().count(watchMessages::aboutFile(QStringLiteral("doc.pdf"), watchMessages::oldFileKept)),
                  earlierVersion ? 1 : 0)
            << logMessages().join(u'\n').toStdString();
        EXPECT_TRUE(runner->engines.empty()) << "the pair was inspected again";
        EXPECT_EQ(filesBelow(QStringLiteral("stock")).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(recordFile()));
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "operator's next old version");
        EXPECT_EQ(inspectedEntries(), 1);
        made.reset();
        TearDown();
    }
}

} // namespace
