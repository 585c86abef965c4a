// The server program itself, started headless with a jobs file and preferences
// that start watching by themselves: files dropped into the watch folder come
// out as saved results, filed inputs and a log file once it is told to end.
#include "platform/pdf/pdfFixture.h"
#include "settings/settingsIO.h"
#include "shared/coreObject.h"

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

QString serverProgram()
{
    return QDir(QStringLiteral(BRENK_BIN_DIR)).filePath(QStringLiteral("brenkline2-server"));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray document(const std::string &extra)
{
    const std::string artwork = "0 0 0 1 k 10 10 60 40 re f";
    return QByteArray::fromStdString(pdfWithPages({{"/MediaBox [0 0 100 80]", artwork + extra}}));
}

class serverWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir root(home.path());
        for (const char *folder : {"run", "W/旧版", "W/新版", "save", "stock"})
            root.mkpath(QString::fromUtf8(folder));
        ::chmod(QFile::encodeName(root.filePath(QStringLiteral("run"))).constData(), 0700);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        QDir().mkpath(dataFolder());
    }
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    QString path(const QString &relative) const { return QDir(home.path()).filePath(relative); }
    QString dataFolder() const { return path(QStringLiteral("data/brenkline")); }

    settingsIO store() const
    {
        settingsContext context = settingsContext::fromCore();
        const QString folder = dataFolder();
        context.dataFolder = [folder] { return folder; };
        return settingsIO(context);
    }

    // A job on W that saves TIFF results into "save", keeps stock copies and
    // files each inspected new version into "旧版".
    jobRef watchJob() const
    {
        auto job = std::make_shared<jobObject>();
        const jobRef preset = core()->samplePresets[0];
        job->name = QStringLiteral("週刊誌");
        job->enabled = true;
        job->watchPath = QDir::toNativeSeparators(path(QStringLiteral("W")));
        job->base = 1;
        job->responseDepth = preset->responseDepth;
        job->responseSize = preset->responseSize;
        job->stepDepth = preset->stepDepth;
        job->borderSize = preset->borderSize;
        job->borderWeight = preset->borderWeight;
        job->borderColorEnabled = true;
        job->pdfResolution = 72;
        job->updateBefore = true;
        job->stockEnabled = true;
        job->stockPath = QDir::toNativeSeparators(path(QStringLiteral("stock")));
        auto save = std::make_shared<saveObject>();
        save->savePath = QDir::toNativeSeparators(path(QStringLiteral("save")));
        save->saveEnabled = true;
        save->saveType = 0;
        save->size = core()->sizes.back();
        job->saves.push_back(save);
        return job;
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess server;
};

TEST_F(serverWatch, droppedFilesAreInspectedSavedFiledAndLoggedWithNoOneAtTheScreen)
{
    ASSERT_TRUE(store().JobsOutput({watchJob()}, QString()));
    auto config = std::make_shared<configObject>();
    config->autoStart = true;
    config->logDate = 30;
    ASSERT_TRUE(store().appOutput(config, QString()));
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/旧版/doc.pdf")), document("")));
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/旧版/bad.pdf")), document("")));
    // What an earlier failure of the same name left, and nowhere else.
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/エラー/bad.pdf")), "an earlier failure"));

    server.setProcessEnvironment(environment);
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(serverProgram(), {});
    ASSERT_TRUE(server.waitForStarted(30000));
    // The server is up once it holds its single-instance lock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filesIn(path(QStringLiteral("run"))).isEmpty(); }, 60000))
        << server.readAll().constData();
    ASSERT_FALSE(server.waitForFinished(2000)) << server.readAll().constData();

    // Dropped as an operator's copy does: a new version, and one that is no PDF at all.
    const QByteArray changed = document(" 1 0 0 0 k 70 50 20 20 re f");
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/doc.pdf")), changed));
    ASSERT_TRUE(writeAll(path(QStringLiteral("W/新版/bad.pdf")), "not a document"));

    // The countdown of a minute, then a pass.
    const bool done = QTest::qWaitFor(
        [&] {
            return filesIn(path(QStringLiteral("W/新版"))).isEmpty() && filesIn(path(QStringLiteral("save"))).size() == 1 &&
                   QFileInfo::exists(path(QStringLiteral("W/エラー/bad(2).pdf")));
        },
        180000);
    EXPECT_TRUE(done) << "watch folder: " << filesIn(path(QStringLiteral("W/新版"))).join(u' ').toStdString()
                      << "\nsave folder: " << filesIn(path(QStringLiteral("save"))).join(u' ').toStdString();
    EXPECT_EQ(filesIn(path(QStringLiteral("save"))), QStringList{"doc.tif"});
    EXPECT_EQ(readAll(path(QStringLiteral("W/旧版/doc.pdf"))), changed) << "the new version was not filed into 旧版";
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

    std::vector<logRef> logs;
    ASSERT_TRUE(store().logInput(logs, config, QString())) << "no log file was written";
    QStringList messages;
    for (const logRef &entry : logs)
        messages << (entry->error ? "error " : "") + entry->job + " " + entry->message;
    EXPECT_TRUE(messages.contains(QStringLiteral("週刊誌 [doc] 検版完了"))) << messages.join(u'\n').toStdString();
    const bool badLogged = std::any_of(logs.begin(), logs.end(), [](const logRef &entry) {
        return entry->error && entry->message.startsWith(QStringLiteral("[bad] ")) &&
               entry->message.size() > QStringLiteral("[bad] ").size();
    });
    EXPECT_TRUE(badLogged) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.contains(
        QStringLiteral("error 週刊誌 [bad.pdf] エラーフォルダに同じ名前のファイルがあるため「bad(2).pdf」として移動しました")))
        << messages.join(u'\n').toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral(" 監視処理を開始"))) << "an entry for the screen only reached the file";
}

} // namespace
