// The server program itself, started headless with a jobs file and preferences
// that start watching by themselves: files dropped into the watch folder come
// out as saved results, filed inputs and log entries, which a kill does not lose.
#include "app/appVersion.h"
#include "app/serverHome.h"
#include "app/sshfsExport.h"
#include "automation/machineFolderClaim.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString serverProgram()
{
    return QDir(QStringLiteral(BRENK_BIN_DIR)).filePath(QStringLiteral("brenkline2-server"));
}

class serverWatch : public ::testing::Test {
protected:
    void SetUp() override { environment = environmentBelow(home.path()); }
    void TearDown() override
    {
        for (QProcess *process : {&server, &other}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // A user's own runtime, data, configuration and cache folders below `root`.
    static QProcessEnvironment environmentBelow(const QString &root)
    {
        const QDir folder(root);
        folder.mkpath(QStringLiteral("run"));
        ::chmod(QFile::encodeName(folder.filePath(QStringLiteral("run"))).constData(), 0700);
        QProcessEnvironment made = QProcessEnvironment::systemEnvironment();
        made.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        made.remove(QStringLiteral("DISPLAY"));
        made.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("run")));
        made.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        made.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        made.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
        return made;
    }

    QString path(const QString &relative) const { return settings.path(relative); }
    settingsIO store() const { return settings.store(); }
    jobRef watchJob() const { return settings.watchJob(); }
    QString dataFolder() const { return settings.dataFolder(); }

    // Jobs and preferences that watch W by themselves after the countdown, and old
    // versions of the two documents.
    configRef prepareWatching(const QString &name)
    {
        EXPECT_TRUE(store().JobsOutput({watchJob()}, QString()));
        auto config = std::make_shared<configObject>();
        config->autoStart = true;
        config->logDate = 30;
        EXPECT_TRUE(store().appOutput(config, QString()));
        EXPECT_TRUE(writeAll(path(QStringLiteral("W/旧版/") + name), document("")));
        EXPECT_TRUE(writeAll(path(QStringLiteral("W/旧版/bad.pdf")), document("")));
        return config;
    }

    // Starts the server and waits until it holds its single-instance lock, whose
    // file names the holder's process.
    void startServer(const QString &program = serverProgram()) { startServer(server, settings, environment, program); }
    void startServer(QProcess &process, const serverHome &user, const QProcessEnvironment &userEnvironment,
                     const QString &program = serverProgram(), const QStringList &arguments = {})
    {
        process.setProcessEnvironment(userEnvironment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        const QString pid = QString::number(process.processId());
        const QString lock = user.path(QStringLiteral("run"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList files = filesIn(lock);
                return !files.isEmpty() && readAll(QDir(lock).filePath(files[0])).split('\n')[0] == pid.toLatin1();
            },
            60000))
            << process.readAll().constData();
        ASSERT_FALSE(process.waitForFinished(2000)) << process.readAll().constData();
    }

    // Drops a new version of the document and one that is no PDF at all, as an
    // operator's copy does, and waits out the countdown and the pass, which files
    // the second into "エラー" under `failedAs`.
    void dropAndWaitForThePass(const QString &name, const QString &failedAs)
    {
        const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
        ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/") + name), changed));
        ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/bad.pdf")), "not a document"));
        // Dated back, as a copy that keeps a file's date leaves it (an unreadable
        // file written within the last minute is not judged yet), and in the
        // order of their drop, so that bad.pdf is the pass's last file.
        for (const auto &[dropped, hours] : {std::pair{name, 2}, std::pair{QStringLiteral("bad.pdf"), 1}}) {
            QFile file(path(QStringLiteral("W/新版/") + dropped));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hours),
                                         QFileDevice::FileModificationTime));
        }
        const bool done = QTest::qWaitFor(
            [&] {
                // The new version is filed after its result is saved.
                return filesIn(path(QStringLiteral("W/新版"))).isEmpty() &&
                       filesIn(path(QStringLiteral("save"))).size() == 1 &&
                       QFileInfo::exists(path(QStringLiteral("W/エラー/") + failedAs)) &&
                       readAll(path(QStringLiteral("W/旧版/") + name)) == changed;
            },
            180000);
        EXPECT_TRUE(done) << "watch folder: " << filesIn(path(QStringLiteral("W/新版"))).join(u' ').toStdString()
                          << "\nsave folder: " << filesIn(path(QStringLiteral("save"))).join(u' ').toStdString();
        EXPECT_EQ(readAll(path(QStringLiteral("W/旧版/") + name)), changed)
            << "the new version was not filed into 旧版";
    }

    // The log file's entries, each as its error mark, job and message.
    QStringList loggedEntries(const configRef &config) const { return loggedEntries(settings, config); }
    static QStringList loggedEntries(const serverHome &user, const configRef &config)
    {
        std::vector<logRef> logs;
        QStringList entries;
        if (!user.store().logInput(logs, config, QString()))
            return entries;
        for (const logRef &entry : logs)
            entries << (entry->error ? "error " : "") + entry->job + " " + entry->message;
        return entries;
    }

    static bool badLogged(const QStringList &entries)
    {
        return std::any_of(entries.begin(), entries.end(), [](const QString &entry) {
            const QString start = QStringLiteral("error 週刊誌 [bad] ");
            return entry.startsWith(start) && entry.size() > start.size();
        });
    }

    QTemporaryDir home;
    serverHome settings{home.path()};
    QProcessEnvironment environment;
    QProcess server;
    QProcess other;
};

