#include "app/singleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The server program is built beside the test programs.
QString serverProgram()
{
    const QString folder = qEnvironmentVariableIsSet("BRENK_BIN_DIR") ? qEnvironmentVariable("BRENK_BIN_DIR")
                                                                      : QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QStringLiteral("brenkline2-server"));
}

// The server program with its own per-user folders under one temporary folder.
class serverHome {
public:
    serverHome()
    {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("run"));
        ::chmod(QFile::encodeName(runtime()).constData(), 0700);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
    }

    QString runtime() const { return QDir(folder.path()).filePath(QStringLiteral("run")); }
    QString lockFile() const { return QDir(runtime()).filePath(singleInstanceLock::name); }
    QString dataFolder() const { return QDir(folder.path()).filePath(QStringLiteral("data/brenkline")); }

    std::unique_ptr<QProcess> start() const
    {
        auto server = std::make_unique<QProcess>();
        server->setProcessEnvironment(environment);
        server->setProcessChannelMode(QProcess::MergedChannels);
        server->start(serverProgram(), {});
        server->waitForStarted(30000);
        return server;
    }

    // The process id the lock file names.
    qint64 lockHolder() const
    {
        QFile file(lockFile());
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return file.readLine().trimmed().toLongLong();
    }

    // Waits until the server holds the lock and has loaded (its data folder is there).
    bool waitUntilRunning(const QProcess &server) const
    {
        // A busy machine may take many seconds to start a server.
        return QTest::qWaitFor([&] { return lockHolder() == server.processId() && QFileInfo(dataFolder()).isDir(); },
                               60000);
    }

private:
    QTemporaryDir folder;
    QProcessEnvironment environment;
};

void stop(QProcess &server)
{
    server.kill();
    server.waitForFinished(5000);
}

} // namespace

TEST(singleInstance, secondServerEndsAtOnceWhileTheFirstRunsAndAfterACrashANewOneTakesOver)
{
    serverHome home;
    auto first = home.start();
    ASSERT_TRUE(home.waitUntilRunning(*first)) << first->readAll().constData();

    auto second = home.start();
    EXPECT_TRUE(second->waitForFinished(30000)) << "the second server went on running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running) << "the first server was disturbed";
    EXPECT_EQ(home.lockHolder(), first->processId()) << "the first server lost its lock";

    // A crash leaves the lock file behind; the next server takes it over.
    stop(*first);
    ASSERT_TRUE(QFileInfo::exists(home.lockFile()));
    auto third = home.start();
    EXPECT_TRUE(home.waitUntilRunning(*third)) << "no server could start after a crash";
    EXPECT_FALSE(third->waitForFinished(1000));
    stop(*third);
}

TEST(singleInstance, secondServerTouchesNoFileOfTheRunningOne)
{
    serverHome home;
    // The lock held by this process stands for a running server that has not yet made its data folder.
    auto running = singleInstanceLock::atPath(home.lockFile());
    ASSERT_TRUE(running->TryEnter());
    auto second = home.start();
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAll().isEmpty()) << "the second server printed a message";
    EXPECT_FALSE(QFileInfo::exists(home.dataFolder())) << "the second server made the data folder";
    EXPECT_TRUE(running->isHeld());
}

TEST(singleInstance, lockIsFreeAgainAfterTheHolderGivesItBackEvenTwice)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(singleInstanceLock::name);
    auto first = singleInstanceLock::atPath(file);
    auto second = singleInstanceLock::atPath(file);
    ASSERT_TRUE(first->TryEnter());
    EXPECT_FALSE(second->TryEnter());
    first->Leave();
    first->Leave();   // the main window and the application's close both give it back
    EXPECT_TRUE(second->TryEnter());
    EXPECT_FALSE(first->TryEnter());
}

TEST(singleInstance, lockLiesInThePrivateRuntimeFolder)
{
    const singleInstanceLock lock;
    const QFileInfo folder(QFileInfo(lock.path()).absolutePath());
    EXPECT_EQ(QFileInfo(lock.path()).fileName(), singleInstanceLock::name);
    EXPECT_TRUE(folder.isDir());
    EXPECT_FALSE(folder.permissions() & (QFile::WriteOther | QFile::WriteGroup))
        << "a folder others can write into lets them block or redirect the lock";
}
