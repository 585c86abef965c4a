// The server program killed inside the steps after the last page of a pair (a
// stock copy, the move into "旧版", the log file's open), then started again:
// the pair ends filed whole with one entry in the log file, and no hidden file
// is left. A preloaded library makes the chosen call wait, so that the kill
// lands inside that step every time; the server runs on an X display of its
// own, where a real click on "監視" starts watching at once.
#include "app/filingServer.h"
#include "app/serverHome.h"
#include "app/sshfsExport.h"
#include "automation/watchMessages.h"
#include "engine/tiffFixture.h"
#include "support/xDesktop.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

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
    for (const char *name : {"LD_PRELOAD", "STALL_TEST_CALL", "STALL_TEST_PATTERN", "STALL_TEST_SKIP", "STALL_TEST_MARKER",
                             "STALL_TEST_RELEASE", "STALL_TEST_NODATE"})
        qunsetenv(name);
}

void stallAfter(int calls)
{
    qputenv("STALL_TEST_SKIP", QByteArray::number(calls));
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

// A server test of a table of cases whose preload settings end with the case.
template <class Case>
class stalledServer : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { stallNowhere(); }
};

class serverFilingKill : public stalledServer<killCase> {};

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

class serverLaterOldVersion : public stalledServer<laterCase> {};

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

struct statOf {
    dev_t device = 0;
    ino_t inode = 0;
};

statOf statusOf(const QString &path)
{
    struct stat status {};
    statOf seen;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        seen = {status.st_dev, status.st_ino};
    return seen;
}

// The two layouts of a filing whose old file goes after the new file is filed.
struct layoutCase {
    const char *what;
    bool update;          // the new version moved into "旧版"
    const char *oldName, *newName;
};

void PrintTo(const layoutCase &c, std::ostream *out)
{
    *out << c.what;
}

const layoutCase removalLayouts[] = {
    {"oneNameNotMoved", false, "doc.pdf", "doc.pdf"},
    {"namesDifferMoved", true, "doc_1.pdf", "doc_2.pdf"},
};

// A job on `watch` of the layout, the old version dated back in "旧版" and the
// new one in "新版": the new version's bytes.
QByteArray layPair(const serverHome &home, const configRef &config, const QString &watch, const layoutCase &c)
{
    EXPECT_TRUE(home.writeSettings({pairingJob(home, watch, c.update)}, config));
    EXPECT_TRUE(writeDatedBack(watch + QStringLiteral("/旧版/") + QString::fromUtf8(c.oldName), document("")));
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    EXPECT_TRUE(writeAll(watch + QStringLiteral("/新版/") + QString::fromUtf8(c.newName), changed));
    return changed;
}

class serverRemountedShare : public stalledServer<layoutCase> {};