TEST_F(serverWatch, droppedFilesAreInspectedSavedFiledAndLoggedWithNoOneAtTheScreen)
{
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    // What an earlier failure of the same name left, and nowhere else.
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/エラー/bad.pdf")), "an earlier failure"));
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The countdown of a minute, then a pass.
    ASSERT_NO_FATAL_FAILURE(dropAndWaitForThePass(QStringLiteral("doc.pdf"), QStringLiteral("bad(2).pdf")));
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"doc.tif"});
    EXPECT_EQ(filesIn(path(QStringLiteral("W/旧版"))), (QStringList{"bad.pdf", "doc.pdf"}));
    EXPECT_EQ(readAll(path(QStringLiteral("W/エラー/bad.pdf"))), "an earlier failure") << "the first failed file is lost";
    EXPECT_EQ(readAll(path(QStringLiteral("W/エラー/bad(2).pdf"))), "not a document");
    int stocked = 0;
    for (const QFileInfo &day : QDir(path(QStringLiteral("stock"))).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        stocked += int(filesIn(day.filePath()).size());
    EXPECT_EQ(stocked, 2) << "the stock folder lacks a copy of the pair";

    // Told to end, it writes the log file and quits of itself.
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0) << server.readAll().constData();

    const QStringList logged = loggedEntries(config);
    ASSERT_FALSE(logged.isEmpty()) << "no log file was written";
    EXPECT_TRUE(logged.contains(QStringLiteral("週刊誌 [doc] 検版完了"))) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(badLogged(logged)) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(logged.contains(
        QStringLiteral("error 週刊誌 [bad.pdf] エラーフォルダに同じ名前のファイルがあるため「bad(2).pdf」として移動しました")))
        << logged.join(u'\n').toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral(" 監視処理を開始"))) << "an entry for the screen only reached the file";
}

TEST_F(serverWatch, aKilledServerKeepsItsOutcomesInTheLogFileAcrossARestart)
{
    // A comma in the document's name must not split its entry when it is read back.
    const configRef config = prepareWatching(QStringLiteral("k_com,ma.pdf"));
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_NO_FATAL_FAILURE(dropAndWaitForThePass(QStringLiteral("k_com,ma.pdf"), QStringLiteral("bad.pdf")));
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"k_com,ma.tif"});
    // The outcomes are on the disk as soon as they are logged; the kill waits a little for them.
    const auto bothLogged = [&] {
        const QStringList logged = loggedEntries(config);
        return logged.contains(QStringLiteral("週刊誌 [k_com,ma] 検版完了")) && badLogged(logged);
    };
    const bool logged = QTest::qWaitFor(bothLogged, 20000);
    server.kill();
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(server.exitStatus(), QProcess::CrashExit);

    const QString logFile = QDir(dataFolder()).filePath(QString::fromLatin1(settingsIO::logFileName));
    const QByteArray afterKill = readAll(logFile);
    const QStringList entries = loggedEntries(config);
    EXPECT_TRUE(logged) << "the running server had not written its outcomes";
    EXPECT_TRUE(entries.contains(QStringLiteral("週刊誌 [k_com,ma] 検版完了"))) << entries.join(u'\n').toStdString();
    EXPECT_TRUE(badLogged(entries)) << entries.join(u'\n').toStdString();
    EXPECT_EQ(entries.size(), 2) << entries.join(u'\n').toStdString();

    // A line the kill might have cut short: the restart reads past it and its close
    // writes the entries it read, without it.
    QFile cut(logFile);
    ASSERT_TRUE(cut.open(QIODevice::Append));
    cut.write(QStringLiteral("2026/12/31 23:59:59,週刊誌,[x,y] 検").toUtf8());
    cut.close();
    ASSERT_NO_FATAL_FAILURE(startServer());
    // Time for the start-up to read the log and open the main window.
    QTest::qWait(8000);
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    EXPECT_EQ(server.exitCode(), 0) << server.readAll().constData();
    EXPECT_EQ(readAll(logFile), afterKill) << "the restart lost an entry of the killed run, or kept the cut line";
}

// Entries an operator's copy or a Mac leaves in "新版" that the server cannot
// inspect are told of once each in the log file and stay where they are; a name
// a Mac wrote decomposed still finds its composed counterpart.
TEST_F(serverWatch, whatCannotBeInspectedIsLoggedOnceAndADecomposedNamePairs)
{
    const configRef config = prepareWatching(QStringLiteral("\u304C.pdf"));   // "が" composed
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/\u304B\u3099.pdf")), changed));   // "か" and a combining mark
    // A name whose bytes are not UTF-8, with its counterpart.
    QByteArrayList undecodable;
    for (const char *folder : {"W/旧版/", "W/新版/"})
        undecodable << QFile::encodeName(path(QString::fromUtf8(folder))) + "caf\xe9.pdf";
    // Qt lists no such file, and so would not remove them with the test's folder.
    const auto removal = qScopeGuard([&] {
        for (const QByteArray &name : undecodable)
            ::unlink(name.constData());
    });
    for (const QByteArray &name : undecodable) {
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, changed.constData(), size_t(changed.size())), ssize_t(changed.size()));
        ::close(file);
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("W/新版/folder.pdf"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("W/新版/pipe.pdf"))).constData(), 0644), 0);
    ASSERT_TRUE(writeAll(path(QStringLiteral("outside.pdf")), changed));
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/旧版/link.pdf")), document("")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside.pdf")), path(QStringLiteral("W/新版/link.pdf"))));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !filesIn(path(QStringLiteral("save"))).isEmpty(); }, 180000))
        << "the decomposed name was not paired";
    // A few more passes, each of which meets the same entries again.
    QTest::qWait(16000);
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"\u304B\u3099.tif"});
    EXPECT_EQ(readAll(path(QStringLiteral("W/旧版/\u304B\u3099.pdf"))), changed) << "the new version was not filed";
    const QStringList left = QDir(path(QStringLiteral("W/新版"))).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{"folder.pdf", "link.pdf", "pipe.pdf"}));
    EXPECT_EQ(::access(undecodable[1].constData(), F_OK), 0) << "the file of the unreadable name went";

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    const QStringList logged = loggedEntries(config);
    const QString all = logged.join(u'\n');
    const QString told[] = {
        QStringLiteral("error 週刊誌 [caf\uFFFD.pdf] ファイル名の文字コードを読み取れないため処理出来ません"),
        QStringLiteral("error 週刊誌 [folder.pdf] ファイルではないため処理しませんでした"),
        QStringLiteral("error 週刊誌 [pipe.pdf] ファイルではないため処理しませんでした"),
        QStringLiteral("error 週刊誌 [link.pdf] リンクのため処理しませんでした"),
    };
    for (const QString &entry : told)
        EXPECT_EQ(logged.count(entry), 1) << entry.toStdString() << "\n in the log file:\n" << all.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("週刊誌 [\u304B\u3099] 検版完了"))) << all.toStdString();
}

