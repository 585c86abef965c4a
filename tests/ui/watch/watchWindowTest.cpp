// The main window: its log list, job list, buttons, menus, the watch cadence
// and the automatic-start countdown.
#include "watchTestSupport.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/watch/busyWheel.h"
#include "ui/watch/watchNeighbours.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

class watchWindow : public watchTest {
protected:
    void TearDown() override
    {
        watchWindowServices() = watchServices();
        watchTest::TearDown();
    }
    logRef entryAged(qint64 seconds, const QString &message, bool error = false)
    {
        auto entry = std::make_shared<logObject>();
        entry->date = dateString(clock->current.addSecs(-seconds));
        entry->message = message;
        entry->error = error;
        return entry;
    }
    QStringList rows(int column = 2)
    {
        QStringList texts;
        for (int row = 0; row < window().listLog()->topLevelItemCount(); ++row)
            texts << window().listLog()->topLevelItem(row)->text(column);
        return texts;
    }
};

TEST_F(watchWindow, logKeepsWholeDaysAndRowsStayInStepWithEntries)
{
    const qint64 day = 86400;
    core()->config->logDate = 10;
    auto handEdited = std::make_shared<logObject>();
    handEdited->date = QStringLiteral("いつか");
    handEdited->message = QStringLiteral("unparsable");
    core()->logs = {entryAged(11 * day, QStringLiteral("eleven days")),
                    entryAged(11 * day - 1, QStringLiteral("a second younger"), true),
                    handEdited,
                    entryAged(20 * day, QStringLiteral("out of order")),
                    entryAged(-day, QStringLiteral("tomorrow"))};
    window();
    const QStringList kept = {"a second younger", "unparsable", "tomorrow"};
    EXPECT_EQ(rows(), kept);
    EXPECT_EQ(logMessages(), kept);
    EXPECT_EQ(window().listLog()->currentItem(), window().listLog()->topLevelItem(2)) << "the last row is not selected";

    // An error row is red in all three columns, the others black.
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(window().listLog()->topLevelItem(0)->foreground(column).color(), QColor(250, 50, 50));
        EXPECT_EQ(window().listLog()->topLevelItem(1)->foreground(column).color(), QColor(0, 0, 0));
    }

    // A day later the next entry takes the one grown too old with it.
    clock->current = clock->current.addSecs(day);
    window().appendLog(QString(), QStringLiteral("next"), false, false);
    EXPECT_EQ(rows(), (QStringList{"unparsable", "tomorrow", "next"}));
    EXPECT_EQ(logMessages(), rows());
    EXPECT_EQ(rows(1)[2], QString()) << "an empty job name fills the job column";
    EXPECT_EQ(window().listLog()->currentItem(), window().listLog()->topLevelItem(2));
}

TEST_F(watchWindow, entriesToKeepReachTheLogFileAsTheyAreMadeAndTheCloseWritesTheList)
{
    const QString logFile = QStringLiteral("data/brenkline/brenkline2_logs.plist");
    const logRef old = entryAged(11 * 86400, QStringLiteral("eleven days"));
    const logRef earlier = entryAged(60, QStringLiteral("read at start"), true);
    core()->logs = {old, earlier};
    ASSERT_TRUE(settingsIO().logOutput(core()->logs, core()->config, QString()));
    const QByteArray atStart = read(logFile);
    window();
    ASSERT_EQ(logMessages(), QStringList{"read at start"});
    EXPECT_EQ(read(logFile), atStart) << "opening the window rewrote the file";

    window().appendLog(QStringLiteral("週刊誌"), QStringLiteral("[k_com,ma] 検版完了"), false, true);
    const QByteArray line = (dateString(clock->current) + QStringLiteral(",週刊誌,[k_com,ma] 検版完了,0\r\n")).toUtf8();
    EXPECT_EQ(read(logFile), atStart + line) << "the outcome did not reach the file as it was logged";
    window().appendLog(QString(), QStringLiteral("監視処理を開始"), false, false);
    EXPECT_EQ(read(logFile), atStart + line) << "an entry for the screen only reached the file";

    window().close();
    EXPECT_EQ(window().logWriteError(), 0);
    EXPECT_EQ(read(logFile), (earlier->date + QStringLiteral(",,read at start,1\r\n")).toUtf8() + line)
        << "the close did not write the list as it stands";
}

// What the process writes to standard error while the object lives.
class standardErrorCapture {
public:
    standardErrorCapture()
    {
        std::fflush(stderr);
        saved = ::dup(2);
        file.open();
        ::dup2(file.handle(), 2);
    }
    ~standardErrorCapture() { restore(); }
    QString said()
    {
        restore();
        file.seek(0);
        return QString::fromUtf8(file.readAll());
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        saved = -1;
    }
    QTemporaryFile file;
    int saved = -1;
};