// The server killed as it removes the inspected old file, the watch folder on
// a share; the machine comes back and mounts the share again, which gives
// every file another device and file number. The restart still knows the old
// file by its size and date: it goes, the pair is logged once, and the next
// version is paired with the one just filed.
TEST_P(serverRemountedShare, theFilingResumedRemovesTheInspectedOldFile)
{
    const layoutCase &c = GetParam();
    const QString oldName = QString::fromUtf8(c.oldName), newName = QString::fromUtf8(c.newName);
    sharedWatchFolder shared;
    if (!shared.served.skipReason().isEmpty())
        GTEST_SKIP() << shared.served.skipReason().toStdString();
    ASSERT_TRUE(shared.served.failure().isEmpty()) << shared.served.failure().toStdString();
    sshfsExport &share = shared.served.share();
    const QString &mountPoint = shared.served.mountPoint();
    const QString marker = shared.file(QStringLiteral("stalled"));
    stallAt(QStringLiteral("unlink"), QStringLiteral("*/mnt/W/旧版/") + oldName, marker);
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    const QByteArray changed = layPair(home, config, shared.served.watch(), c);
    const QString oldFile = mountPoint + QStringLiteral("/W/旧版/") + oldName;

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_NO_FATAL_FAILURE(killWhereStalled(d, marker));
    const statOf before = statusOf(oldFile);
    ASSERT_NE(before.device, dev_t(0)) << "the old file was removed before the kill";
    const QString unmounted = share.unmount(mountPoint);
    ASSERT_TRUE(unmounted.isEmpty()) << unmounted.toStdString();
    // Mounted first as the machine comes back, another share (or a second
    // server's mount of this one) takes the device number the share had. The
    // system hands out the lowest number free, and other tests' mounts come
    // and go meanwhile: one more is mounted until the share's number is taken.
    for (int n = 0; n < 16; ++n) {
        const QString other = share.mount(shared.file(QStringLiteral("other%1").arg(n)));
        ASSERT_TRUE(other.isEmpty()) << other.toStdString();
        const QString again = share.mount(mountPoint);
        ASSERT_TRUE(again.isEmpty()) << again.toStdString();
        if (statusOf(oldFile).device != before.device)
            break;
        const QString off = share.unmount(mountPoint);
        ASSERT_TRUE(off.isEmpty()) << off.toStdString();
    }
    ASSERT_NE(statusOf(oldFile).device, before.device) << "the share mounted again kept its device number";

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    const QString oldFolder = mountPoint + QStringLiteral("/W/旧版");
    const QStringList filed = c.update ? QStringList{newName} : QStringList{};
    const QString inspected = QStringLiteral("週刊誌 [") + QFileInfo(newName).completeBaseName() + QStringLiteral("] 検版完了");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return filesBelow(oldFolder) == filed && loggedEntries(home, config).contains(inspected); }, 60000))
        << "old versions: " << filesBelow(oldFolder).join(u' ').toStdString() << "\nlog: "
        << loggedEntries(home, config).join(u'\n').toStdString();
    if (c.update) {
        // The next version finds the one just filed, the only old version left.
        const QByteArray next = document(" 1 0 0 0 k 20 20 20 20 re f");
        ASSERT_TRUE(writeAll(mountPoint + QStringLiteral("/W/新版/doc_3.pdf"), next));
        EXPECT_TRUE(QTest::qWaitFor([&] { return filesBelow(oldFolder) == QStringList{"doc_3.pdf"}; }, 60000))
            << "old versions: " << filesBelow(oldFolder).join(u' ').toStdString();
        EXPECT_EQ(readAll(oldFolder + QStringLiteral("/doc_3.pdf")), next);
    }
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    const QStringList entries = loggedEntries(home, config);
    EXPECT_EQ(entries.count(inspected), 1) << entries.join(u'\n').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("error")).join(u'\n').toStdString(), "");
    EXPECT_TRUE(filesIn(mountPoint + QStringLiteral("/W/新版")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(mountPoint + QStringLiteral("/W/エラー")));
}

INSTANTIATE_TEST_SUITE_P(killed, serverRemountedShare, ::testing::ValuesIn(removalLayouts),
                         [](const ::testing::TestParamInfo<layoutCase> &info) { return std::string(info.param.what); });


// The old file, of the operator's next version put under its name during the
// pair, is kept whole: the filing removes only the file inspected and says so
// in red, the pair logged once; a replace that would overwrite it is taken
// back, the new version going to "エラー", the red entry before its error.
void expectTheOperatorsFileKept(desktop &d, const serverHome &home, const configRef &config, const QString &watch,
                                const layoutCase &layout, const QByteArray &operators, const QByteArray &changed)
{
    const QString oldName = QString::fromUtf8(layout.oldName), newName = QString::fromUtf8(layout.newName);
    const bool filed = !layout.update || oldName != newName;
    const QString base = QFileInfo(newName).completeBaseName();
    const QString inspected = QStringLiteral("週刊誌 [") + base + QStringLiteral("] 検版完了");
    const auto ended = [&] {
        const QStringList entries = loggedEntries(home, config);
        return filed ? entries.contains(inspected) : !entries.filter(QStringLiteral("error 週刊誌 [") + base).isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(ended, 60000)) << loggedEntries(home, config).join(u'\n').toStdString();
    // A further pass changes nothing.
    QTest::qWait(9000);
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    EXPECT_EQ(readAll(watch + QStringLiteral("/旧版/") + oldName), operators) << "the operator's file was not kept whole";
    const QStringList entries = loggedEntries(home, config);
    SCOPED_TRACE(entries.join(u'\n').toStdString());
    const QStringList errors = entries.filter(QStringLiteral("error"));
    if (filed) {
        EXPECT_EQ(entries.count(inspected), 1);
        const QString kept = QStringLiteral("error 週刊誌 [") + oldName + QStringLiteral("] ") +
                             (layout.update ? watchMessages::oldFileOtherBeside(newName) : watchMessages::oldFileOther);
        EXPECT_EQ(errors, QStringList{kept});
        if (layout.update) {
            EXPECT_EQ(readAll(watch + QStringLiteral("/旧版/") + newName), changed);
        }
    } else {
        // Why the new version is in "エラー", and its error.
        EXPECT_EQ(entries.filter(QStringLiteral("検版完了")).size(), 0);
        ASSERT_EQ(errors.size(), 2);
        EXPECT_EQ(errors[0], QStringLiteral("error 週刊誌 [") + oldName + QStringLiteral("] ") + watchMessages::oldFileOther);
        EXPECT_TRUE(errors[1].startsWith(QStringLiteral("error 週刊誌 [") + base + QStringLiteral("] "))) << errors[1].toStdString();
        EXPECT_EQ(readAll(watch + QStringLiteral("/エラー/") + newName), changed);
    }
    EXPECT_EQ(filesBelow(watch + QStringLiteral("/旧版")).size(), filed && layout.update ? 2 : 1)
        << filesBelow(watch + QStringLiteral("/旧版")).join(u' ').toStdString();
    EXPECT_TRUE(filesIn(watch + QStringLiteral("/新版")).isEmpty());
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{base + QStringLiteral(".tif")});
    EXPECT_TRUE(filesBelow(watch + QStringLiteral("/._TEMP")).filter(QStringLiteral(".filing")).isEmpty());
}