// A machine whose network cards give no address (here a network namespace of
// its own, with the loopback only) names its work folders after its machine
// id, which a cloned machine shares: the server says so once as it starts.
TEST_F(serverWatch, aMachineKeyMadeFromTheMachineIdIsLoggedOnceAtStart)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("--net"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no network namespace can be made here";
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    // unshare runs the server in its own process, so the single-instance lock names it.
    ASSERT_NO_FATAL_FAILURE(startServer(server, settings, environment, unshare, {QStringLiteral("--net"), serverProgram()}));
    const auto told = [&] { return loggedEntries(config).filter(QStringLiteral("をマシンIDから作りました")); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 30000));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    ASSERT_EQ(told().size(), 1) << loggedEntries(config).join(u'\n').toStdString();
    EXPECT_TRUE(told()[0].startsWith(QStringLiteral(" ネットワークアドレスが見つからないため、作業フォルダ名「machine")))
        << told()[0].toStdString();
}

// A settings file the server cannot read is kept under another name and told
// of in the log file and on standard error as the server starts, and the server
// runs on the defaults: 10 days of log and no automatic start. A jobs file of no
// bytes is such a file, not a list without jobs.
TEST_F(serverWatch, aDamagedSettingsFileIsKeptAsideAndToldOfAndTheDefaultsServe)
{
    const QByteArray preferencesText = "<?xml version=\"1.0\"?><root><version>24</version><target_os>windows"
                                       "</target_os><log_date>30</log_date><auto_start>1</auto_start></root>";
    const struct {
        const char *what;
        const char *file;
        QByteArray bytes;
    } damages[] = {
        {"preferences cut short", settingsIO::preferencesFileName, preferencesText.left(64)},
        {"preferences not XML", settingsIO::preferencesFileName, "log_date=30\nauto_start=1\n"},
        {"jobs file of no bytes", settingsIO::jobsFileName, ""},
    };
    auto everything = std::make_shared<configObject>();
    everything->logDate = 1000;
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.what);
        const bool preferences = QLatin1String(damage.file) == QLatin1String(settingsIO::preferencesFileName);
        QTemporaryDir userHome;
        const serverHome user(userHome.path());
        auto config = std::make_shared<configObject>();
        config->autoStart = true;
        config->logDate = 30;
        ASSERT_TRUE(user.writeSettings({user.watchJob()}, config));
        std::vector<logRef> earlier;
        for (const auto &[days, message] : {std::pair{20, "二十日前"}, std::pair{1, "昨日"}}) {
            earlier.push_back(std::make_shared<logObject>());
            earlier.back()->date = dateString(QDateTime::currentDateTime().addDays(-days));
            earlier.back()->message = QString::fromUtf8(message);
        }
        ASSERT_TRUE(user.store().logOutput(earlier, config, QString()));
        const QDir data(user.dataFolder());
        const QString file = data.filePath(QString::fromLatin1(damage.file));
        ASSERT_TRUE(writeAll(file, damage.bytes));
        const QString note = preferences ? QStringLiteral("アプリケーション設定ファイルを読み込めなかったため、初期設定")
                                         : QStringLiteral("ジョブ設定ファイルを読み込めませんでした");

        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startServer(process, user, environmentBelow(userHome.path())));
        const QString logFile = data.filePath(QString::fromLatin1(settingsIO::logFileName));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QString::fromUtf8(readAll(logFile)).contains(note); }, 30000))
            << "the running server had not logged the damaged file";
        const QStringList copies =
            data.entryList({QFileInfo(file).completeBaseName() + QStringLiteral("_unreadable_*.plist")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(data.filePath(copies[0])), damage.bytes);
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000)) << "the server did not end on SIGTERM";
        const QString said = QString::fromUtf8(process.readAll());
        EXPECT_EQ(said.count(note), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(copies[0])) << said.toStdString();

        const QStringList logged = loggedEntries(user, everything);
        SCOPED_TRACE(logged.join(u'\n').toStdString());
        EXPECT_EQ(logged.filter(QStringLiteral("error  ") + note).size(), 1);
        EXPECT_TRUE(logged.contains(QStringLiteral(" 昨日")));
        // The defaults keep 10 days; the damaged jobs file left the preferences of 30.
        EXPECT_EQ(logged.contains(QStringLiteral(" 二十日前")), !preferences);
        EXPECT_EQ(readAll(file), damage.bytes) << "the damaged file was changed";
    }
}

