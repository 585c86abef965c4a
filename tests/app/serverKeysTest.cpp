// Keys pressed on the server's own windows as an operator presses them: the
// server runs on an X display of its own and xdotool sends real key events.
#include "app/serverHome.h"
#include "support/xDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString mainTitle = QStringLiteral("監視検版");
const QString monitorTitle = QStringLiteral("検版実行中");
const QString preferencesTitle = QStringLiteral("アプリケーション設定");

// The two watch buttons of the main window, in its own pixels.
constexpr int runX = 280, stopX = 442, buttonsY = 94;

configRef preferences(bool autoStart)
{
    auto config = std::make_shared<configObject>();
    config->autoStart = autoStart;
    config->logDate = 30;
    return config;
}

} // namespace

// The run monitor opens by itself while watching; a key pressed by someone
// passing by must not end the unattended inspection.
TEST(serverKeys, EscapeInTheRunMonitorOfAWatchedRunCancelsNothing)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    // Pages large enough at 300 dpi that the run lasts some seconds.
    jobRef job = home.watchJob();
    job->pdfResolution = 300;
    ASSERT_TRUE(home.writeSettings({job}, preferences(true)));
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/旧版/doc.pdf")), document("", 4, 595, 842)));
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f", 4, 595, 842);
    ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/doc.pdf")), changed));

    // The countdown of a minute, then the pass opens the monitor.
    const QString monitor = d.window(monitorTitle, 180000);
    ASSERT_FALSE(monitor.isEmpty()) << "no run monitor opened:\n" << d.serverSaid().toStdString();
    ASSERT_TRUE(d.giveKeys(monitor)) << "the run monitor did not take the keyboard";
    d.keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
    EXPECT_FALSE(d.shown(monitorTitle).isEmpty()) << "Escape closed the run monitor";

    // The new version is filed into 旧版 once the results are saved.
    const bool filed = QTest::qWaitFor(
        [&] { return readAll(home.path(QStringLiteral("W/旧版/doc.pdf"))) == changed; }, 180000);
    EXPECT_TRUE(filed) << "the new version was not filed:\n" << d.serverSaid().toStdString();
    EXPECT_TRUE(filesIn(home.path(QStringLiteral("W/新版"))).isEmpty());
    EXPECT_EQ(filesIn(home.path(QStringLiteral("save"))),
              (QStringList{"doc(1).tif", "doc(2).tif", "doc(3).tif", "doc(4).tif"}));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("W/エラー/doc.pdf")))) << "the pair went to エラー";
}

TEST(serverKeys, EscapeLeavesThePreferencesOpenAndTheirCancelClosesThem)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    ASSERT_TRUE(home.writeSettings({home.watchJob()}, preferences(false)));
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    ASSERT_TRUE(d.giveKeys(d.window(mainTitle)));
    d.keys({QStringLiteral("ctrl+m")});
    const QString window = d.window(preferencesTitle);
    ASSERT_FALSE(window.isEmpty()) << "Ctrl+M opened no preferences";
    ASSERT_TRUE(d.holdsKeys(window)) << "the preferences did not take the keyboard";

    for (const char *key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        d.keys({QString::fromLatin1(key)});
        QTest::qWait(500);
        EXPECT_FALSE(d.shown(preferencesTitle).isEmpty()) << "the key closed the preferences";
    }
    // The Cancel button, 135 x 34 at 545, 546.
    d.click(window, 612, 563);
    EXPECT_TRUE(d.gone(preferencesTitle)) << "Cancel left the preferences open";
}

