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

    // Rewrites the record as `change` makes it.
    void editRecord(const std::function<void(QJsonObject &)> &change) const
    {
        QFile file(recordFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        change(record);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(record).toJson());
    }

    // What a pass had done by the moment it was killed in filing doc.pdf with
    // stock copies into "旧版": the work copies in place, the names chosen and
    // recorded. The names are given back for the test to lay out the steps done.
    runFiling::filingNames killedFiling(const jobRef &job)
    {
        put(QStringLiteral("W/旧版/doc.pdf"), "old version", 3600);
        put(QStringLiteral("W/._TEMP/testmachine/旧版/doc.pdf"), "old version", 3600);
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

// An old file whose look gave no answer as it was copied is recorded so: a
// restart tells it by the bytes of its copy alone, as the filing would have.
TEST_F(filingRecovery, anOldFileWhoseLookGaveNoAnswerIsRecordedSo)
{
    runFiling::filingNames names = killedFiling(filingJob());
    names.oldFile = {};
    names.oldFile.is = runFiling::fileIdentity::state::unread;
    filingRecord record;
    ASSERT_EQ(filingRecord::read(machine(), record), filingRecord::found::whole);
    record.names.oldFile = names.oldFile;
    ASSERT_TRUE(record.write(machine()));
    filingRecord back;
    ASSERT_EQ(filingRecord::read(machine(), back), filingRecord::found::whole);
    EXPECT_EQ(back.names.oldFile.is, runFiling::fileIdentity::state::unread);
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
// names none. Either way the file stays, and the log says so.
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
            editRecord([](QJsonObject &record) {
                record.remove(QStringLiteral("oldFile"));
                record.remove(QStringLiteral("filed"));
                record.insert(QStringLiteral("version"), 1);
            });
        }
        put(QStringLiteral("W/旧版/doc.pdf"), "operator's next old version");
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "operator's next old version");
        EXPECT_EQ(inspectedEntries(), 1) << logMessages().join(u'\n').toStdString();
        // Kept, and told: the file there is not the one inspected, or cannot be told from it.
        const QString kept = earlierVersion ? watchMessages::oldFileKept : watchMessages::oldFileOther;
        EXPECT_EQ(logMessages().count(watchMessages::aboutFile(QStringLiteral("doc.pdf"), kept)), 1)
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

// Killed after the new version moved to its hidden name in "旧版", before it
// replaced the old file; the operator put the next old version there under
// that name while the server was down. The restart refuses the replace and
// says why, and the new version, back in "新版", is inspected against the
// operator's file.
TEST_F(filingRecovery, aReplaceRefusedAtTheRestartSaysWhyAndThePairIsInspectedAgain)
{
    jobRef job = filingJob();
    const runFiling::filingNames names = killedFiling(job);
    bothStockCopies(names);
    ASSERT_TRUE(QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), path(QStringLiteral("W/旧版/") + names.waiting)));
    put(QStringLiteral("W/旧版/doc.pdf"), "operator's next old version");
    pass();
    const QStringList entries = logMessages();
    EXPECT_EQ(entries.count(watchMessages::aboutFile(QStringLiteral("doc.pdf"), watchMessages::oldFileOther)), 1)
        << entries.join(u'\n').toStdString();
    EXPECT_EQ(runner->engines.size(), 1u) << "the pair taken back was not inspected again";
    ASSERT_FALSE(runner->engines.empty());
    EXPECT_EQ(read(runner->engines[0]->inputfiles.value(0)), "operator's next old version");
    EXPECT_EQ(inspectedEntries(), 1) << entries.join(u'\n').toStdString();
    EXPECT_EQ(filesBelow(QStringLiteral("W/旧版")), QStringList{"doc.pdf"});
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
}