// Preferences with a value not of its kind are damaged, but what can be read of
// them holds: "yes" reads as no automatic start, and the 30 days of log beside it
// keep an entry of 20 days through the server's end.
TEST_F(serverWatch, aValueNotOfItsKindIsToldOfAndTheValuesBesideItServe)
{
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    const QByteArray damaged = "<?xml version=\"1.0\"?><root><version>24</version><target_os>windows</target_os>"
                               "<log_date>30</log_date><auto_start>yes</auto_start></root>";
    const QDir data(dataFolder());
    const QString file = data.filePath(QString::fromLatin1(settingsIO::preferencesFileName));
    ASSERT_TRUE(writeAll(file, damaged));
    auto earlier = std::make_shared<logObject>();
    earlier->date = dateString(QDateTime::currentDateTime().addDays(-20));
    earlier->message = QStringLiteral("二十日前");
    ASSERT_TRUE(store().logOutput({earlier}, config, QString()));
    // A pair an automatic start would inspect once the minute's countdown is over.
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/doc.pdf")), document(" 1 0 0 0 k 70 50 20 20 re f")));
    const QString note = QStringLiteral("アプリケーション設定ファイルに正しくない値がありました（auto_start「yes」）。"
                                        "読み込めた設定（ログ保存期間30日、自動開始なし）で起動しました。元のファイルを ");

    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString logFile = data.filePath(QString::fromLatin1(settingsIO::logFileName));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QString::fromUtf8(readAll(logFile)).contains(note); }, 30000))
        << "the running server had not logged the damaged file";
    QTest::qWait(70000);
    EXPECT_EQ(filesIn(path(QStringLiteral("W/新版"))), QStringList{"doc.pdf"}) << "watching started by itself";
    EXPECT_TRUE(filesIn(path(QStringLiteral("save"))).isEmpty());
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    const QString said = QString::fromUtf8(server.readAll());
    EXPECT_EQ(said.count(note), 1) << said.toStdString();

    auto everything = std::make_shared<configObject>();
    everything->logDate = 1000;
    const QStringList logged = loggedEntries(everything);
    SCOPED_TRACE(logged.join(u'\n').toStdString());
    EXPECT_TRUE(logged.contains(QStringLiteral(" 二十日前"))) << "the log kept 10 days, not the file's 30";
    ASSERT_EQ(logged.filter(QStringLiteral("error  ") + note).size(), 1);
    const QStringList copies = data.entryList({QStringLiteral("brenkline2_pref_unreadable_*.plist")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readAll(data.filePath(copies[0])), damaged);
    EXPECT_TRUE(logged.filter(QStringLiteral("error  ") + note)[0].contains(copies[0]));
    EXPECT_EQ(readAll(file), damaged) << "the damaged file was changed";
}

// Two users of one machine each run a server on the same watch folder: both
// have the machine's key, so they share one work folder in "._TEMP".
TEST_F(serverWatch, twoServersOfOneMachineKeyTakeTurnsAndNeitherTakesTheOthersFiles)
{
    serverHome second(path(QStringLiteral("second")));
    const QProcessEnvironment secondEnvironment = environmentBelow(second.path(QString()));
    auto config = std::make_shared<configObject>();
    config->autoStart = true;
    config->logDate = 30;
    for (const serverHome *user : {&settings, &second}) {
        jobRef job = user->watchJob();
        job->watchPath = QDir::toNativeSeparators(path(QStringLiteral("W")));
        job->stockEnabled = false;
        // Pages large enough that a server is often in the middle of one when the other's pass comes.
        job->pdfResolution = 200;
        job->saves[0]->saveType = 2;   // one PDF a document
        ASSERT_TRUE(user->writeSettings({job}, config));
    }
    const QByteArray changed = document(" 1 0 0 0 k 400 500 50 50 re f", 3, 600, 800);
    QStringList results;
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("doc%1").arg(n);
        results << name + QStringLiteral(".pdf");
        ASSERT_TRUE(writeAll(path(QStringLiteral("W/旧版/") + name + QStringLiteral(".pdf")), document("", 3, 600, 800)));
        ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/") + name + QStringLiteral(".pdf")), changed));
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_NO_FATAL_FAILURE(startServer(other, second, secondEnvironment));

    // Finished results only: a result still being written has a hidden name.
    auto saved = [&] {
        QStringList names;
        for (const serverHome *user : {&settings, &second})
            names += QDir(user->path(QStringLiteral("save"))).entryList(QDir::Files);
        return names;
    };
    // Each new version filed in place of its old one, which comes after its result.
    auto filed = [&] {
        QStringList names;
        for (int n = 1; n <= 8; ++n)
            if (readAll(path(QStringLiteral("W/旧版/doc%1.pdf").arg(n))) == changed)
                names << QStringLiteral("doc%1").arg(n);
        return names;
    };
    const bool done = QTest::qWaitFor(
        [&] {
            return filesIn(path(QStringLiteral("W/新版"))).isEmpty() && saved().size() >= results.size() &&
                   filed().size() == 8;
        },
        240000);
    EXPECT_TRUE(done) << "left in 新版: " << filesIn(path(QStringLiteral("W/新版"))).join(u' ').toStdString()
                      << "\nsaved: " << saved().join(u' ').toStdString();
    QStringList all = saved();
    all.sort();
    EXPECT_EQ(all.join(u' ').toStdString(), results.join(u' ').toStdString())
        << "a document was inspected twice or not at all";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("W/エラー"))))
        << filesIn(path(QStringLiteral("W/エラー"))).join(u' ').toStdString();
    EXPECT_EQ(filed().size(), 8) << "filed: " << filed().join(u' ').toStdString();

    for (auto [process, user] : {std::pair{&server, &settings}, std::pair{&other, &second}}) {
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(30000)) << "the server did not end on SIGTERM";
        const QStringList logged = loggedEntries(*user, config);
        SCOPED_TRACE(logged.join(u'\n').toStdString());
        EXPECT_TRUE(logged.filter(QStringLiteral("作業フォルダに残っていた")).isEmpty())
            << "a server took the other's file in hand";
        EXPECT_LE(logged.filter(QStringLiteral("を別の検版サーバー")).size(), 1) << "the shared folder is told of at every pass";
    }
}

