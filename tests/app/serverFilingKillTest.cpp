// The server program killed inside the steps after the last page of a pair (a
// stock copy, the move into "旧版", the log file's open), then started again:
// the pair ends filed whole with one entry in the log file, and no hidden file
// is left. A preloaded library makes the chosen call wait, so that the kill
// lands inside that step every time; the server runs on an X display of its
// own, where a real click on "監視" starts watching at once.
#include "app/serverHome.h"
#include "automation/watchMessages.h"
#include "support/xDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString mainTitle = QStringLiteral("監視検版");

// The preload library's settings for the server started next.
void stallAt(const QString &call, const QString &pattern, const QString &marker)
{
    qputenv("LD_PRELOAD", QByteArray(STALL_PRELOAD));
    qputenv("STALL_TEST_CALL", call.toUtf8());
    qputenv("STALL_TEST_PATTERN", pattern.toUtf8());
    qputenv("STALL_TEST_MARKER", marker.toUtf8());
}

void stallNowhere()
{
    for (const char *name : {"LD_PRELOAD", "STALL_TEST_CALL", "STALL_TEST_PATTERN", "STALL_TEST_SKIP", "STALL_TEST_MARKER"})
        qunsetenv(name);
}

void stallAfter(int calls)
{
    qputenv("STALL_TEST_SKIP", QByteArray::number(calls));
}

// Every file below the folder, hidden ones too, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

struct killCase {
    const char *what;
    bool stock;
    const char *call;
    const char *pattern;   // below the test's home folder
    bool longestName = false;
};

void PrintTo(const killCase &c, std::ostream *out)
{
    *out << c.what;
}

// Starts the server and presses "監視" with a real click.
bool startWatching(desktop &d)
{
    if (!d.startServer())
        return false;
    const QString window = d.window(mainTitle);
    if (window.isEmpty())
        return false;
    // "監視": 150 x 40 at 205, 56 of the window's body, below the menu bar.
    d.click(window, 280, 100);
    return true;
}

// Waits until the server stalls at the chosen step, kills it there and waits for its end.
void killWhereStalled(desktop &d, const QString &marker)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 60000))
        << "the server never reached the chosen step:\n" << d.serverSaid().toStdString();
    const pid_t stalled = pid_t(readAll(marker).trimmed().toInt());
    ASSERT_GT(stalled, 0);
    ASSERT_EQ(::kill(stalled, SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.serverSaid().contains(QStringLiteral("(ended with")); }, 30000));
}

// The log file's entries, each as its error mark, job and message.
QStringList loggedEntries(const serverHome &home, const configRef &config)
{
    std::vector<logRef> logs;
    QStringList found;
    if (home.store().logInput(logs, config, QString()))
        for (const logRef &entry : logs)
            found << (entry->error ? "error " : "") + entry->job + " " + entry->message;
    return found;
}

class serverFilingKill : public ::testing::TestWithParam<killCase> {
protected:
    void TearDown() override { stallNowhere(); }
};

TEST_P(serverFilingKill, theRestartFilesThePairWholeAndLogsItOnce)
{
    const killCase &c = GetParam();
    // The longest name a file may have: 83 characters of three bytes, two of one and ".pdf".
    const QString stem = c.longestName ? QString(83, QChar(0x3042)) + QStringLiteral("ab") : QStringLiteral("doc");
    const QString name = stem + QStringLiteral(".pdf");
    QTemporaryDir markers;
    const QString marker = QDir(markers.path()).filePath(QStringLiteral("stalled"));
    // The display and xdotool are given the library too; only the server's calls match.
    stallAt(QString::fromUtf8(c.call), QStringLiteral("*") + QString::fromUtf8(c.pattern), marker);
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    jobRef job = home.watchJob();
    job->stockEnabled = c.stock;
    auto config = std::make_shared<configObject>();
    config->autoStart = false;
    config->logDate = 30;
    ASSERT_TRUE(home.writeSettings({job}, config));
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/旧版/") + name), document("")));
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/") + name), changed));

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_NO_FATAL_FAILURE(killWhereStalled(d, marker));
    // The kill came after the result was saved.
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{stem + QStringLiteral(".tif")});

    // Started again with the marker in place, the library lets every call through.
    ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    const auto entries = [&] { return loggedEntries(home, config); };
    const QString inspected = QStringLiteral("週刊誌 [") + stem + QStringLiteral("] 検版完了");
    const bool filed = QTest::qWaitFor(
        [&] {
            return readAll(home.path(QStringLiteral("W/旧版/") + name)) == changed && entries().contains(inspected);
        },
        60000);
    EXPECT_TRUE(filed) << "old versions: " << filesBelow(home.path(QStringLiteral("W/旧版"))).join(u' ').toStdString()
                       << "\nlog: " << entries().join(u'\n').toStdString();
    // A further pass changes nothing.
    QTest::qWait(9000);
    EXPECT_EQ(entries().count(inspected), 1) << entries().join(u'\n').toStdString();
    EXPECT_EQ(filesIn(home.path(QStringLiteral("W/新版"))).join(u' ').toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("W/エラー"))));
    EXPECT_EQ(filesBelow(home.path(QStringLiteral("W/旧版"))), QStringList{name})
        << "a hidden file stayed: " << filesBelow(home.path(QStringLiteral("W/旧版"))).join(u' ').toStdString();
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{stem + QStringLiteral(".tif")})
        << "the pair was inspected again: " << filesIn(home.path(QStringLiteral("save"))).join(u' ').toStdString();
    const QStringList stocked = filesBelow(home.path(QStringLiteral("stock")));
    if (c.stock) {
        ASSERT_EQ(stocked.size(), 2) << stocked.join(u' ').toStdString();
        EXPECT_TRUE(stocked[0].startsWith(stem + u'/') && stocked[0].endsWith(QStringLiteral("(1)新版.pdf")))
            << stocked[0].toStdString();
        EXPECT_TRUE(stocked[1].endsWith(QStringLiteral("(1)旧版.pdf"))) << stocked[1].toStdString();
        EXPECT_EQ(readAll(home.path(QStringLiteral("stock/") + stocked[0])), changed);
    } else {
        EXPECT_TRUE(stocked.isEmpty()) << stocked.join(u' ').toStdString();
    }
}

