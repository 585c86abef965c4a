/*
 * Runs the start-up loader on temporary folders and checks what it leaves in the shared state, the
 * data folder and the log. Each test prepares files, loads, then compares the state with the files
 * on disk. Settings are written mostly through the real store, damaged ones as raw bytes. A second
 * start is imitated by restarting the fixture, which replaces the state but keeps the folder.
 */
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
    // Set before the load, since the lines are reported while it runs.
    loader.infoChange = [&](const QString &line) { shown << line; };
    loader.load();
    return shown;
}

// Hidden and system entries are included so that unexpected leftovers show up too. The sort minds
// case, which puts BRENKLINE_notes.txt before the lower-case names.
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
    // An ASSERT, because front and back below need a list that is not empty.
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
    // 21 days and automatic start both differ from the defaults of 10 and off, so the checks after
    // the load can tell copied settings from a fresh start.
    config->autoStart = true;
    ASSERT_TRUE(writer.appOutput(config, preferences.filePath("brenkline2_pref.plist")));
    // The capitals show that the name is matched whatever its case.
    appDataFixture::writeFile(preferences.filePath("BRENKLINE_notes.txt"), "capitals");
    appDataFixture::writeFile(preferences.filePath("other.plist"), "not ours");
    // Its name would qualify, so its absence later shows that folders are left out for being
    // folders, not for their names.
    QDir().mkpath(preferences.filePath("brenkline_folder"));
    appDataFixture::writeFile(preferences.filePath("brenkline_folder/inner.txt"), "inside");
    appDataFixture::writeFile(QDir(data.location()).filePath("secret.txt"), "elsewhere");
    // The link also has a fitting name but points outside the earlier folder; following it would
    // bring in a file that does not belong to the settings.
    ASSERT_TRUE(QFile::link(QDir(data.location()).filePath("secret.txt"), preferences.filePath("brenkline_link.txt")));

    loadRecordingLines();

    // Compares the whole folder, so an extra file fails as well as a missing one. The PDF is not a
    // copy: the loader makes it at start-up.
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
    // Tests the other half: a file copied before must not be refreshed from the changed source.
    appDataFixture::writeFile(preferences.filePath("BRENKLINE_notes.txt"), "changed");
    // A new state, so that the second load starts without the jobs and settings of the first.
    data.restart();
    loadRecordingLines();
    EXPECT_FALSE(QFileInfo::exists(QDir(data.dataFolder()).filePath("brenkline_later.txt")));
    EXPECT_EQ(appDataFixture::readFile(QDir(data.dataFolder()).filePath("BRENKLINE_notes.txt")), "capitals");
}