// Runs a program; true when it ends with 0.
bool ran(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A log file that takes no outcome is told of in red, and on standard error as
// every red entry is, once until a write has worked again.
TEST_F(watchWindow, aLogFileThatCannotBeWrittenIsToldOnceUntilItWorksAgain)
{
    struct breakage {
        const char *what;
        const char *reason;
        std::function<bool()> prepare, spoil, mend;
    };
    QString data, logFile;
    bool mounted = false;
    const breakage breakages[] = {
        {"a folder in its place", "同じ名前のフォルダがあります", [] { return true; },
         [&] { return (!QFileInfo::exists(logFile) || QFile::remove(logFile)) && QDir().mkpath(logFile); },
         [&] { return QDir().rmdir(logFile); }},
        // A file system of its own, filled up (needs the right to mount: root in CI).
        {"a full disk", "ディスクの空きが足りないか、書き込みに失敗しました",
         [&] {
             return ::geteuid() == 0 &&
                    (mounted = ran(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                             QStringLiteral("size=64k"), QStringLiteral("tmpfs"), data}));
         },
         [&] {
             QFile filler(QDir(data).filePath(QStringLiteral("filler")));
             if (!filler.open(QIODevice::WriteOnly))
                 return false;
             const QByteArray block(4096, 'x');
             while (filler.write(block) == block.size() && filler.flush()) {
             }
             return true;
         },
         [&] { return QFile::remove(QDir(data).filePath(QStringLiteral("filler"))); }},
        // Root writes whatever the permissions say.
        {"no permission", "書き込み権限がありません", [] { return ::geteuid() != 0; },
         [&] {
             return (QFileInfo::exists(logFile) || QFile(logFile).open(QIODevice::WriteOnly)) &&
                    QFile::setPermissions(logFile, QFileDevice::ReadOwner);
         },
         [&] { return QFile::setPermissions(logFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner); }},
    };
    for (const breakage &b : breakages) {
        SCOPED_TRACE(b.what);
        SetUp();
        data = path(QStringLiteral("data/brenkline"));
        logFile = QDir(data).filePath(QStringLiteral("brenkline2_logs.plist"));
        ASSERT_TRUE(QDir().mkpath(data));
        if (!b.prepare()) {
            std::printf("(%s: not tried here)\n", b.what);
            TearDown();
            continue;
        }
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ran(QStringLiteral("umount"), {data});
            mounted = false;
        });
        window();
        standardErrorCapture standardError;
        // Longer than a page, so that no line fits in what the file's last page has left.
        const QString name = QStringLiteral("長").repeated(2000);
        auto message = [&](int n) { return QStringLiteral("[%1%2] 検版完了").arg(name).arg(n); };
        auto outcome = [&](int n) { return window().appendLog(QStringLiteral("週刊誌"), message(n), false, true); };
        const QString told = QStringLiteral("ログファイルに書き込めません（") + QString::fromUtf8(b.reason) +
                             QStringLiteral("）。処理結果がログファイルに記録されていません：") + logFile;
        ASSERT_TRUE(b.spoil());
        EXPECT_FALSE(outcome(1));
        EXPECT_FALSE(outcome(2));
        EXPECT_EQ(rows(), (QStringList{message(1), told, message(2)}));
        EXPECT_EQ(window().listLog()->topLevelItem(1)->foreground(2).color(), QColor(250, 50, 50));
        EXPECT_FALSE(core()->logs[1]->output);

        ASSERT_TRUE(b.mend());
        EXPECT_TRUE(outcome(3));
        EXPECT_TRUE(window().appendLog(QString(), QStringLiteral("監視処理を開始"), false, false));
        ASSERT_TRUE(b.spoil());
        EXPECT_FALSE(outcome(4));
        EXPECT_EQ(rows().count(told), 2) << rows().join(u'\n').toStdString();
        EXPECT_EQ(rows().size(), 7);

        // A folder check's entry, for the screen only, reaches the journal all the same.
        window().appendLog(QStringLiteral("週刊誌"), QStringLiteral("保存フォルダが見つかりませんでした"), true, false);
        const QString date = dateString(clock->current);
        EXPECT_EQ(standardError.said(), date + u' ' + told + u'\n' + date + u' ' + told + u'\n' + date +
                                            QStringLiteral(" 週刊誌: 保存フォルダが見つかりませんでした\n"));
        b.mend();
        made.reset();
        TearDown();
    }
}