// The hidden part files in a folder, by name.
QStringList partFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".brenk-*.part")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// A server killed while it saves leaves its part files; the restart removes
// them before it inspects the pair again, and leaves alone another machine's
// and those of a server still at work.
TEST_F(serverWatch, partFilesOfASaveCutOffByAKillAreRemovedAtTheRestart)
{
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    jobRef job = watchJob();
    job->stockEnabled = false;
    // Six pages at 300 dpi: seconds of writing, in which a kill lands inside the save.
    job->pdfResolution = 300;
    ASSERT_TRUE(store().JobsOutput({job}, QString()));
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/旧版/doc.pdf")), document("", 6, 600, 800)));
    const QByteArray changed = document(" 1 0 0 0 k 400 500 50 50 re f", 6, 600, 800);
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/doc.pdf")), changed));
    QFile dated(path(QStringLiteral("W/新版/doc.pdf")));
    ASSERT_TRUE(dated.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dated.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    dated.close();
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString save = path(QStringLiteral("save"));
    QStringList left;
    QElapsedTimer waited;
    waited.start();
    while ((left = partFilesIn(save)).isEmpty() && waited.elapsed() < 240000)
        QThread::msleep(2);
    server.kill();
    ASSERT_TRUE(server.waitForFinished(30000));
    left = partFilesIn(save);
    ASSERT_FALSE(left.isEmpty()) << "the kill missed the save; saved: " << filesIn(save).join(u' ').toStdString();

    // What another server is writing: one of another machine, and one of this
    // machine's whose server still runs.
    serverHome second(path(QStringLiteral("second")));
    ASSERT_NO_FATAL_FAILURE(startServer(other, second, environmentBelow(second.path(QString()))));
    const QString owner = left[0].mid(7, 12);
    const QString others[] = {
        QStringLiteral(".brenk-00112233aabb-%1-00000001.part").arg(uint(server.processId()), 8, 16, QLatin1Char('0')),
        QStringLiteral(".brenk-%1-%2-00000002.part").arg(owner).arg(uint(other.processId()), 8, 16, QLatin1Char('0')),
    };
    for (const QString &name : others)
        ASSERT_TRUE(writeAll(QDir(save).filePath(name), "in progress"));

    ASSERT_NO_FATAL_FAILURE(startServer());
    QStringList results;
    for (int page = 1; page <= 6; ++page)
        results << QStringLiteral("doc(%1).tif").arg(page);
    const bool done = QTest::qWaitFor(
        [&] {
            return QDir(save).entryList(QDir::Files) == results &&
                   readAll(path(QStringLiteral("W/旧版/doc.pdf"))) == changed;
        },
        240000);
    EXPECT_TRUE(done) << "saved: " << filesIn(save).join(u' ').toStdString();
    QStringList kept{others[0], others[1]};
    kept.sort();
    EXPECT_EQ(partFilesIn(save).join(u' ').toStdString(), kept.join(u' ').toStdString());
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(loggedEntries(config).count(QStringLiteral("週刊誌 [doc] 検版完了")), 1)
        << loggedEntries(config).join(u'\n').toStdString();
}

// A claim file this server cannot use keeps it out of the folder, and the log
// says once which file it is and why, until it is mended.
TEST_F(serverWatch, anUnusableClaimFileIsToldOnceWithItsNameAndWhy)
{
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    ASSERT_NO_FATAL_FAILURE(startServer());
    // The first pass makes this machine's work folder and its claim.
    QString claim;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList keys = QDir(path(QStringLiteral("W/._TEMP"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            claim = keys.isEmpty() ? QString() : path(QStringLiteral("W/._TEMP/") + keys[0] + QStringLiteral("/.claim"));
            return !claim.isEmpty() && QFileInfo::exists(claim);
        },
        120000));
    const QString unclaimed = QStringLiteral("error 週刊誌 作業フォルダの使用を確保出来ないため、この監視フォルダを処理しません（「") +
                              QDir::toNativeSeparators(claim) + QStringLiteral("」：");
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    struct testCase {
        const char *what;
        std::function<bool()> make;
        QString why;
    };
    const testCase cases[] = {
        {"a folder", [&] { return QDir().mkdir(claim); }, QStringLiteral("同じ名前のフォルダがあります")},
        {"a link", [&] { return QFile::link(path(QStringLiteral("W/旧版/doc.pdf")), claim); },
         QStringLiteral("リンクになっています")},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        // No pair waits while the claim is changed: a pass that took the claim
        // just before may go on to inspect what it finds.
        QFile::remove(path(QStringLiteral("W/新版/doc.pdf")));
        // A pass may make the claim file again in the moment between.
        bool made = false;
        for (int attempt = 0; attempt < 10 && !made; ++attempt) {
            QFile::remove(claim);
            QDir().rmdir(claim);
            made = c.make();
        }
        ASSERT_TRUE(made);
        const QString entry = unclaimed + c.why + QStringLiteral("）");
        EXPECT_TRUE(QTest::qWaitFor([&] { return loggedEntries(config).contains(entry); }, 30000))
            << loggedEntries(config).join(u'\n').toStdString();
        // Each pass from here finds the claim unusable.
        ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/doc.pdf")), changed));
        // Two passes more.
        QTest::qWait(13000);
        EXPECT_EQ(loggedEntries(config).count(entry), 1) << loggedEntries(config).join(u'\n').toStdString();
        EXPECT_EQ(filesIn(path(QStringLiteral("W/新版"))), QStringList{"doc.pdf"});
        EXPECT_TRUE(filesIn(path(QStringLiteral("save"))).isEmpty());
    }
    EXPECT_EQ(readAll(path(QStringLiteral("W/旧版/doc.pdf"))), document("")) << "the link's target was written";
    // Mended, the folder is watched again.
    ASSERT_TRUE(QFile::remove(claim));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(path(QStringLiteral("W/旧版/doc.pdf"))) == changed; }, 60000));
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"doc.tif"});
}

// This machine's id as the server writes it in its claim; empty where it has none.
QByteArray machineIdOfThisMachine()
{
    QByteArray machine;
    for (const char c : QSysInfo::machineUniqueId())
        if (std::isalnum(static_cast<unsigned char>(c)))
            machine += c;
    return machine;
}