// An operator stops a long batch with the mouse: the run monitor holds the
// main window while each pair is inspected, so the clicks on "停止" land in the
// pause after a pair, and the pass ends there. Nothing is lost: every pair is
// inspected and filed, or still in 新版.
TEST(serverKeys, clicksOnStopDuringABatchEndItWithinAPairOrTwo)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    ASSERT_TRUE(home.writeSettings({home.watchJob()}, preferences(false)));
    const int pairs = 30;
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    auto name = [](int n) { return QStringLiteral("doc%1.pdf").arg(n, 2, 10, QLatin1Char('0')); };
    for (int n = 1; n <= pairs; ++n) {
        ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/旧版/") + name(n)), document("")));
        ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/") + name(n)), changed));
    }
    // The new versions filed into 旧版, each after its result.
    auto filed = [&] {
        int count = 0;
        for (int n = 1; n <= pairs; ++n)
            count += readAll(home.path(QStringLiteral("W/旧版/") + name(n))) == changed;
        return count;
    };
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString main = d.window(mainTitle);
    d.click(main, runX, buttonsY);
    ASSERT_FALSE(d.window(monitorTitle, 60000).isEmpty()) << "watching did not start:\n" << d.serverSaid().toStdString();

    // Clicks a quarter of a second apart until the folder has been still for some seconds.
    const int beforeClicks = filed();
    d.xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), main,
           QString::number(stopX), QString::number(buttonsY)});
    QStringList waiting = filesIn(home.path(QStringLiteral("W/新版")));
    QElapsedTimer still, clicking;
    still.start();
    clicking.start();
    while (still.elapsed() < 4000 && clicking.elapsed() < 60000) {
        d.xdo({QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(250);
        if (const QStringList now = filesIn(home.path(QStringLiteral("W/新版"))); now != waiting) {
            waiting = now;
            still.restart();
        }
    }
    const int atStop = filed();
    // Two pass periods more: watching stays off.
    QTest::qWait(13000);
    SCOPED_TRACE(d.serverSaid().toStdString());
    EXPECT_EQ(filed(), atStop) << "watching went on after the stop";
    EXPECT_LE(atStop - beforeClicks, 2) << "the pass went on for more pairs after the clicks began";
    EXPECT_LT(atStop, pairs) << "the batch ran to its end through the clicks";
    const QStringList left = filesIn(home.path(QStringLiteral("W/新版")));
    EXPECT_EQ(atStop + int(left.size()), pairs) << "a pair was neither filed nor left in 新版";
    for (const QString &file : left)
        EXPECT_EQ(readAll(home.path(QStringLiteral("W/新版/") + file)), changed) << file.toStdString();
    EXPECT_EQ(int(filesIn(home.path(QStringLiteral("save"))).size()), atStop);
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("W/エラー"))));
}

// With no one at the screen the journal must say why outcomes are not kept and
// why a job is not watched: a log file that cannot be written is told once,
// however many outcomes miss it; a missing save folder at every pass.
TEST(serverKeys, anUnwritableLogFileAndAMissingSaveFolderAreToldOnStandardError)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    const serverHome home(d.homePath());
    jobRef unsaved = home.watchJob();
    unsaved->name = QStringLiteral("月刊誌");
    unsaved->saves[0]->savePath = QDir::toNativeSeparators(home.path(QStringLiteral("nowhere")));
    ASSERT_TRUE(home.writeSettings({home.watchJob(), unsaved}, preferences(false)));
    // A folder in the log file's place: writes fail for root too.
    const QString logFile = QDir(home.dataFolder()).filePath(QString::fromLatin1(settingsIO::logFileName));
    ASSERT_TRUE(QDir().mkpath(logFile));
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    for (const char *file : {"a.pdf", "b.pdf"}) {
        ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/旧版/")) + QLatin1String(file), document("")));
        ASSERT_TRUE(writeAll(home.path(QStringLiteral("W/新版/")) + QLatin1String(file), changed));
    }
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    d.click(d.window(mainTitle), runX, buttonsY);

    QString said;
    const QString saveFolder = QStringLiteral(" 月刊誌: 保存フォルダが見つかりませんでした");
    const bool told = QTest::qWaitFor(
        [&] {
            said += d.serverSaid();
            return said.count(saveFolder) >= 2 && filesIn(home.path(QStringLiteral("save"))).size() == 2;
        },
        60000);
    SCOPED_TRACE(said.toStdString());
    EXPECT_TRUE(told) << "two passes did not inspect both pairs and tell of the missing save folder";
    const QString unwritable =
        QStringLiteral("ログファイルに書き込めません（同じ名前のフォルダがあります）。処理結果がログファイルに記録されていません：") +
        logFile;
    EXPECT_EQ(said.count(unwritable), 1) << "the unwritable log file was not told once for two outcomes";
    // One line each, with the date.
    const QRegularExpression line(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}( 月刊誌:)? (保存フォルダ|ログファイル)"),
                                  QRegularExpression::MultilineOption);
    EXPECT_GE(said.count(line), 3);
}
