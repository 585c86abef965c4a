// The job list and the job editor driven with real key and mouse events: the
// server runs on its own X display and xdotool types and clicks as a user.
#include "jobsTestSupport.h"

#include "settings/settingsIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString serverProgram()
{
    return QDir(QStringLiteral(BRENK_BIN_DIR)).filePath(QStringLiteral("brenkline2-server"));
}

// One X display of its own, with the server and its per-user folders on it.
class desktop {
public:
    desktop()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            missing = QStringLiteral("Xvfb or xdotool is not installed");
            return;
        }
        // Xvfb picks a free display and names it on its standard output.
        endWithTheTest(display);
        display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        if (!display.waitForStarted(30000)
            || !QTest::qWaitFor([&] { return display.canReadLine() || display.state() != QProcess::Running; }, 30000)
            || !display.canReadLine()) {
            missing = QStringLiteral("no X display could be started");
            return;
        }
        name = QStringLiteral(":") + QString::fromLatin1(display.readLine().trimmed());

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

    QString dataFolder() const { return QDir(home.path()).filePath(QStringLiteral("data/brenkline")); }
    QString jobsFile() const { return QDir(dataFolder()).filePath(QString::fromLatin1(settingsIO::jobsFileName)); }

    settingsIO store() const
    {
        settingsContext context = settingsContext::fromCore();
        const QString folder = dataFolder();
        context.dataFolder = [folder] { return folder; };
        return settingsIO(context);
    }

    bool startServer()
    {
        server.setProcessEnvironment(environment);
        endWithTheTest(server);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(serverProgram(), {});
        return server.waitForStarted(30000) && !window(QStringLiteral("監視検版")).isEmpty();
    }

    // xdotool with the display; its output, trimmed.
    QString xdo(const QStringList &arguments, int wait = 10000)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(wait)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The id of the shown window of that title, waiting for it to appear. A
    // busy machine may take many seconds to start the server or show a window.
    QString window(const QString &title, int wait = 60000)
    {
        QString id;
        (void)QTest::qWaitFor([&] { return !(id = shown(title)).isEmpty(); }, wait);
        return id;
    }

    // The id of the shown window of that title now, or empty.
    QString shown(const QString &title) { return shownIds(title).value(0); }

    // The ids of every shown window of that title now.
    QStringList shownIds(const QString &title)
    {
        return xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^") + title + QStringLiteral("$")})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits until no window of that title is shown.
    bool gone(const QString &title, int wait = 30000)
    {
        return QTest::qWaitFor([&] { return shown(title).isEmpty(); }, wait);
    }

    // The window that has the keyboard now.
    QString focused() { return xdo({QStringLiteral("getwindowfocus")}); }

    // Waits until the window has the keyboard: keys sent before that reach the
    // window that had it, whose own shortcuts would answer them.
    bool holdsKeys(const QString &id, int wait = 30000)
    {
        return QTest::qWaitFor([&] { return focused() == id; }, wait);
    }

    // Gives the window the keyboard, as a window manager does when the dialog
    // above it closes; true once it has it.
    bool giveKeys(const QString &id)
    {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id}, 30000);
        return holdsKeys(id);
    }

    // Waits for a shown window without a title (a question) that takes the
    // keyboard; its id, or empty.
    QString question(int wait = 30000)
    {
        QString id;
        (void)QTest::qWaitFor(
            [&] {
                const QString now = focused();
                return shownIds(QString()).contains(now) && !(id = now).isEmpty();
            },
            wait);
        return id;
    }

    // Waits until that window is no longer shown.
    bool closed(const QString &id, const QString &title, int wait = 30000)
    {
        return QTest::qWaitFor([&] { return !shownIds(title).contains(id); }, wait);
    }

    void keys(const QStringList &names)
    {
        xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names, 30000);
        QTest::qWait(300);
    }

    void type(const QString &text)
    {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}, 30000);
        QTest::qWait(300);
    }

    // A real click at a point of a window, in the window's own pixels.
    void click(const QString &id, int x, int y, int times = 1)
    {
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), id, QString::number(x),
             QString::number(y)});
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
        QTest::qWait(400);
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
    QString name;
    QProcess server;

private:
    QProcess display;
    QTemporaryDir home;
    QProcessEnvironment environment;
};

// Points of the job list and the editor, in their design pixels.
constexpr int listButtonX = 645 + 67;
constexpr int copyButtonY = 98 + 17;
constexpr int saveButtonY = 327 + 17;
constexpr int firstRowY = 20 + 17 + 15;   // below the heading row
constexpr int editorOkX = 805 + 67, editorOkY = 536 + 17;
constexpr int copyCommitX = 306 + 67, copyCommitY = 76 + 17;
constexpr int editorNameX = 175 + 200, editorNameY = 20 + 14;

} // namespace