// The claim file, once the first pass, with nothing to inspect, has made it and let it go.
QString claimLetGo(const serverHome &settings)
{
    QString claim;
    const bool letGo = QTest::qWaitFor(
        [&] {
            const QStringList keys =
                QDir(settings.path(QStringLiteral("W/._TEMP"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            claim = keys.isEmpty() ? QString()
                                   : settings.path(QStringLiteral("W/._TEMP/") + keys[0] + QStringLiteral("/.claim"));
            return !claim.isEmpty() && readAll(claim).split('\n').value(3) == "free";
        },
        120000);
    return letGo ? claim : QString();
}

// A held claim as this host's server of this user writes it in another boot.
QByteArray claimOfAnotherBoot(const QByteArray &boot, int counter, const QByteArray &machine)
{
    const passwd *user = ::getpwuid(::getuid());
    const QByteArray holder =
        QSysInfo::machineHostName().toUtf8() + " / " + (user ? QByteArray(user->pw_name) : QByteArray()) + " / 4242";
    return holder + '\n' + boot + '\n' + QByteArray::number(counter).rightJustified(12, '0') + "\nheld\n" + machine +
           '\n';
}

// After a crash or a power cut the claim this machine's server left held in
// the earlier boot looks like a live lease, but it never changes: the server
// started again takes the folder once it has stood still a few renewals,
// with no red entry for a holder that is gone.
TEST_F(serverWatch, aClaimThisMachineLeftHeldBeforeARestartIsTakenOnceItHasStoodStill)
{
    const QByteArray machine = machineIdOfThisMachine();
    if (machine.isEmpty())
        GTEST_SKIP() << "this machine has no machine id";
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString claim = claimLetGo(settings);
    ASSERT_FALSE(claim.isEmpty());
    const auto state = [&] { return readAll(claim).split('\n').value(3); };
    // Written at once after a pass, so that the server's next look is its first.
    const QByteArray left = claimOfAnotherBoot(QUuid::createUuid().toByteArray(QUuid::WithoutBraces), 7, machine);
    ASSERT_TRUE(writeAll(claim, left));
    QElapsedTimer standing;
    standing.start();
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeDatedBack(path(QStringLiteral("W/新版/doc.pdf")), changed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAll(claim) != left; }, 60000));
    // The first look follows the pair's size check of 3 seconds; taken there, it would have stood about 9.
    EXPECT_GE(standing.elapsed(), 3000 + 10000) << "taken before it had stood still";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return readAll(path(QStringLiteral("W/旧版/doc.pdf"))) == changed && state() == "free"; }, 60000))
        << loggedEntries(config).join(u'\n').toStdString();
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    const QStringList logged = loggedEntries(config);
    EXPECT_TRUE(logged.filter(QStringLiteral("を別の検版サーバー")).isEmpty()) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged.filter(QStringLiteral("検版完了")).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))).size(), 1);
    EXPECT_EQ(readAll(claim).split('\n').value(4), machine) << "the claim does not name this machine";
}

// A machine cloned from this one's disk has its host name, user, machine id
// and key, and another boot; on a share whose locks do not reach it, only its
// claim keeps the two apart. While it renews the claim the pair waits and the
// log tells once who holds the folder; once it stops, its lease runs out and
// the pair is inspected.
TEST_F(serverWatch, aClaimACloneOfThisMachineKeepsRenewingHoldsTheFolderUntilItStops)
{
    const QByteArray machine = machineIdOfThisMachine();
    if (machine.isEmpty())
        GTEST_SKIP() << "this machine has no machine id";
    const configRef config = prepareWatching(QStringLiteral("doc.pdf"));
    ASSERT_NO_FATAL_FAILURE(startServer());
    const QString claim = claimLetGo(settings);
    ASSERT_FALSE(claim.isEmpty());
    const QByteArray boot = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QByteArray first = claimOfAnotherBoot(boot, 1, machine);
    ASSERT_TRUE(writeAll(claim, first));
    const QByteArray holder = first.split('\n')[0];
    // The clone rewrites its claim in place every 3 seconds, as a server does,
    // so that the server never reads it cut short.
    QElapsedTimer sinceRenewed;
    sinceRenewed.start();
    std::mutex renewing;
    std::condition_variable_any wake;
    std::jthread clone([&](std::stop_token stop) {
        const int file = ::open(QFile::encodeName(claim).constData(), O_WRONLY | O_CLOEXEC);
        std::unique_lock<std::mutex> lock(renewing);
        const auto stopped = [&stop] { return stop.stop_requested(); };
        for (int counter = 2; file >= 0 && !wake.wait_for(lock, stop, std::chrono::seconds(3), stopped); ++counter) {
            const QByteArray text = claimOfAnotherBoot(boot, counter, machine);
            if (::pwrite(file, text.constData(), size_t(text.size()), 0) == ssize_t(text.size()))
                sinceRenewed.restart();
        }
        if (file >= 0)
            ::close(file);
    });
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeDatedBack(path(QStringLiteral("W/新版/doc.pdf")), changed));
    const auto inspected = [&] {
        return !filesIn(path(QStringLiteral("save"))).isEmpty() ||
               filesIn(path(QStringLiteral("W/新版"))) != QStringList{"doc.pdf"};
    };
    EXPECT_FALSE(QTest::qWaitFor(inspected, 25000)) << "the pair was inspected while the clone held the folder";
    EXPECT_TRUE(readAll(claim).startsWith(holder + '\n')) << "the clone's claim was written over";
    const QString held = QStringLiteral("を別の検版サーバー（") + QString::fromUtf8(holder) + QStringLiteral("）が使用中");
    EXPECT_EQ(loggedEntries(config).filter(held).size(), 1) << loggedEntries(config).join(u'\n').toStdString();

    // Stopped, the clone's claim is taken once its lease has run out since its last change.
    clone.request_stop();
    clone.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readAll(claim).startsWith(holder + '\n'); }, 90000))
        << loggedEntries(config).join(u'\n').toStdString();
    EXPECT_GE(sinceRenewed.elapsed(), 29000) << "taken before the lease ran out";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return readAll(path(QStringLiteral("W/旧版/doc.pdf"))) == changed &&
                   readAll(claim).split('\n').value(3) == "free";
        },
        60000))
        << loggedEntries(config).join(u'\n').toStdString();
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
    const QStringList logged = loggedEntries(config);
    EXPECT_EQ(logged.filter(held).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged.filter(QStringLiteral("検版完了")).size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))).size(), 1);
}