TEST_F(watchWindow, logListLooksAsDesignedAndNeverSorts)
{
    window().resize(960, 600);
    QHeaderView *header = window().listLog()->header();
    EXPECT_EQ(window().listLog()->headerItem()->text(0), QStringLiteral("日時"));
    EXPECT_EQ(window().listLog()->headerItem()->text(2), QStringLiteral("内容"));
    EXPECT_FALSE(window().listLog()->isSortingEnabled());
    EXPECT_FALSE(header->sectionsClickable());
    const int width = window().listLog()->viewport()->width();
    EXPECT_NEAR(header->sectionSize(0), width * 0.20, 1);
    EXPECT_NEAR(header->sectionSize(1), width * 0.25, 1);
}

TEST_F(watchWindow, jobListShowsEachJobsFolderState)
{
    jobRef on = addJob(QStringLiteral("ある"));
    jobRef missing = addJob(QStringLiteral("ない"), path(QStringLiteral("nowhere")));
    jobRef off = addJob(QStringLiteral("無効"), path(QStringLiteral("nowhere")));
    off->enabled = false;
    put(QStringLiteral("a file"));
    jobRef file = addJob(QStringLiteral("ファイル"), path(QStringLiteral("a file")));
    ListUnity *list = window().listJob();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const char *pictures[] = {"icon_folder_on_30", "icon_folder_err_30", "icon_folder_off_30", "icon_folder_err_30"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->topLevelItem(row)->data(0, Qt::UserRole + 1).toString(), QString::fromLatin1(pictures[row]))
            << row;
    EXPECT_EQ(list->topLevelItem(2)->foreground(0).color(), QColor(128, 128, 128));
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));

    QDir().mkpath(path(QStringLiteral("nowhere")));
    window().listJobActivate();
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("icon_folder_on_30"));
}

TEST_F(watchWindow, watchAndStopButtonsCarryTheStateAndLogOnlyChanges)
{
    windowWatch &w = window();
    EXPECT_TRUE(w.btnStop()->isChecked());
    EXPECT_FALSE(w.btnRun()->isChecked());
    EXPECT_FALSE(w.watchTimer()->isActive());
    EXPECT_FALSE(w.startTimer()->isActive());
    EXPECT_TRUE(w.texInfo()->text().isEmpty());

    w.btnStop()->click();
    EXPECT_TRUE(w.btnStop()->isChecked()) << "a second click released the sticky button";
    w.btnRun()->click();
    w.btnRun()->click();
    EXPECT_TRUE(w.btnRun()->isChecked());
    EXPECT_FALSE(w.btnStop()->isChecked());
    EXPECT_FALSE(w.btnSelf()->isEnabled());
    EXPECT_FALSE(w.btnJobs()->isEnabled());
    EXPECT_TRUE(w.wheel()->isVisibleTo(&w));
    EXPECT_TRUE(w.watchTimer()->isActive());
    w.btnStop()->click();
    w.btnStop()->click();
    EXPECT_EQ(logMessages(), (QStringList{"監視処理を開始", "監視処理を停止"}));
    EXPECT_TRUE(w.btnSelf()->isEnabled());
    EXPECT_FALSE(w.wheel()->isVisibleTo(&w));
    EXPECT_FALSE(w.watchTimer()->isActive());
}

// The first pass on the second tick, then on the sixth tick after each pass.
TEST_F(watchWindow, passesComeOnTheSecondTickThenEverySixth)
{
    QSignalSpy begun(&window(), &windowWatch::passBegun);
    startWatching();
    std::vector<int> passTicks;
    for (int tick = 1; tick <= 14; ++tick) {
        const int before = begun.count();
        window().watchTimer_Action();
        if (begun.count() != before)
            passTicks.push_back(tick);
    }
    EXPECT_EQ(passTicks, (std::vector<int>{2, 8, 14}));
}

struct countdownCancel {
    const char *what;
    std::function<void(windowWatch &)> act;
    bool cancels;
};

TEST_F(watchWindow, countdownStartsWatchingAfterSixtySecondsUnlessTheUserActs)
{
    core()->config->autoStart = true;
    windowWatch &w = window();
    ASSERT_TRUE(w.startTimer()->isActive());
    w.startTimer_Action();
    EXPECT_EQ(w.texInfo()->text(), QStringLiteral("※ 60 秒後に監視検版を自動的に開始します ..."));
    EXPECT_TRUE(w.btnStart()->isVisibleTo(&w));
    for (int tick = 2; tick <= 60; ++tick)
        w.startTimer_Action();
    EXPECT_EQ(w.texInfo()->text(), QStringLiteral("※ 1 秒後に監視検版を自動的に開始します ..."));
    EXPECT_FALSE(w.btnRun()->isChecked());
    w.startTimer_Action();   // shows 0 and presses the watch button
    EXPECT_TRUE(w.btnRun()->isChecked());
    EXPECT_TRUE(w.texInfo()->text().isEmpty());
    EXPECT_FALSE(w.btnStart()->isVisibleTo(&w));
    EXPECT_FALSE(w.startTimer()->isActive());
    EXPECT_EQ(logMessages(), QStringList{"監視処理を開始"});
}