const killCase killCases[] = {
    // Moved to its hidden name in "旧版", killed before it replaces the old version.
    {"inTheMoveIntoTheOldFolder", false, "rename", "/W/旧版/.*.filing"},
    {"inTheMoveIntoTheOldFolderWithStockCopies", true, "rename", "/W/旧版/.*.filing"},
    {"inTheMoveIntoTheOldFolderOfANameOf255Bytes", true, "rename", "/W/旧版/.*.filing", true},
    // The old version's stock copy written under its hidden name, killed before it is named.
    {"inAStockCopy", true, "rename", "/stock/doc/.*.filing"},
    // Filed whole, killed as the log file is opened for the entry.
    {"inTheLogAppend", true, "open", "/data/brenkline/brenkline2_logs.plist"},
};

INSTANTIATE_TEST_SUITE_P(killed, serverFilingKill, ::testing::ValuesIn(killCases),
                         [](const ::testing::TestParamInfo<killCase> &info) { return std::string(info.param.what); });

// After the filing of a pair its record stays until the entry is logged: while
// the log file cannot be written, or when the server is killed before the
// record is dropped. The operator meanwhile puts the next old version into
// "旧版" under the old input's name; no later pass, nor the restart, deletes it,
// and the pair is logged once.
struct laterCase {
    const char *what;
    enum { logUnwritable, killedInTheLogOpen, killedAsTheRecordIsMarkedFiled } cut;
    bool update;            // the new version moved into "旧版"
    bool namesDiffer;       // paired by the symbol "_": doc_1.pdf with doc_2.pdf
};

void PrintTo(const laterCase &c, std::ostream *out)
{
    *out << c.what;
}

class serverLaterOldVersion : public ::testing::TestWithParam<laterCase> {
protected:
    void TearDown() override { stallNowhere(); }
};