// Two idle servers whose passes come in one phase (as after a power cut with
// an automatic start) read each other's claims only in the first moments of
// their passes. A live server's claim reads new at every take, so that a clone
// of this machine (one host, user and machine id, another boot) that sees it
// only then, 10 seconds and more apart, never takes it for one left by a
// crash. The server watches a folder on sshfs, whose locks stay on the
// client, and holds its claim there half a second a pass.
TEST_F(serverWatch, aLiveServersClaimReadsNewAtEveryTakeSoThatACloneHoldsBack)
{
    const QByteArray machine = machineIdOfThisMachine();
    if (machine.isEmpty())
        GTEST_SKIP() << "this machine has no machine id";
    sshfsWatchFolder shared(path(QString()));
    if (!shared.skipReason().isEmpty())
        GTEST_SKIP() << shared.skipReason().toStdString();
    ASSERT_TRUE(shared.failure().isEmpty()) << shared.failure().toStdString();
    const QString &exported = shared.exportedFolder();
    const QString &mountPoint = shared.mountPoint();
    jobRef job = watchJob();
    job->watchPath = QDir::toNativeSeparators(mountPoint + QStringLiteral("/W"));
    job->stockEnabled = false;
    auto config = std::make_shared<configObject>();
    config->autoStart = true;
    config->logDate = 30;
    ASSERT_TRUE(settings.writeSettings({job}, config));
    ASSERT_NO_FATAL_FAILURE(startServer());

    // The clone reads the claim in the machine folder its own way; it shares
    // this machine's boot with the server, so the texts it reads name another.
    const QByteArray serverBoot = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QString cloneFolder = path(QStringLiteral("clone"));
    ASSERT_TRUE(QDir().mkpath(cloneFolder));
    machineFolderClaim::sightings cloneSaw;
    const auto cloneReads = [&](const QByteArray &text) {
        QList<QByteArray> lines = text.split('\n');
        lines[1] = serverBoot;
        EXPECT_TRUE(writeAll(QDir(cloneFolder).filePath(machineFolderClaim::fileName), lines.join('\n')));
        machineFolderClaim clone;
        return clone.take(cloneFolder, cloneSaw);
    };

    // Each take's first text, read before its first renewal, as the clone judged it.
    struct take {
        QByteArray text;
        qint64 at;
        machineFolderClaim::outcome judged;
    };
    std::vector<take> takes;
    QElapsedTimer clock;
    clock.start();
    QString claim;
    bool held = false;
    while (clock.elapsed() < 180000 && (takes.empty() || clock.elapsed() - takes.front().at < 25000)) {
        if (claim.isEmpty()) {
            const QStringList keys =
                QDir(exported + QStringLiteral("/W/._TEMP")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (!keys.isEmpty())
                claim = exported + QStringLiteral("/W/._TEMP/") + keys[0] + QStringLiteral("/.claim");
        }
        const QByteArray text = claim.isEmpty() ? QByteArray() : readAll(claim);
        const QList<QByteArray> lines = text.split('\n');
        const bool whole = lines.size() == 6 && lines[4] == machine;
        if (whole && lines[3] == "held" && !held)
            takes.push_back({text, clock.elapsed(), cloneReads(text)});
        if (whole)
            held = lines[3] == "held";
        QTest::qWait(10);
    }
    ASSERT_GE(takes.size(), 3u) << "the server's passes were not seen";
    SCOPED_TRACE("first take: " + takes.front().text.toStdString());
    for (size_t n = 1; n < takes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(takes[n].text.toStdString(), takes[n - 1].text.toStdString()) << "two takes wrote the same claim";
        EXPECT_EQ(takes[n].text.size(), takes[0].text.size());
    }
    EXPECT_EQ(takes.front().judged, machineFolderClaim::settling);
    for (size_t n = 1; n < takes.size(); ++n)
        EXPECT_EQ(takes[n].judged, machineFolderClaim::held)
            << "the clone's judgement of the live server's claim " << (takes[n].at - takes[0].at)
            << " ms after its first look";
    EXPECT_GE(takes.back().at - takes.front().at, qint64(machineFolderClaim::earlierBootSeconds) * 1000);
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(30000)) << "the server did not end on SIGTERM";
}