// A settings file that is there but cannot be read is copied aside before
// anything is saved over it, told of in red in the log and its file at once,
// and the defaults are used: 10 days of log and no automatic start. Preferences
// with a value not of its kind are damaged the same way, but keep what was read.
TEST(splashLoader, anUnreadableSettingsFileIsCopiedAsideLoggedAndLeftAsItWas)
{
    // Its 30 days and automatic start are the opposite of the defaults, which shows for each value
    // whether it was read or fell back. Cut to 70 bytes it ends within the closing tag of
    // target_os, before both values.
    const QByteArray goodPreferences = "<?xml version=\"1.0\"?><root><version>24</version><target_os>windows"
                                       "</target_os><log_date>30</log_date><auto_start>1</auto_start></root>";
    // Each row damages one file and leaves the other good. In bytes, "" stands for a file of no
    // bytes and {} for no file at all; the first is damage to be kept aside, the second an
    // ordinary first start.
    struct {
        const char *name;
        const char *fileName;
        QByteArray bytes;
        bool kept;
        int64_t days = 10;  // of preferences, as read
        bool autoStart = false;
        const char *note = "アプリケーション設定ファイルを読み込めなかったため、初期設定（ログ保存期間10日、自動開始なし）で起動しました。";
    } cases[] = {
        {"jobs not XML", settingsIO::jobsFileName, "this is no job list", true},
        {"another system's list", settingsIO::jobsFileName,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><version>24</version><target_os>macintosh</target_os></root>\n",
         true},
        {"jobs file of no bytes", settingsIO::jobsFileName, "", true},
        {"no jobs file at all", settingsIO::jobsFileName, {}, false},
        {"preferences cut short", settingsIO::preferencesFileName, goodPreferences.left(70), true},
        {"preferences not XML", settingsIO::preferencesFileName, "log_date=30", true},
        {"auto_start yes", settingsIO::preferencesFileName,
         QByteArray(goodPreferences).replace("<auto_start>1<", "<auto_start>yes<"), true, 30, false,
         "アプリケーション設定ファイルに正しくない値がありました（auto_start「yes」）。読み込めた設定（ログ保存期間30日、自動開始なし）で起動しました。"},
        {"log_date with no number", settingsIO::preferencesFileName,
         QByteArray(goodPreferences).replace("<log_date>30<", "<log_date>thirty<"), true, 10, true,
         "アプリケーション設定ファイルに正しくない値がありました（log_date「thirty」）。読み込めた設定（ログ保存期間10日、自動開始あり）で起動しました。"},
        {"preferences of no bytes", settingsIO::preferencesFileName, "", true},
        {"no preferences file at all", settingsIO::preferencesFileName, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appDataFixture data;
        const QDir folder(data.dataFolder());
        const QString file = folder.filePath(QString::fromLatin1(c.fileName));
        // The log read replaces the entries; the note must come after it.
        auto earlier = std::make_shared<logObject>();
        earlier->message = QStringLiteral("前回の記録");
        QDir().mkpath(data.dataFolder());
        ASSERT_TRUE(settingsIO().logOutput({earlier}, core()->config, QString()));
        // One good job, so the job count tells the cases apart: 1 when the preferences are
        // damaged, 0 when the job list is damaged or absent.
        ASSERT_TRUE(settingsIO().JobsOutput({namedJob(QStringLiteral("週刊誌"))}, QString()));
        // Written for the job cases too, which must still load 30 days and automatic start from
        // the intact preferences.
        appDataFixture::writeFile(folder.filePath(QString::fromLatin1(settingsIO::preferencesFileName)), goodPreferences);
        // The good version goes first, so a case without bytes really runs without the file.
        QFile::remove(file);
        // Tests for null, not for empty: QByteArray("") is empty but not null and still gets
        // written, as a file of no bytes.
        if (!c.bytes.isNull())
            appDataFixture::writeFile(file, c.bytes);

        splashLoader loader;
        loader.load();

        const bool preferences = QLatin1String(c.fileName) == QLatin1String(settingsIO::preferencesFileName);
        EXPECT_EQ(core()->jobs.size(), preferences ? 1u : 0u);
        EXPECT_EQ(core()->config->logDate, preferences ? c.days : 30);
        EXPECT_EQ(core()->config->autoStart, preferences ? c.autoStart : true);
        // The star covers the part of the name that varies; the rest comes from the damaged file's
        // own base name.
        const QString pattern = QFileInfo(file).completeBaseName() + QStringLiteral("_unreadable_*.plist");
        const QStringList copies = folder.entryList({pattern}, QDir::Files);
        const QString reported = preferences ? loader.preferencesCopy() : loader.jobsCopy();
        // An absent file leaves no copy, no reported path and no error entry; the checks on the
        // note do not apply to it.
        if (!c.kept) {
            EXPECT_TRUE(copies.isEmpty());
            EXPECT_TRUE(reported.isEmpty());
            for (const logRef &entry : core()->logs)
                EXPECT_FALSE(entry->error);
            continue;
        }
        // Must hold before front is used. It also carries the cases of no bytes, where readFile
        // would return the same empty result for a missing copy.
        ASSERT_EQ(copies.size(), 1);
        const QString copy = folder.filePath(copies.front());
        EXPECT_EQ(appDataFixture::readFile(copy), c.bytes);
        EXPECT_EQ(appDataFixture::readFile(file), c.bytes) << "the file itself was changed";
        // The loader reports the path with the platform's separators, so the expected path is
        // converted first.
        EXPECT_EQ(QDir::toNativeSeparators(copy), reported);
        ASSERT_FALSE(core()->logs.empty());
        // The last entry, because the note is added after the log has been read in; added earlier,
        // it would be lost when the read replaces the entries.
        const logRef note = core()->logs.back();
        EXPECT_TRUE(note->error);
        EXPECT_TRUE(note->output) << "the note must reach the log file";
        EXPECT_TRUE(note->message.contains(copies.front())) << note->message.toStdString();
        // Only the beginning is compared, as the message also holds the copy's varying name.
        EXPECT_TRUE(note->message.startsWith(preferences ? QString::fromUtf8(c.note)
                                                         : QStringLiteral("ジョブ設定ファイルを読み込めませんでした。")))
            << note->message.toStdString();
        // In the file before any window closes, after what was there.
        std::vector<logRef> onDisk;
        ASSERT_TRUE(settingsIO().logInput(onDisk, core()->config, QString()));
        // Exactly two: the earlier entry was not overwritten and the note was not written twice.
        ASSERT_EQ(onDisk.size(), 2u);
        EXPECT_EQ(onDisk[0]->message, earlier->message);
        EXPECT_EQ(onDisk[1]->message, note->message);
    }
}

TEST(splashLoader, startupPdfIsWrittenOnceThenOnlyReadAndADamagedOneDoesNotStopTheStart)
{
    appDataFixture data;
    loadRecordingLines();
    const QString pdf = QDir(data.dataFolder()).filePath(splashLoader::startupPdfName);
    const QByteArray written = appDataFixture::readFile(pdf);
    ASSERT_TRUE(written.startsWith("%PDF"));
    // Taken before the second start: equal bytes alone would not reveal a rewrite with the same
    // contents.
    const QDateTime stamp = QFileInfo(pdf).lastModified();

    data.restart();
    EXPECT_EQ(loadRecordingLines(), splashLoader::statusLines());
    EXPECT_EQ(appDataFixture::readFile(pdf), written);
    EXPECT_EQ(QFileInfo(pdf).lastModified(), stamp) << "a later start rewrote the start-up file";

    // Three kinds of damage: a PDF header with rubbish after it, no bytes, and binary data. The
    // last needs its length of 3 given, as the text would otherwise end at its leading zero byte.
    for (const QByteArray &damaged : {QByteArray("%PDF-1.7\ngarbage"), QByteArray(), QByteArray("\x00\xff\x13", 3)}) {
        appDataFixture::writeFile(pdf, damaged);
        data.restart();
        EXPECT_EQ(loadRecordingLines(), splashLoader::statusLines());
        // The loader neither repairs nor replaces the damaged file, and all status lines still
        // appear.
        EXPECT_EQ(appDataFixture::readFile(pdf), damaged);
    }
}