// An uncompressed RGB picture, white with a black square at `left`: pictures
// of one size are files of one size whatever their pixels.
QByteArray uncompressedPicture(const QString &folder, uint32_t left)
{
    tiffFixture picture;
    picture.width = 160;
    picture.height = 120;
    picture.xResolution = 72;
    picture.uncompressed = true;
    picture.rowsPerStrip = picture.height;
    picture.data.assign(picture.rowBytes() * picture.height, 0xff);
    for (uint32_t y = 40; y < 80; ++y)
        for (uint32_t x = left; x < left + 40; ++x)
            for (int sample = 0; sample < 3; ++sample)
                picture.data[y * picture.rowBytes() + x * 3 + sample] = 0;
    const QString file = QDir(folder).filePath(QStringLiteral("picture.tif"));
    QFile::remove(file);
    return picture.write(file) ? readAll(file) : QByteArray();
}

// The operator puts the next old version into "旧版" under the old file's name
// while the server saves the result of the pair, long after the old file was
// copied for the inspection. The filing removes only the file inspected: the
// operator's file stays whole, told of in red, and the pair is logged once; a
// replace that would overwrite it is taken back, the new version going to
// "エラー" with its error.
struct duringSaveCase {
    layoutCase layout;
    bool alike = false;   // the operator's file of the old one's size and date, with other bytes
    bool pictures = false;   // uncompressed TIFFs of one size, the operator's of other pixels
    bool onShare = false;    // the watch folder on sshfs
};

std::string nameOf(const duringSaveCase &c)
{
    return std::string(c.layout.what) + (c.alike ? "OfTheOldOnesSizeAndDate" : "") +
           (c.pictures ? "UncompressedPictures" : "") + (c.onShare ? "OnSshfs" : "");
}

void PrintTo(const duringSaveCase &c, std::ostream *out)
{
    *out << nameOf(c);
}

class serverOldVersionDuringSave : public stalledServer<duringSaveCase> {};