// A filing cut short is finished, or taken back with the new version back in
// "新版", whatever the share did meanwhile: mounted again (the old file under
// another device and file number), keeping no date on the stock copies; one
// whose new version is nowhere is given up and told of, never called done.
TEST_F(filingRecovery, aResumedFilingEndsFinishedOrToldOfWhateverTheShareDid)
{
    struct row {
        const char *what;
        bool update;
        std::function<void(const runFiling::filingNames &)> done;   // what the filing had done, and the share since
        bool finished;   // false: given up, told of
        bool stockElsewhere = false;   // the job's stock folder is another by the restart
    };
    const row rows[] = {
        {"killed before the old file's removal, the share mounted again", false,
         [this](const runFiling::filingNames &names) {
             bothStockCopies(names);
             const QString old = path(QStringLiteral("W/旧版/doc.pdf"));
             const QDateTime modified = QFileInfo(old).lastModified();
             ASSERT_TRUE(QFile::remove(old));
             put(QStringLiteral("W/旧版/doc.pdf"), "old version");
             QFile file(old);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
             // The record names the old file's device and number on the mount before.
             editRecord([](QJsonObject &record) {
                 QJsonObject identity = record.value(QStringLiteral("oldFile")).toObject();
                 identity.insert(QStringLiteral("device"), QStringLiteral("41"));
                 identity.insert(QStringLiteral("inode"), QStringLiteral("4"));
                 record.insert(QStringLiteral("oldFile"), identity);
             });
         },
         true},
        {"killed after the replace, the stock copies bearing the time they were made", true,
         [this](const runFiling::filingNames &names) {
             bothStockCopies(names);
             for (const QString &copy : names.stockCopies) {
                 QFile file(QDir(names.stockFolder).filePath(copy));
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
             }
             QFile::remove(path(QStringLiteral("W/旧版/doc.pdf")));
             QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), path(QStringLiteral("W/旧版/doc.pdf")));
         },
         true},
        {"killed after the replace, the job's stock folder another by the restart", true,
         [this](const runFiling::filingNames &names) {
             bothStockCopies(names);
             QFile::remove(path(QStringLiteral("W/旧版/doc.pdf")));
             QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), path(QStringLiteral("W/旧版/doc.pdf")));
         },
         true, true},
        {"killed after the replace, the new version of the old one's size and date", true,
         [this](const runFiling::filingNames &names) {
             bothStockCopies(names);
             const QString old = path(QStringLiteral("W/旧版/doc.pdf"));
             const QDateTime modified = QFileInfo(old).lastModified();
             ASSERT_EQ(QFileInfo(old).size(), QFileInfo(workFolder(QStringLiteral("新版/doc.pdf"))).size());
             ASSERT_TRUE(QFile::remove(old));
             ASSERT_TRUE(QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), old));
             QFile file(old);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
         },
         true},
        {"the new version gone from the work folder before it moved", true,
         [this](const runFiling::filingNames &names) {
             bothStockCopies(names);
             QFile::remove(workFolder(QStringLiteral("新版/doc.pdf")));
         },
         false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        jobRef job = filingJob();
        job->updateBefore = r.update;
        r.done(killedFiling(job));
        if (r.stockElsewhere) {
            job->stockPath = path(QStringLiteral("elsewhere"));
            QDir().mkpath(job->stockPath);
        }
        pass();
        EXPECT_TRUE(runner->engines.empty()) << "the pair was inspected again";
        EXPECT_EQ(inspectedEntries(), r.finished ? 1 : 0) << logMessages().join(u'\n').toStdString();
        const QStringList errors = logMessages().filter(QStringLiteral("[doc"));
        if (r.finished) {
            EXPECT_EQ(filesBelow(QStringLiteral("W/旧版")), r.update ? QStringList{"doc.pdf"} : QStringList{})
                << "the inspected old file was kept";
            if (r.update) {
                EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
            }
            EXPECT_EQ(errors, QStringList{inspected});
        } else {
            EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "old version") << "the old file was taken for the new one";
            EXPECT_EQ(errors, QStringList{watchMessages::aboutFile(QStringLiteral("doc.pdf"),
                                                                   watchMessages::filingNewFileLost)});
        }
        EXPECT_EQ(filesBelow(QStringLiteral("stock")).size(), 2);
        EXPECT_FALSE(QFileInfo::exists(recordFile()));
        made.reset();
        TearDown();
    }
}

