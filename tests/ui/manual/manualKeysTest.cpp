// The manual window's shortcuts pressed as a user presses them: the server
// runs on an X display of its own and xdotool sends real key events.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

// The display and the server end with this test even when it is killed.
void endWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// One X display with the server and its per-user folders on it.
class desktop {
public:
    desktop()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            missing = QStringLiteral("Xvfb or xdotool is not installed");
            return;
        }
        // Xvfb picks a free display and names it on its standard output.
        endWithTheTest(display);
        display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!display.waitForStarted(30000) ||
            !QTest::qWaitFor([&] { return display.canReadLine() || display.state() != QProcess::Running; }, 30000) ||
            !display.canReadLine()) {
            missing = QStringLiteral("no X display could be started");
            return;
        }
        const QString name = QStringLiteral(":") + QString::fromLatin1(display.readLine().trimmed());
        QDir root(home.path());
        root.mkpath(QStringLiteral("run"));
        ::chmod(QFile::encodeName(root.filePath(QStringLiteral("run"))).constData(), 0700);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    }

    ~desktop()
    {
        for (QProcess *p : {&server, &display}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    bool startServer()
    {
        server.setProcessEnvironment(environment);
        endWithTheTest(server);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QDir(QStringLiteral(BRENK_BIN_DIR)).filePath(QStringLiteral("brenkline2-server")), {});
        return server.waitForStarted(30000) && !window(QStringLiteral("監視検版")).isEmpty();
    }

    QString xdo(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(30000)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The ids of the shown windows of that title now.
    QStringList shown(const QString &title)
    {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^") + title + QStringLiteral("$")})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // The id of the shown window of that title, waiting for it to appear. A
    // busy machine may take many seconds to start the server or show a window.
    QString window(const QString &title, int wait = 60000)
    {
        QStringList ids;
        (void)QTest::qWaitFor([&] { return !(ids = shown(title)).isEmpty(); }, wait);
        return ids.value(0);
    }

    bool gone(const QString &title) { return QTest::qWaitFor([&] { return shown(title).isEmpty(); }, 30000); }

    // Waits until the window has the keyboard: keys sent before that reach the
    // window that had it, whose own shortcuts would answer them.
    bool holdsKeys(const QString &id)
    {
        return QTest::qWaitFor([&] { return xdo({QStringLiteral("getwindowfocus")}) == id; }, 30000);
    }

    // Gives the window the keyboard as a click on it would; true once it has it.
    bool focus(const QString &id)
    {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        return holdsKeys(id);
    }

    void keys(const QString &names)
    {
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), names});
        QTest::qWait(300);
    }

    // What the server printed, and how it ended if it did.
    QString serverSaid()
    {
        QString said = QString::fromLocal8Bit(server.readAll());
        if (server.state() == QProcess::NotRunning)
            said += QStringLiteral("\n(ended with %1)").arg(server.exitCode());
        return said;
    }

    QString missing;

private:
    QProcess server;
    QProcess display;
    QTemporaryDir home;
    QProcessEnvironment environment;
};

const QString mainTitle = QStringLiteral("監視検版");
const QString manualTitle = QStringLiteral("手動検版");

} // namespace

TEST(manualKeys, CtrlKOpensOneManualWindowWhoseJobStockAndCloseKeysWork)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString main = d.window(mainTitle);

    ASSERT_TRUE(d.focus(main));
    d.keys(QStringLiteral("ctrl+k"));
    const QString manual = d.window(manualTitle);
    ASSERT_FALSE(manual.isEmpty()) << "Ctrl+K opened no manual window";
    ASSERT_TRUE(d.focus(main));
    d.keys(QStringLiteral("ctrl+k"));
    EXPECT_EQ(d.shown(manualTitle).size(), 1) << "a second Ctrl+K opened a second manual window";

    ASSERT_TRUE(d.focus(manual));
    d.keys(QStringLiteral("ctrl+j"));
    const QString list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+J opened no job list";
    ASSERT_TRUE(d.holdsKeys(list)) << "the job list did not take the keyboard";
    d.keys(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Ctrl+W left the job list open";
    EXPECT_FALSE(d.shown(manualTitle).isEmpty()) << "closing the job list closed the manual window";

    ASSERT_TRUE(d.focus(manual));
    d.keys(QStringLiteral("ctrl+s"));
    const QString picker = d.window(QStringLiteral("ストックファイルの選択"));
    ASSERT_FALSE(picker.isEmpty()) << "Ctrl+S opened no stock picker";
    ASSERT_TRUE(d.holdsKeys(picker)) << "the stock picker did not take the keyboard";
    d.keys(QStringLiteral("Escape"));
    EXPECT_TRUE(d.gone(QStringLiteral("ストックファイルの選択")));

    ASSERT_TRUE(d.focus(manual));
    d.keys(QStringLiteral("ctrl+w"));
    EXPECT_TRUE(d.gone(manualTitle)) << "Ctrl+W left the manual window open";
    EXPECT_FALSE(d.shown(mainTitle).isEmpty()) << "Ctrl+W closed the main window too";

    // A closed manual window is never reused: Ctrl+K makes a new one.
    ASSERT_TRUE(d.focus(main));
    d.keys(QStringLiteral("ctrl+k"));
    EXPECT_FALSE(d.window(manualTitle).isEmpty()) << "Ctrl+K after a close opened no manual window";
}

// This program drives another process; it needs only the event loop for its waits.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