TEST_P(serverOldVersionDuringSave, isKeptWholeAndThePairLoggedOnce)
{
    const duringSaveCase &c = GetParam();
    const QString oldName = QString::fromUtf8(c.layout.oldName), newName = QString::fromUtf8(c.layout.newName);
    // Served only for the rows on a share: serving starts an sshd.
    std::optional<sharedWatchFolder> shared;
    if (c.onShare) {
        shared.emplace();
        if (!shared->served.skipReason().isEmpty())
            GTEST_SKIP() << shared->served.skipReason().toStdString();
        ASSERT_TRUE(shared->served.failure().isEmpty()) << shared->served.failure().toStdString();
    }
    QTemporaryDir markers;
    const QString marker = QDir(markers.path()).filePath(QStringLiteral("stalled"));
    const QString release = QDir(markers.path()).filePath(QStringLiteral("release"));
    stallAt(QStringLiteral("open"), QStringLiteral("*/save/.brenk-*.part"), marker);
    qputenv("STALL_TEST_RELEASE", QFile::encodeName(release));
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const QString watch = c.onShare ? shared->served.watch() : home.path(QStringLiteral("W"));
    const configRef config = watchingByHand();
    ASSERT_TRUE(home.writeSettings({pairingJob(home, watch, c.layout.update)}, config));
    const QString laterOld = watch + QStringLiteral("/旧版/") + oldName;
    const QByteArray inspectedOld = c.pictures ? uncompressedPicture(markers.path(), 20)
                                    : c.alike  ? document(" 0 0 1 0 k 30 30 10 10 re f")
                                               : document("");
    const QByteArray operators =
        c.pictures ? uncompressedPicture(markers.path(), 60) : document(" 0 1 0 0 k 30 30 10 10 re f");
    ASSERT_EQ(inspectedOld.size() == operators.size(), c.alike);
    ASSERT_TRUE(writeDatedBack(laterOld, inspectedOld));
    const QString stamp = home.path(QStringLiteral("stamp"));
    ASSERT_TRUE(writeAll(stamp, QByteArray()) && datedAs(stamp, laterOld));
    const QByteArray changed =
        c.pictures ? uncompressedPicture(markers.path(), 100) : document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeAll(watch + QStringLiteral("/新版/") + newName, changed));

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 60000))
        << "the server never saved:\n" << d.serverSaid().toStdString();
    ASSERT_TRUE(writeAll(laterOld, operators));
    if (c.alike) {
        ASSERT_TRUE(datedAs(laterOld, stamp));
        ASSERT_TRUE(QFileInfo(laterOld).lastModified() == QFileInfo(stamp).lastModified());
    }
    ASSERT_TRUE(writeAll(release, "go"));
    expectTheOperatorsFileKept(d, home, config, watch, c.layout, operators, changed);
}

const layoutCase oneNameMoved = {"oneNameMoved", true, "doc.pdf", "doc.pdf"};
const layoutCase oneNameMovedPictures = {"oneNameMoved", true, "doc.tif", "doc.tif"};

const duringSaveCase duringSaveCases[] = {
    {removalLayouts[0]},
    {removalLayouts[1]},
    {oneNameMoved},
    {removalLayouts[0], true},
    {removalLayouts[1], true},
    {oneNameMoved, true},
    {oneNameMovedPictures, true, true},
    {oneNameMovedPictures, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(saving, serverOldVersionDuringSave, ::testing::ValuesIn(duringSaveCases),
                         [](const ::testing::TestParamInfo<duringSaveCase> &info) { return nameOf(info.param); });


// The three layouts of a filing that removes or replaces the old file.
const layoutCase everyLayout[] = {removalLayouts[0], removalLayouts[1], oneNameMoved};

// A server test on a watch folder on sshfs whose chosen call is the filing's
// open of the old file for reading: the first such open is the inspection's
// copy, the second the filing's.
class filingReadsOnAShare : public stalledServer<layoutCase> {
protected:
    void SetUp() override
    {
        if (!shared.served.skipReason().isEmpty())
            GTEST_SKIP() << shared.served.skipReason().toStdString();
        ASSERT_TRUE(shared.served.failure().isEmpty()) << shared.served.failure().toStdString();
        stallAt(QStringLiteral("read"), QStringLiteral("*/mnt/W/旧版/") + QString::fromUtf8(GetParam().oldName), marker);
        stallAfter(1);
    }

    sharedWatchFolder shared;
    const QString marker = shared.file(QStringLiteral("chosen"));
};

// On sshfs the filing reads the old file and its inspected copy to tell the
// old file from another. The operator's next old version, written under a
// name of its own, is renamed over the old name once the filing has opened
// the old file: what the filing read is no longer under the name, so it is
// kept whole and told of, and a replace is refused.
class serverOldFileSwappedWhileRead : public filingReadsOnAShare {};

TEST_P(serverOldFileSwappedWhileRead, theOperatorsFileIsKeptWhole)
{
    const layoutCase &c = GetParam();
    const QString release = shared.file(QStringLiteral("release"));
    qputenv("STALL_TEST_RELEASE", QFile::encodeName(release));
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    const QByteArray changed = layPair(home, config, shared.served.watch(), c);
    const QString oldFile = shared.served.watch() + QStringLiteral("/旧版/") + QString::fromUtf8(c.oldName);

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 60000))
        << "the filing never read the old file:\n" << d.serverSaid().toStdString();
    const QByteArray operators = document(" 0 1 0 0 k 30 30 10 10 re f");
    const QString temporary = shared.served.mountPoint() + QStringLiteral("/next.pdf");
    ASSERT_TRUE(writeAll(temporary, operators));
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(oldFile).constData()), 0);
    ASSERT_TRUE(writeAll(release, "go"));
    expectTheOperatorsFileKept(d, home, config, shared.served.watch(), c, operators, changed);
}