// Killed after the new version, of the old one's size and date, replaced the
// old file, on a share whose file numbers do not last (sshfs): only the bytes
// of the inspected copy can tell which of the two is under the old name, and
// at the restart that copy cannot be read. The filing is neither finished nor
// given up: the folder is held, told once, nothing moves, and once the copy
// reads again the next pass finishes the filing.
TEST_F(filingRecovery, aRestartThatCannotReadWhichVersionIsUnderTheOldNameHoldsTheFolder)
{
    jobRef job = filingJob();
    const runFiling::filingNames names = killedFiling(job);
    bothStockCopies(names);
    const QString old = path(QStringLiteral("W/旧版/doc.pdf"));
    const QDateTime modified = QFileInfo(old).lastModified();
    ASSERT_TRUE(QFile::remove(old));
    ASSERT_TRUE(QFile::rename(workFolder(QStringLiteral("新版/doc.pdf")), old));
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    editRecord([](QJsonObject &record) {
        QJsonObject identity = record.value(QStringLiteral("oldFile")).toObject();
        identity.insert(QStringLiteral("numbered"), false);
        record.insert(QStringLiteral("oldFile"), identity);
    });
    // The copy cannot be opened: a link in its place, which the filing never reads through.
    const QString copy = workFolder(QStringLiteral("旧版/doc.pdf"));
    ASSERT_TRUE(QFile::rename(copy, copy + QStringLiteral(".aside")));
    ASSERT_TRUE(QFile::link(copy + QStringLiteral(".aside"), copy));
    const QString held = QStringLiteral("中断されたファイリングを完了も取り消しも出来ないため、この監視フォルダを処理しません");
    for (int passes = 0; passes < 2; ++passes) {
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
        EXPECT_EQ(logMessages().filter(held).size(), 1) << logMessages().join(u'\n').toStdString();
        EXPECT_EQ(inspectedEntries(), 0);
        EXPECT_TRUE(QFileInfo::exists(recordFile()));
        EXPECT_TRUE(runner->engines.empty()) << "the pair was inspected again";
    }
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::rename(copy + QStringLiteral(".aside"), copy));
    pass();
    EXPECT_EQ(inspectedEntries(), 1) << logMessages().join(u'\n').toStdString();
    EXPECT_EQ(filesBelow(QStringLiteral("W/旧版")), QStringList{"doc.pdf"});
    EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
    EXPECT_EQ(filesBelow(QStringLiteral("stock")).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
    EXPECT_TRUE(runner->engines.empty());
}

// The operator puts the next old version into "旧版" under the old file's
// name while the pair is inspected. The filing removes only the file the
// inspection copied: the operator's file stays, told of in red, and a replace
// that would overwrite it is taken back, the new version going to "エラー".
TEST_F(filingRecovery, anOldVersionPutIntoTheOldFolderDuringTheInspectionIsKept)
{
    struct layout {
        const char *what;
        bool update;
        const char *oldName, *newName;
        bool filed;
    };
    const layout layouts[] = {
        {"one name, no move", false, "doc.pdf", "doc.pdf", true},
        {"names that differ, moved into 旧版", true, "doc_1.pdf", "doc_2.pdf", true},
        {"one name, moved into 旧版", true, "doc.pdf", "doc.pdf", false},
    };
    for (const layout &l : layouts) {
        SCOPED_TRACE(l.what);
        SetUp();
        jobRef job = addJob();
        job->updateBefore = l.update;
        job->matchType = jobObject::matchSymbol;
        job->matchSymbolValue = QStringLiteral("_");
        const QString oldName = QString::fromUtf8(l.oldName), newName = QString::fromUtf8(l.newName);
        put(QStringLiteral("W/旧版/") + oldName, "old version", 3600);
        put(QStringLiteral("W/新版/") + newName, "new version", 3600);
        inspectionScript script;
        script.duringRun = [&] { put(QStringLiteral("W/旧版/") + oldName, "operator's next old version"); };
        runner->scripts = {script};
        pass();
        EXPECT_EQ(read(QStringLiteral("W/旧版/") + oldName), "operator's next old version");
        const QString base = QFileInfo(newName).completeBaseName();
        const QStringList entries = logMessages();
        if (l.filed) {
            const QString kept = l.update ? watchMessages::oldFileOtherBeside(newName) : watchMessages::oldFileOther;
            EXPECT_EQ(entries, (QStringList{watchMessages::aboutFile(oldName, kept),
                                            QStringLiteral("[") + base + QStringLiteral("] 検版完了")}));
            EXPECT_EQ(filesIn(QStringLiteral("W/旧版")).size(), l.update ? 2 : 1);
        } else {
            // Why the new version is in "エラー", then its error.
            ASSERT_EQ(entries.size(), 2) << entries.join(u'\n').toStdString();
            EXPECT_EQ(entries[0], watchMessages::aboutFile(oldName, watchMessages::oldFileOther));
            EXPECT_TRUE(core()->logs.front()->error);
            EXPECT_TRUE(core()->logs.back()->error);
            EXPECT_EQ(read(QStringLiteral("W/エラー/") + newName), "new version");
        }
        EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(recordFile()));
        runner->engines.clear();
        made.reset();
        TearDown();
    }
}