// Runs `act`, which opens the modal job list, and closes the list unsaved.
void closingTheJobList(const std::function<void()> &act)
{
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    closer.start(10);
    act();
    EXPECT_TRUE(opened) << "the job list did not open";
}

TEST_F(watchWindow, countdownEndsAtTheNextTickAfterAnyControlButStop)
{
    int preferences = 0, about = 0;
    const countdownCancel cases[] = {
        {"解除", [](windowWatch &w) { w.btnStart()->click(); }, true},
        // The manual window it opens is closed again, as watching refuses to start beside it.
        {"manual inspection button", [](windowWatch &w) { w.btnSelf()->click(); openSelfWindow()->close(); }, true},
        {"job button", [](windowWatch &w) { closingTheJobList([&] { w.btnJobs()->click(); }); }, true},
        {"About item", [](windowWatch &w) { w._menuItem_info_Action(); }, true},
        {"preferences item", [](windowWatch &w) { w._menuItem_config_Action(); }, true},
        {"manual inspection item", [](windowWatch &w) { w._menuItem_self_Action(); openSelfWindow()->close(); }, true},
        {"job list item", [](windowWatch &w) { closingTheJobList([&] { w._menuItem_job_Action(); }); }, true},
        {"stop button", [](windowWatch &w) { w.btnStop()->click(); }, false},
    };
    for (const countdownCancel &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        watchWindowServices().editPreferences = [&](QWidget *, const configRef &) {
            ++preferences;
            return configRef();
        };
        watchWindowServices().showAbout = [&](QWidget *) { ++about; };
        core()->config->autoStart = true;
        windowWatch &w = window();
        w.startTimer_Action();
        c.act(w);
        w.startTimer_Action();
        EXPECT_EQ(w.startTimer()->isActive(), !c.cancels);
        EXPECT_EQ(w.texInfo()->text().isEmpty(), c.cancels);
        EXPECT_EQ(w.btnStart()->isVisibleTo(&w), !c.cancels);
        for (int tick = 0; tick < 70; ++tick)
            w.startTimer_Action();
        EXPECT_EQ(w.btnRun()->isChecked(), !c.cancels) << "watching started after all";
        TearDown();
    }
    EXPECT_EQ(preferences, 1);
    EXPECT_EQ(about, 1);
}

TEST_F(watchWindow, menusOpenNothingWhileWatching)
{
    int preferences = 0, about = 0;
    watchWindowServices().editPreferences = [&](QWidget *, const configRef &) {
        ++preferences;
        auto changed = std::make_shared<configObject>();
        changed->logDate = 3;
        return changed;
    };
    watchWindowServices().showAbout = [&](QWidget *) { ++about; };
    startWatching();
    for (auto item : {&windowWatch::_menuItem_info_Action, &windowWatch::_menuItem_config_Action,
                      &windowWatch::_menuItem_self_Action, &windowWatch::_menuItem_job_Action})
        EXPECT_TRUE((window().*item)());
    EXPECT_EQ(preferences + about, 0);
    window().btnStop()->click();
    window()._menuItem_config_Action();
    window()._menuItem_info_Action();
    EXPECT_EQ(about, 1);
    EXPECT_EQ(core()->config->logDate, 3) << "the saved preferences were not taken over";
    EXPECT_FALSE(window().startTimer()->isActive()) << "a countdown started after the preferences changed";
}

TEST_F(watchWindow, layoutFollowsTheWindowsEdges)
{
    window().resize(960, 600);
    const QWidget *body = window().centralWidget();
    const int dx = body->width() - 960;
    EXPECT_EQ(window().minimumSizeHint().width() >= 860 || body->minimumWidth() == 860, true);
    EXPECT_EQ(window().btnSelf()->geometry().left(), 820 + dx);
    EXPECT_EQ(window().listLog()->geometry().width(), 658 + dx);
    EXPECT_EQ(window().btnRun()->geometry().topLeft(), QPoint(205, 56));
    EXPECT_EQ(window().texOther(32)->geometry().left(), 650 + dx);
    EXPECT_EQ(window().Separators(3)->geometry().width(), 658 + dx);
    EXPECT_EQ(window().texOther(29)->text(), QStringLiteral("検版ジョブ"));
    EXPECT_EQ(window().texOther(29)->font().pixelSize(), 10);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("監視検版"));
}

} // namespace