INSTANTIATE_TEST_SUITE_P(reading, serverOldFileSwappedWhileRead, ::testing::ValuesIn(everyLayout),
                         [](const ::testing::TestParamInfo<layoutCase> &info) { return std::string(info.param.what); });

// On sshfs the filing's first open of the old file fails with EIO, as on a
// share's passing fault. A failed read proves nothing: no entry calls the file
// another, and the file read and confirmed on the next try is removed or
// replaced as the job says.
class serverOldFileReadFailsOnce : public filingReadsOnAShare {};

TEST_P(serverOldFileReadFailsOnce, theOldFileIsConfirmedOnTheNextTryAndFiled)
{
    const layoutCase &c = GetParam();
    const QString newName = QString::fromUtf8(c.newName);
    qputenv("STALL_TEST_FAIL", QByteArray::number(EIO));
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    const QByteArray changed = layPair(home, config, shared.served.watch(), c);
    const QString oldFolder = shared.served.watch() + QStringLiteral("/旧版");

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString inspected = QStringLiteral("週刊誌 [") + QFileInfo(newName).completeBaseName() + QStringLiteral("] 検版完了");
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedEntries(home, config).contains(inspected); }, 60000))
        << loggedEntries(home, config).join(u'\n').toStdString();
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    EXPECT_TRUE(QFileInfo::exists(marker)) << "the filing's open of the old file never failed";
    const QStringList entries = loggedEntries(home, config);
    EXPECT_EQ(entries.count(inspected), 1) << entries.join(u'\n').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("error")).join(u'\n').toStdString(), "");
    EXPECT_EQ(filesBelow(oldFolder), c.update ? QStringList{newName} : QStringList{})
        << filesBelow(oldFolder).join(u' ').toStdString();
    if (c.update) {
        EXPECT_EQ(readAll(oldFolder + u'/' + newName), changed);
    }
    EXPECT_FALSE(QFileInfo::exists(shared.served.watch() + QStringLiteral("/エラー")));
}

const layoutCase removalAndReplace[] = {removalLayouts[0], oneNameMoved};

INSTANTIATE_TEST_SUITE_P(reading, serverOldFileReadFailsOnce, ::testing::ValuesIn(removalAndReplace),
                         [](const ::testing::TestParamInfo<layoutCase> &info) { return std::string(info.param.what); });

// On a local disk the file number and change time taken as the inspection
// copied the old file tell it at the filing: over the whole pass the old file
// in "旧版" is read once, by the inspection's copy, and never again.
class serverOldFileReads : public stalledServer<layoutCase> {};