// A filing that fails and cannot put the new version back (it waits in
// "旧版" under its hidden name) keeps its record: the next pass finishes it
// rather than leave a hidden file that nothing names.
TEST_F(filingRecovery, aFailedFilingThatCouldNotPutTheNewVersionBackIsFinishedByTheNextPass)
{
    jobRef job = addJob();
    job->updateBefore = true;
    putPair(QStringLiteral("doc.pdf"));
    inspectionScript script;
    script.filing = [](brenkObject &engine, const QString &watch) {
        runFiling filing;
        filing.job = engine.job;
        filing.oldInput = engine.inputfiles.value(0);
        filing.newInput = engine.inputfiles.value(1);
        filing.fileName = engine.fileName();
        filing.fileExtension = engine.fileExtension();
        filing.oldFileSeen = engine.oldFileSeen;
        EXPECT_TRUE(filing.chooseNames(watch));
        engine.beforeFiling(filing);
        // Moved to its hidden name, and neither put in place nor back.
        EXPECT_TRUE(QFile::rename(filing.newInput, QDir(watch).filePath(QStringLiteral("旧版/") + filing.names.waiting)));
        engine.error = 8;
        return false;
    };
    runner->scripts = {script};
    pass();
    EXPECT_TRUE(QFileInfo::exists(recordFile())) << "the record of a filing left half done was dropped";
    ASSERT_EQ(logMessages().size(), 1) << logMessages().join(u'\n').toStdString();
    EXPECT_TRUE(core()->logs.back()->error);
    pass();
    EXPECT_EQ(runner->engines.size(), 1u) << "the pair was inspected again";
    EXPECT_EQ(filesBelow(QStringLiteral("W/旧版")), QStringList{"doc.pdf"});
    EXPECT_EQ(read(QStringLiteral("W/旧版/doc.pdf")), "new version");
    EXPECT_EQ(inspectedEntries(), 1) << logMessages().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(recordFile()));
}

// The red entry for a file left under the old file's name says which it is:
// another file, or one that could not be read, with the reason, and names
// the new version filed beside it.
TEST(keptOldFileEntry, tellsWhyTheFileStayedAndWhatIsBesideIt)
{
    struct row {
        const char *what;
        runFiling::keptFile kept;
        const char *newName;
        bool update;
        QString entry;
    };
    const QString unread = QStringLiteral(
        "旧版フォルダの同じ名前のファイルが検版したものと同じか確かめられないため、削除せずに残しました（読み込めません：Input/output error）");
    const row rows[] = {
        {"none", runFiling::keptFile::none, "doc.pdf", false, QString()},
        {"another, one name", runFiling::keptFile::another, "doc.pdf", false,
         QStringLiteral("[doc.pdf] ") + watchMessages::oldFileOther},
        {"unread, one name, moved", runFiling::keptFile::unread, "doc.pdf", true, QStringLiteral("[doc.pdf] ") + unread},
        {"unread, names differ, moved", runFiling::keptFile::unread, "doc_2.pdf", true,
         QStringLiteral("[doc.pdf] ") + unread + QStringLiteral("。新版ファイル「doc_2.pdf」も旧版フォルダにあります")},
        {"unread, names differ, not moved", runFiling::keptFile::unread, "doc_2.pdf", false,
         QStringLiteral("[doc.pdf] ") + unread},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        runFiling filing;
        filing.job = std::make_shared<jobObject>();
        filing.job->updateBefore = r.update;
        filing.oldInput = QStringLiteral("/work/旧版/doc.pdf");
        filing.newInput = QStringLiteral("/work/新版/") + QString::fromUtf8(r.newName);
        filing.oldFileKept = r.kept;
        filing.keptReason = QStringLiteral("Input/output error");
        EXPECT_EQ(filingRecord::keptOldFileEntry(filing).toStdString(), r.entry.toStdString());
    }
}

} // namespace
