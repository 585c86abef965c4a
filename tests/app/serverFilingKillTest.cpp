// The server program killed inside the steps after the last page of a pair (a
// stock copy, the move into "旧版", the log file's open), then started again:
// the pair ends filed whole with one entry in the log file, and no hidden file
// is left. A preloaded library makes the chosen call wait, so that the kill
// lands inside that step every time; the server runs on an X display of its
// own, where a real click on "監視" starts watching at once.
#include "app/serverHome.h"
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
    for (const char *name : {"LD_PRELOAD", "STALL_TEST_CALL", "STALL_TEST_PATTERN", "STALL_TEST_MARKER"})
        qunsetenv(name);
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

class serverFilingKill : public ::testing::TestWithParam<killCase> {
protected:
    void TearDown() override { stallNowhere(); }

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, 60000))
        << "the server never reached the chosen step:\n" << d.serverSaid().toStdString();
    const pid_t stalled = pid_t(readAll(marker).trimmed().toInt());
    ASSERT_GT(stalled, 0);
    ASSERT_EQ(::kill(stalled, SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.serverSaid().contains(QStringLiteral("(ended with")); }, 30000));
    // The kill came after the result was saved.
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))), QStringList{stem + QStringLiteral(".tif")});

    // Started again with the marker in place, the library lets every call through.
    ASSERT_TRUE(startWatching(d)) << "the main window did not come up again:\n" << d.serverSaid().toStdString();
    const auto entries = [&] {
        std::vector<logRef> logs;
        QStringList found;
        if (home.store().logInput(logs, config, QString()))
            for (const logRef &entry : logs)
                found << (entry->error ? "error " : "") + entry->job + " " + entry->message;
        return found;
    };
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

} // namespace