TEST_P(serverOldFileReads, atMostAQuarterMoreThanItsSizeOverAPass)
{
    const layoutCase &c = GetParam();
    const QString oldName = QString::fromUtf8(c.oldName), newName = QString::fromUtf8(c.newName);
    QTemporaryDir markers;
    const QString counted = QDir(markers.path()).filePath(QStringLiteral("reads"));
    qputenv("LD_PRELOAD", QByteArray(STALL_PRELOAD));
    qputenv("STALL_TEST_COUNT", QFile::encodeName(QStringLiteral("*/W/旧版/") + oldName));
    qputenv("STALL_TEST_COUNT_FILE", QFile::encodeName(counted));
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    ASSERT_TRUE(home.writeSettings({pairingJob(home, home.path(QStringLiteral("W")), c.update)}, config));
    const QByteArray original = document("", 3);
    ASSERT_TRUE(writeDatedBack(home.path(QStringLiteral("W/旧版/") + oldName), original));
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/") + newName), document(" 1 0 0 0 k 70 50 20 20 re f", 3)));

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString inspected = QStringLiteral("週刊誌 [") + QFileInfo(newName).completeBaseName() + QStringLiteral("] 検版完了");
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedEntries(home, config).contains(inspected); }, 60000))
        << loggedEntries(home, config).join(u'\n').toStdString();
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    EXPECT_EQ(loggedEntries(home, config).filter(QStringLiteral("error")).join(u'\n').toStdString(), "");
    const QList<QByteArray> figures = readAll(counted).simplified().split(' ');
    ASSERT_EQ(figures.size(), 2) << "nothing of the old file was read";
    const qint64 opens = figures[0].toLongLong(), bytes = figures[1].toLongLong();
    RecordProperty("opens", int(opens));
    RecordProperty("bytesRead", int(bytes));
    RecordProperty("size", int(original.size()));
    EXPECT_GE(bytes, original.size()) << "the inspection's copy was not counted";
    EXPECT_LE(bytes * 4, original.size() * 5) << bytes << " bytes read of a file of " << original.size() << " in "
                                              << opens << " opens";
}

INSTANTIATE_TEST_SUITE_P(localDisk, serverOldFileReads, ::testing::ValuesIn(everyLayout),
                         [](const ::testing::TestParamInfo<layoutCase> &info) { return std::string(info.param.what); });

// Where a server test's kill comes: the first call of a kind on a path below
// the test's home folder, after `skip` such calls.
struct killPoint {
    const char *what;
    const char *call, *pattern;
    int skip = 0;
};

void PrintTo(const killPoint &c, std::ostream *out)
{
    *out << c.what;
}

void stallAt(const killPoint &c, const QString &marker)
{
    stallAt(QString::fromUtf8(c.call), QStringLiteral("*") + QString::fromUtf8(c.pattern), marker);
    stallAfter(c.skip);
}

// Two versions of one size and date with other bytes, as uncompressed TIFFs of
// one page size are, the new one bearing the old one's date (both unpacked
// from one archive), one name and the move into "旧版". Killed inside the
// filing, the restart tells the old file from the new version by the bytes of
// the inspected copy: the filing is finished, logged once, with no red entry.
class serverVersionsOfOneSizeAndDate : public stalledServer<killPoint> {};

TEST_P(serverVersionsOfOneSizeAndDate, areFiledWholeAfterAKill)
{
    const killPoint &c = GetParam();
    QTemporaryDir markers;
    const QString marker = QDir(markers.path()).filePath(QStringLiteral("stalled"));
    stallAt(c, marker);
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    ASSERT_TRUE(home.writeSettings({pairingJob(home, home.path(QStringLiteral("W")), true)}, config));
    const QString oldFile = home.path(QStringLiteral("W/旧版/doc.pdf"));
    const QString newFile = home.path(QStringLiteral("W/新版/doc.pdf"));
    const QByteArray original = document(" 0 0 1 0 k 70 50 20 20 re f");
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_EQ(original.size(), changed.size());
    ASSERT_TRUE(writeDatedBack(oldFile, original));
    ASSERT_TRUE(writeAll(newFile, changed) && datedAs(newFile, oldFile));

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_NO_FATAL_FAILURE(killWhereStalled(d, marker));
    ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    const QString inspected = QStringLiteral("週刊誌 [doc] 検版完了");
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedEntries(home, config).contains(inspected); }, 60000))
        << loggedEntries(home, config).join(u'\n').toStdString();
    // A further pass changes nothing.
    QTest::qWait(9000);
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    const QStringList entries = loggedEntries(home, config);
    SCOPED_TRACE(entries.join(u'\n').toStdString());
    EXPECT_EQ(entries.count(inspected), 1);
    EXPECT_EQ(entries.filter(QStringLiteral("error")).join(u'\n').toStdString(), "");
    EXPECT_EQ(filesBelow(home.path(QStringLiteral("W/旧版"))), QStringList{"doc.pdf"});
    EXPECT_EQ(readAll(oldFile), changed) << "旧版 does not hold the new version";
    EXPECT_TRUE(filesIn(home.path(QStringLiteral("W/新版"))).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("W/エラー"))));
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{"doc.tif"}) << "the pair was inspected again";
    EXPECT_TRUE(filesBelow(home.path(QStringLiteral("W/._TEMP"))).filter(QStringLiteral(".filing")).isEmpty());
}