TEST(jobKeys, ctrlJOpensTheListWhoseKeysAndEditorWorkAsAUserPressesThem)
{
    desktop d;
    if (!d.missing.isEmpty())
        GTEST_SKIP() << d.missing.toStdString();

    // Two jobs in the jobs file before the server starts.
    QTemporaryDir watch;
    QDir().mkpath(d.dataFolder());
    std::vector<jobRef> jobs{sampleJob(QStringLiteral("alpha"), watch.path()), sampleJob(QStringLiteral("beta"), watch.path())};
    jobs[0]->enabled = false;
    ASSERT_TRUE(d.store().JobsOutput(jobs, QString()));
    ASSERT_TRUE(d.startServer()) << "the main window did not come up:\n" << d.serverSaid().toStdString();
    const QString main = d.window(QStringLiteral("監視検版"));
    ASSERT_TRUE(d.giveKeys(main));

    // Ctrl+J opens the list; Escape and Return press nothing; Ctrl+W closes it
    // without a question while nothing was edited.
    d.keys({QStringLiteral("ctrl+j")});
    QString list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty()) << "Ctrl+J opened no job list";
    ASSERT_TRUE(d.holdsKeys(list)) << "the job list did not take the keyboard";
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "Escape or Return closed the list";
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Ctrl+W left the list open";

    // Edit the first job: a double click opens the editor, where typing changes
    // the name and neither Escape nor Return ends the edit; OK hands it back.
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+j")});
    list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty());
    ASSERT_TRUE(d.holdsKeys(list));
    d.click(list, 200, firstRowY, 2);
    const QString editor = d.window(QStringLiteral("検版ジョブ設定"));
    ASSERT_FALSE(editor.isEmpty()) << "a double click on a row opened no editor";
    ASSERT_TRUE(d.holdsKeys(editor)) << "the editor did not take the keyboard";
    d.click(editor, editorNameX, editorNameY);
    d.keys({QStringLiteral("End")});
    d.type(QStringLiteral("2"));
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ設定")).isEmpty()) << "Escape or Return ended the edit";
    d.click(editor, editorOkX, editorOkY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ設定"))) << "OK left the editor open";

    // Ctrl+W now asks; Escape at the question keeps the list.
    ASSERT_TRUE(d.giveKeys(list));
    d.keys({QStringLiteral("ctrl+w")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "unsaved edits were dropped without a question";
    const QString asked = d.question();
    ASSERT_FALSE(asked.isEmpty()) << "Ctrl+W asked no question";
    d.keys({QStringLiteral("Escape")});
    EXPECT_TRUE(d.closed(asked, QString())) << "Escape left the question open";
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブ一覧")).isEmpty()) << "cancelling the question closed the list";

    // Tick the first job's watch box, copy it under the proposed name (the
    // naming dialog ignores Escape and Return too) and save: the file holds
    // every edit.
    d.click(list, 20 + 10, firstRowY);
    d.click(list, 200, firstRowY);
    d.click(list, listButtonX, copyButtonY);
    const QString naming = d.window(QStringLiteral("検版ジョブの複製"));
    ASSERT_FALSE(naming.isEmpty()) << "Copy opened no naming dialog";
    ASSERT_TRUE(d.holdsKeys(naming)) << "the naming dialog did not take the keyboard";
    d.keys({QStringLiteral("Escape"), QStringLiteral("Return")});
    EXPECT_FALSE(d.shown(QStringLiteral("検版ジョブの複製")).isEmpty()) << "Escape or Return closed the naming dialog";
    d.click(naming, copyCommitX, copyCommitY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブの複製")));
    d.click(list, listButtonX, saveButtonY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧"))) << "Save left the list open";
    std::vector<jobRef> saved;
    ASSERT_TRUE(d.store().jobsInput(saved, 0, QString(), false));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]->name, QStringLiteral("alpha2"));
    EXPECT_TRUE(saved[0]->enabled) << "the ticked box did not reach the jobs file";
    EXPECT_EQ(saved[1]->name, QStringLiteral("beta"));
    EXPECT_EQ(saved[2]->name, QStringLiteral("alpha2 のコピー"));
    EXPECT_TRUE(saved[2]->enabled) << "the copy did not take the row's tick";

    // The server now watches the saved list: with the file gone, the next
    // list's Save writes it again from what the server holds.
    ASSERT_TRUE(QFile::remove(d.jobsFile()));
    ASSERT_TRUE(d.giveKeys(main));
    d.keys({QStringLiteral("ctrl+j")});
    list = d.window(QStringLiteral("検版ジョブ一覧"));
    ASSERT_FALSE(list.isEmpty());
    d.click(list, listButtonX, saveButtonY);
    EXPECT_TRUE(d.gone(QStringLiteral("検版ジョブ一覧")));
    std::vector<jobRef> held;
    ASSERT_TRUE(d.store().jobsInput(held, 0, QString(), false));
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0]->name, QStringLiteral("alpha2"));
    EXPECT_TRUE(held[0]->enabled);
    EXPECT_EQ(held[0]->watchPath, saved[0]->watchPath);
}