// Two servers of one machine key whose watch folder is one folder mounted
// twice through sshfs: each mount grants its own server the lock, and the
// lease alone keeps them from emptying each other's work folder.
TEST_F(serverWatch, twoServersOfOneKeyOnTwoSshfsMountsOfOneFolderTakeTurns)
{
    sshfsWatchFolder shared(path(QString()), false);
    if (!shared.skipReason().isEmpty())
        GTEST_SKIP() << shared.skipReason().toStdString();
    ASSERT_TRUE(shared.failure().isEmpty()) << shared.failure().toStdString();
    sshfsExport &share = shared.share();
    const QString &exported = shared.exportedFolder();
    serverHome second(path(QStringLiteral("second")));
    const serverHome *users[] = {&settings, &second};
    auto config = std::make_shared<configObject>();
    config->autoStart = true;
    config->logDate = 30;
    for (int n = 0; n < 2; ++n) {
        const QString mountPoint = path(QStringLiteral("mount%1").arg(n + 1));
        const QString failed = share.mount(mountPoint);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        jobRef job = users[n]->watchJob();
        job->watchPath = QDir::toNativeSeparators(mountPoint + QStringLiteral("/W"));
        job->stockEnabled = false;
        job->pdfResolution = 200;
        job->saves[0]->saveType = 2;
        ASSERT_TRUE(users[n]->writeSettings({job}, config));
    }
    const QByteArray changed = document(" 1 0 0 0 k 400 500 50 50 re f", 3, 600, 800);
    QStringList names;
    constexpr int documents = 12;
    for (int n = 1; n <= documents; ++n) {
        const QString name = QStringLiteral("doc%1.pdf").arg(n, 2, 10, QLatin1Char('0'));
        names << name;
        ASSERT_TRUE(writeAll(exported + QStringLiteral("/W/旧版/") + name, document("", 3, 600, 800)));
        ASSERT_TRUE(writeAll(exported + QStringLiteral("/W/新版/") + name, changed));
    }
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_NO_FATAL_FAILURE(startServer(other, second, environmentBelow(second.path(QString()))));

    const auto saved = [&] {
        QStringList all;
        for (const serverHome *user : users)
            all += QDir(user->path(QStringLiteral("save"))).entryList(QDir::Files);
        all.sort();
        return all;
    };
    const auto filed = [&] {
        int count = 0;
        for (const QString &name : names)
            count += readAll(exported + QStringLiteral("/W/旧版/") + name) == changed ? 1 : 0;
        return count;
    };
    const bool done = QTest::qWaitFor(
        [&] {
            return filesIn(exported + QStringLiteral("/W/新版")).isEmpty() && saved().size() >= documents &&
                   filed() == documents;
        },
        280000);
    EXPECT_TRUE(done) << "left in 新版: " << filesIn(exported + QStringLiteral("/W/新版")).join(u' ').toStdString();
    EXPECT_EQ(saved().join(u' ').toStdString(), names.join(u' ').toStdString())
        << "a document was inspected twice or not at all";
    EXPECT_FALSE(QFileInfo::exists(exported + QStringLiteral("/W/エラー")))
        << filesIn(exported + QStringLiteral("/W/エラー")).join(u' ').toStdString();
    QStringList inspected;
    for (auto [process, user] : {std::pair{&server, &settings}, std::pair{&other, &second}}) {
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(30000)) << "the server did not end on SIGTERM";
        const QStringList logged = loggedEntries(*user, config);
        SCOPED_TRACE(logged.join(u'\n').toStdString());
        EXPECT_TRUE(logged.filter(QStringLiteral("error ")).filter(QStringLiteral("を別の検版サーバー")).size() ==
                    logged.filter(QStringLiteral("error ")).size())
            << "an error besides the held folder";
        EXPECT_TRUE(logged.filter(QStringLiteral("作業フォルダに残っていた")).isEmpty())
            << "a server took the other's file in hand";
        inspected += logged.filter(QStringLiteral("検版完了"));
    }
    inspected.sort();
    EXPECT_EQ(inspected.size(), documents) << inspected.join(u'\n').toStdString();
    EXPECT_EQ(inspected.removeDuplicates(), 0) << "a document was logged twice";
}

// The key=value lines of a desktop entry.
std::map<QString, QString> desktopEntry(const QString &file)
{
    std::map<QString, QString> keys;
    for (const QString &line : QString::fromUtf8(readAll(file)).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'#'))
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// The install step lays the program out as a desktop installs one: the server
// with the worker and the window icon beside it, a valid desktop entry with
// the program's name, description, icon and version, and the icon at the
// sizes of its icon group; and the installed server inspects a dropped pair
// through the worker beside itself.
TEST_F(serverWatch, theInstalledServerFindsItsWorkerBesideItselfAndTheDesktopItsEntryAndIcon)
{
    const QString prefix = path(QStringLiteral("prefix"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(BRENK_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(BRENK_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().constData();

    const QDir installed(prefix);
    for (const char *program : {"bin/brenkline2-server", "bin/brenk_worker"})
        EXPECT_TRUE(QFileInfo(installed.filePath(QLatin1String(program))).isExecutable()) << program;
    EXPECT_TRUE(QFileInfo::exists(installed.filePath(QStringLiteral("bin/icon_server_win64.ico"))));
    for (const int side : {16, 32, 48, 256}) {
        const QString icon =
            installed.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/brenkline2-server.png").arg(side));
        EXPECT_EQ(QImage(icon).size(), QSize(side, side)) << icon.toStdString();
    }

    const QString entryFile = installed.filePath(QStringLiteral("share/applications/brenkline2-server.desktop"));
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entryFile});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) did not run";
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll(), QByteArray()) << "the entry draws errors or hints";
    const std::map<QString, QString> entry = desktopEntry(entryFile);
    const std::pair<const char *, QString> expected[] = {
        {"Type", QStringLiteral("Application")},
        {"Name", appVersion::productName},
        {"Comment", appVersion::description},
        {"Icon", QStringLiteral("brenkline2-server")},
        {"X-Program-Version", appVersion::shortVersion},
        {"Exec", u'"' + installed.filePath(QStringLiteral("bin/brenkline2-server")) + u'"'},
    };
    for (const auto &[key, value] : expected) {
        const auto found = entry.find(QLatin1String(key));
        ASSERT_NE(found, entry.end()) << key;
        EXPECT_EQ(found->second, value) << key;
    }

    prepareWatching(QStringLiteral("doc.pdf"));
    ASSERT_NO_FATAL_FAILURE(startServer(installed.filePath(QStringLiteral("bin/brenkline2-server"))));
    ASSERT_NO_FATAL_FAILURE(dropAndWaitForThePass(QStringLiteral("doc.pdf"), QStringLiteral("bad.pdf")));
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"doc.tif"}) << "the pair was not inspected";
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(30000));
}

} // namespace