TEST_P(serverLaterOldVersion, isKeptAndThePairLoggedOnce)
{
    const laterCase &c = GetParam();
    const QString oldName = c.namesDiffer ? QStringLiteral("doc_1.pdf") : QStringLiteral("doc.pdf");
    const QString newName = c.namesDiffer ? QStringLiteral("doc_2.pdf") : QStringLiteral("doc.pdf");
    const bool killed = c.cut != laterCase::logUnwritable;
    QTemporaryDir markers;
    const QString marker = QDir(markers.path()).filePath(QStringLiteral("stalled"));
    if (c.cut == laterCase::killedInTheLogOpen)
        stallAt(QStringLiteral("open"), QStringLiteral("*/data/brenkline/brenkline2_logs.plist"), marker);
    if (c.cut == laterCase::killedAsTheRecordIsMarkedFiled) {
        // The record is put in place twice: before the filing, and marked filed after it.
        stallAt(QStringLiteral("rename"), QStringLiteral("*/W/._TEMP/*/.filing.part"), marker);
        stallAfter(1);
    }
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    jobRef job = home.watchJob();
    job->stockEnabled = false;
    job->updateBefore = c.update;
    if (c.namesDiffer) {
        job->matchType = jobObject::matchSymbol;
        job->matchSymbolValue = QStringLiteral("_");
    }
    auto config = std::make_shared<configObject>();
    config->autoStart = false;
    config->logDate = 30;
    ASSERT_TRUE(home.writeSettings({job}, config));
    const QString logFile = QDir(home.dataFolder()).filePath(QString::fromLatin1(settingsIO::logFileName));
    // A folder in the log file's place: writes fail for root too.
    if (!killed) {
        ASSERT_TRUE(QDir().mkpath(logFile));
    }
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/旧版/") + oldName), document("")));
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/") + newName), changed));
    const QString laterOld = home.path(QStringLiteral("W/旧版/") + oldName);
    const QByteArray operators = "the operator's next old version";
    const QStringList saved = {QFileInfo(newName).completeBaseName() + QStringLiteral(".tif")};

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const auto filed = [&] {
        return filesIn(home.path(QStringLiteral("W/新版"))).isEmpty() &&
               filesIn(home.path(QStringLiteral("save"))) == saved &&
               (c.update ? readAll(home.path(QStringLiteral("W/旧版/") + newName)) == changed
                         : !QFileInfo::exists(laterOld));
    };
    if (killed) {
        ASSERT_NO_FATAL_FAILURE(killWhereStalled(d, marker));
        ASSERT_TRUE(filed()) << "old versions: " << filesBelow(home.path(QStringLiteral("W/旧版"))).join(u' ').toStdString();
        // Put there while the server is down.
        ASSERT_TRUE(writeAll(laterOld, operators));
        ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    } else {
        // Put there as soon as the pair is filed, before the next pass.
        ASSERT_TRUE(QTest::qWaitFor(filed, 60000))
            << "the pair was not filed:\n" << d.serverSaid().toStdString();
        ASSERT_TRUE(writeAll(laterOld, operators));
    }
    const QString inspected = QStringLiteral("週刊誌 [") + QFileInfo(newName).completeBaseName() + QStringLiteral("] 検版完了");
    if (killed) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return loggedEntries(home, config).contains(inspected); }, 60000))
            << loggedEntries(home, config).join(u'\n').toStdString();
    }
    // Passes after the record was found.
    QTest::qWait(9000);
    EXPECT_EQ(readAll(laterOld), operators) << "the operator's file was deleted";
    if (c.update && c.namesDiffer) {
        EXPECT_EQ(readAll(home.path(QStringLiteral("W/旧版/") + newName)), changed);
    }
    EXPECT_EQ(filesBelow(home.path(QStringLiteral("W/旧版"))).size(), c.update && c.namesDiffer ? 2 : 1)
        << filesBelow(home.path(QStringLiteral("W/旧版"))).join(u' ').toStdString();
    EXPECT_TRUE(filesBelow(home.path(QStringLiteral("W/._TEMP"))).filter(QStringLiteral(".filing")).isEmpty())
        << "the filing's record stayed: " << filesBelow(home.path(QStringLiteral("W/._TEMP"))).join(u' ').toStdString();
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), saved) << "the pair was inspected again";
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("W/エラー"))));
    if (!killed) {
        // The entry is in the window's list, which the server writes whole as it ends.
        ASSERT_TRUE(QDir(logFile).removeRecursively());
        ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    }
    const QStringList entries = loggedEntries(home, config);
    EXPECT_EQ(entries.count(inspected), 1) << entries.join(u'\n').toStdString();
    // Cut short before it was marked done, the filing is finished at the
    // restart: it finds a file under the old name that it did not inspect,
    // keeps it, and says so.
    QString kept;
    if (c.cut == laterCase::killedAsTheRecordIsMarkedFiled)
        kept = QStringLiteral("error 週刊誌 [") + oldName + QStringLiteral("] ") +
               (c.update && c.namesDiffer ? watchMessages::oldFileOtherBeside(newName) : watchMessages::oldFileOther);
    EXPECT_EQ(entries.filter(QStringLiteral("error")).join(u'\n').toStdString(), kept.toStdString());
}

const laterCase laterCases[] = {
    {"logUnwritableSameNameNotMoved", laterCase::logUnwritable, false, false},
    {"logUnwritableSameNameMoved", laterCase::logUnwritable, true, false},
    {"logUnwritableNamesDifferMoved", laterCase::logUnwritable, true, true},
    {"killedInTheLogOpenSameNameNotMoved", laterCase::killedInTheLogOpen, false, false},
    {"killedInTheLogOpenSameNameMoved", laterCase::killedInTheLogOpen, true, false},
    {"killedInTheLogOpenNamesDifferMoved", laterCase::killedInTheLogOpen, true, true},
    {"killedAsTheRecordIsMarkedFiledSameNameNotMoved", laterCase::killedAsTheRecordIsMarkedFiled, false, false},
    {"killedAsTheRecordIsMarkedFiledNamesDifferMoved", laterCase::killedAsTheRecordIsMarkedFiled, true, true},
};

INSTANTIATE_TEST_SUITE_P(filed, serverLaterOldVersion, ::testing::ValuesIn(laterCases),
                         [](const ::testing::TestParamInfo<laterCase> &info) { return std::string(info.param.what); });

} // namespace