const killPoint alikeCases[] = {
    // The new version in place of the old one, killed as the record is marked done
    // (the record is put in place twice: before the filing, and marked filed after it).
    {"killedAsTheRecordIsMarkedFiled", "rename", "/W/._TEMP/*/.filing.part", 1},
    // Moved to its hidden name in "旧版", killed before it replaces the old version.
    {"killedBeforeTheReplace", "rename", "/W/旧版/.*.filing", 0},
};

INSTANTIATE_TEST_SUITE_P(killed, serverVersionsOfOneSizeAndDate, ::testing::ValuesIn(alikeCases),
                         [](const ::testing::TestParamInfo<killPoint> &info) { return std::string(info.param.what); });

// Stock copies on a share that keeps no date a program sets: each copy bears
// the time it was made. The server killed in the filing (before the new
// version moves into "旧版", or after it moved, as the old file goes) knows its
// own copies by their bytes at the restart: the filing ends finished, the
// pair logged once, two copies in the stock folder.
class serverUndatedStock : public stalledServer<killPoint> {};

TEST_P(serverUndatedStock, theFilingEndsFinishedAndLoggedOnce)
{
    const killPoint &c = GetParam();
    QTemporaryDir markers;
    const QString marker = QDir(markers.path()).filePath(QStringLiteral("stalled"));
    stallAt(c, marker);
    qputenv("STALL_TEST_NODATE", "*/stock/*");
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    const configRef config = watchingByHand();
    ASSERT_TRUE(home.writeSettings({pairingJob(home, home.path(QStringLiteral("W")), true, true)}, config));
    ASSERT_TRUE(writeDatedBack(home.path(QStringLiteral("W/旧版/doc_1.pdf")), document("")));
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeDatedBack(home.path(QStringLiteral("W/新版/doc_2.pdf")), changed));

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_NO_FATAL_FAILURE(killWhereStalled(d, marker));
    const QStringList stocked = filesBelow(home.path(QStringLiteral("stock")));
    ASSERT_EQ(stocked.size(), 2) << stocked.join(u' ').toStdString();
    // The copy of the old version, dated an hour back, bears the time it was made.
    ASSERT_LT(QFileInfo(home.path(QStringLiteral("stock/") + stocked[1])).lastModified().secsTo(QDateTime::currentDateTime()),
              600)
        << "the stock copy kept its input's date";

    ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    const QString inspected = QStringLiteral("週刊誌 [doc_2] 検版完了");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return filesBelow(home.path(QStringLiteral("W/旧版"))) == QStringList{"doc_2.pdf"} &&
                   loggedEntries(home, config).contains(inspected);
        },
        60000))
        << "old versions: " << filesBelow(home.path(QStringLiteral("W/旧版"))).join(u' ').toStdString()
        << "\nlog: " << loggedEntries(home, config).join(u'\n').toStdString();
    // A further pass changes nothing.
    QTest::qWait(9000);
    ASSERT_TRUE(d.endServer()) << d.serverSaid().toStdString();
    const QStringList entries = loggedEntries(home, config);
    EXPECT_EQ(entries.count(inspected), 1) << entries.join(u'\n').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("error")).join(u'\n').toStdString(), "");
    EXPECT_EQ(readAll(home.path(QStringLiteral("W/旧版/doc_2.pdf"))), changed);
    EXPECT_TRUE(filesIn(home.path(QStringLiteral("W/新版"))).isEmpty());
    EXPECT_EQ(filesBelow(home.path(QStringLiteral("stock"))), stocked) << "the pair was filed twice";
    EXPECT_EQ(readAll(home.path(QStringLiteral("stock/") + stocked[0])), changed);
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{"doc_2.tif"});
}

const killPoint undatedCases[] = {
    {"killedBeforeTheNewVersionMoved", "rename", "/W/._TEMP/*/新版/doc_2.pdf"},
    {"killedAsTheOldFileGoesAfterTheMove", "unlink", "/W/旧版/doc_1.pdf"},
};

INSTANTIATE_TEST_SUITE_P(killed, serverUndatedStock, ::testing::ValuesIn(undatedCases),
                         [](const ::testing::TestParamInfo<killPoint> &info) { return std::string(info.param.what); });

} // namespace
