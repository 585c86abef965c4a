#include "app/splashLoader.h"
#include "appFixture.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QStringList loadRecordingLines()
{
    QStringList shown;
    splashLoader loader;
    loader.infoChange = [&](const QString &line) { shown << line; };
    loader.load();
    return shown;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

jobRef namedJob(const QString &name)
{
    auto job = std::make_shared<jobObject>();
    job->name = name;
    job->watchPath = QStringLiteral("/srv/watch");
    return job;
}

} // namespace

TEST(splashLoader, firstStartWithoutSettingsShowsTheSixLinesAndKeepsTheDefaults)
{
    appDataFixture data;
    const QStringList shown = loadRecordingLines();
    EXPECT_EQ(shown, splashLoader::statusLines());
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown.front(), QStringLiteral("起動処理を開始します..."));
    EXPECT_EQ(shown.back(), QStringLiteral("起動処理が完了しました"));
    EXPECT_TRUE(core()->jobs.empty());
    EXPECT_EQ(core()->config->logDate, 10);
    EXPECT_FALSE(core()->config->autoStart);
    EXPECT_TRUE(core()->logs.empty()) << "a missing file must not be reported";
    EXPECT_TRUE(QFileInfo(QDir(data.dataFolder()).filePath(splashLoader::startupPdfName)).isFile());
}

TEST(splashLoader, firstStartCopiesTheEarlierSettingsFilesWhichAreThenLoaded)
{
    appDataFixture data;
    const QDir preferences(data.preferencesFolder());
    QDir().mkpath(preferences.path());
    // Earlier settings written by the store itself, so the copy must be what gets loaded.
    settingsIO writer;
    ASSERT_TRUE(writer.JobsOutput({namedJob(QStringLiteral("週刊誌"))}, preferences.filePath("brenkline2_jobs.plist")));
    appDataFixture::writeFile(preferences.filePath("brenkline2_pref.plist"), {});
    auto config = std::make_shared<configObject>();
    config->logDate = 21;
    config->autoStart = true;
    ASSERT_TRUE(writer.appOutput(config, preferences.filePath("brenkline2_pref.plist")));
    appDataFixture::writeFile(preferences.filePath("BRENKLINE_notes.txt"), "capitals");
    appDataFixture::writeFile(preferences.filePath("other.plist"), "not ours");
    QDir().mkpath(preferences.filePath("brenkline_folder"));
    appDataFixture::writeFile(preferences.filePath("brenkline_folder/inner.txt"), "inside");
    appDataFixture::writeFile(QDir(data.location()).filePath("secret.txt"), "elsewhere");
    ASSERT_TRUE(QFile::link(QDir(data.location()).filePath("secret.txt"), preferences.filePath("brenkline_link.txt")));

    loadRecordingLines();

    EXPECT_EQ(namesIn(data.dataFolder()),
              (QStringList{"BRENKLINE_notes.txt", "brenkline2_jobs.plist", "brenkline2_pref.plist", "brenkline_init.pdf"}))
        << "files copied under their names; folders, links and other names not";
    EXPECT_EQ(appDataFixture::readFile(QDir(data.dataFolder()).filePath("BRENKLINE_notes.txt")), "capitals");
    ASSERT_EQ(core()->jobs.size(), 1u);
    EXPECT_EQ(core()->jobs[0]->name, QStringLiteral("週刊誌"));
    EXPECT_EQ(core()->config->logDate, 21);
    EXPECT_TRUE(core()->config->autoStart);
    EXPECT_TRUE(QFileInfo::exists(preferences.filePath("brenkline2_jobs.plist"))) << "the source stays";

    // A later start copies nothing, whatever the earlier folder holds by then.
    appDataFixture::writeFile(preferences.filePath("brenkline_later.txt"), "newer");
    appDataFixture::writeFile(preferences.filePath("BRENKLINE_notes.txt"), "changed");
    data.restart();
    loadRecordingLines();
    EXPECT_FALSE(QFileInfo::exists(QDir(data.dataFolder()).filePath("brenkline_later.txt")));
    EXPECT_EQ(appDataFixture::readFile(QDir(data.dataFolder()).filePath("BRENKLINE_notes.txt")), "capitals");
}

TEST(splashLoader, unreadableJobsFileIsCopiedAsideAndLoggedAndLeftAsItWas)
{
    struct {
        const char *name;
        QByteArray jobsFile;
        bool kept;
    } cases[] = {
        {"not XML", "this is no job list", true},
        {"another system's list",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><version>24</version><target_os>macintosh</target_os></root>\n",
         true},
        {"no jobs file at all", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appDataFixture data;
        const QString jobs = QDir(data.dataFolder()).filePath(QString::fromLatin1(settingsIO::jobsFileName));
        // The log read replaces the entries; the note must come after it.
        auto earlier = std::make_shared<logObject>();
        earlier->message = QStringLiteral("前回の記録");
        QDir().mkpath(data.dataFolder());
        ASSERT_TRUE(settingsIO().logOutput({earlier}, core()->config, QString()));
        if (!c.jobsFile.isNull())
            appDataFixture::writeFile(jobs, c.jobsFile);

        splashLoader loader;
        loader.load();

        EXPECT_TRUE(core()->jobs.empty());
        const QStringList copies = QDir(data.dataFolder()).entryList({"brenkline2_jobs_unreadable_*.plist"}, QDir::Files);
        if (!c.kept) {
            EXPECT_TRUE(copies.isEmpty());
            EXPECT_TRUE(loader.jobsCopy().isEmpty());
            for (const logRef &entry : core()->logs)
                EXPECT_FALSE(entry->error);
            continue;
        }
        ASSERT_EQ(copies.size(), 1);
        const QString copy = QDir(data.dataFolder()).filePath(copies.front());
        EXPECT_EQ(appDataFixture::readFile(copy), c.jobsFile);
        EXPECT_EQ(appDataFixture::readFile(jobs), c.jobsFile) << "the jobs file itself was changed";
        EXPECT_EQ(QDir::toNativeSeparators(copy), loader.jobsCopy());
        ASSERT_FALSE(core()->logs.empty());
        const logRef note = core()->logs.back();
        EXPECT_TRUE(note->error);
        EXPECT_TRUE(note->output) << "the note must reach the log file";
        EXPECT_TRUE(note->message.contains(copies.front())) << note->message.toStdString();
    }
}

TEST(splashLoader, startupPdfIsWrittenOnceThenOnlyReadAndADamagedOneDoesNotStopTheStart)
{
    appDataFixture data;
    loadRecordingLines();
    const QString pdf = QDir(data.dataFolder()).filePath(splashLoader::startupPdfName);
    const QByteArray written = appDataFixture::readFile(pdf);
    ASSERT_TRUE(written.startsWith("%PDF"));
    const QDateTime stamp = QFileInfo(pdf).lastModified();

    data.restart();
    EXPECT_EQ(loadRecordingLines(), splashLoader::statusLines());
    EXPECT_EQ(appDataFixture::readFile(pdf), written);
    EXPECT_EQ(QFileInfo(pdf).lastModified(), stamp) << "a later start rewrote the start-up file";

    for (const QByteArray &damaged : {QByteArray("%PDF-1.7\ngarbage"), QByteArray(), QByteArray("\x00\xff\x13", 3)}) {
        appDataFixture::writeFile(pdf, damaged);
        data.restart();
        EXPECT_EQ(loadRecordingLines(), splashLoader::statusLines());
        EXPECT_EQ(appDataFixture::readFile(pdf), damaged);
    }
}
