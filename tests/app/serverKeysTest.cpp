// Keys pressed on the server's own windows as an operator presses them: the
// server runs on an X display of its own and xdotool sends real key events.
#include "app/serverHome.h"
#include "support/xDesktop.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString mainTitle = QStringLiteral("監視検版");
const QString monitorTitle = QStringLiteral("検版実行中");
const QString preferencesTitle = QStringLiteral("アプリケーション設定");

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
