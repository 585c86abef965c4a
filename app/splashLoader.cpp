#include "app/splashLoader.h"

#include "platform/pdf/pdfLibrary.h"
#include "settings/logEcho.h"
#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "shared/fileItems.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const QStringList &splashLoader::statusLines()
{
    static const QStringList lines = {
        QStringLiteral("起動処理を開始します..."),
        QStringLiteral("アプリケーション設定を読み込んでいます..."),
        QStringLiteral("ジョブ設定を読み込んでいます..."),
        QStringLiteral("ログファイルを読み込んでいます..."),
        QStringLiteral("PDF Library を起動しています..."),
        QStringLiteral("起動処理が完了しました"),
    };
    return lines;
}

splashLoader::splashLoader()
{
    makeStore = [] { return std::make_unique<settingsIO>(); };
}

void splashLoader::show(int line)
{
    if (infoChange)
        infoChange(statusLines().at(line));
}

void splashLoader::load()
{
    coreObject &state = *core();
    adjustPreferenceFolder();
    show(0);
    const std::unique_ptr<settingsIO> store = makeStore();
    show(1);
    // A file that cannot be read leaves the defaults: no automatic start, 10 days of
    // log. One with values not of their kind keeps what was read of it; both are
    // copied aside before anything is saved over them.
    if (!store->appInput(state.config, QString()) &&
        (store->error == settingsIO::errorDocument || store->error == settingsIO::errorFile))
        preferences = keepUnreadable(settingsIO::preferencesFileName);
    else if (store->error == 0 && !store->valuesNotOfKind.isEmpty()) {
        preferencesValues = store->valuesNotOfKind;
        preferences = keepUnreadable(settingsIO::preferencesFileName);
    }
    show(2);
    if (!store->jobsInput(state.jobs, state.jobsVersion, QString(), false)) {
        if (store->error != settingsIO::errorMissing)
            jobs = keepUnreadable(settingsIO::jobsFileName);
        legacyInput(*store);
    }
    show(3);
    store->logInput(state.logs, state.config, QString());
    // After the log read, which replaces the entries, so the notes are kept.
    logKeptFiles(*store);
    show(4);
    startDynaPDF();
    show(5);
}

void splashLoader::adjustPreferenceFolder()
{
    const QDir location(coreObject::applicationDataLocation());
    const QString preferences = location.filePath(preferencesFolderName);
    const QFileInfo preferencesInfo(preferences);
    if (!preferencesInfo.isDir())
        return;
    if (itemExists(location.filePath(QStringLiteral("brenkline"))))
        return;
    const QDir data(core()->applicationDateFolder());
    if (!data.exists())
        return;
    const QFileInfoList entries = QDir(preferences).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        // Regular files only: a link could pull any file of the system in.
        if (entry->isSymLink() || !entry->isFile())
            continue;
        const QString name = entry->fileName();
        if (name.left(settingsPrefix.size()).compare(settingsPrefix, Qt::CaseInsensitive) != 0)
            continue;
        const QString target = data.filePath(name);
        if (itemExists(target))
            continue;
        QFile::copy(entry->filePath(), target);
    }
}

void splashLoader::startDynaPDF()
{
    startPdfLibrary(QDir(core()->applicationDateFolder()).filePath(startupPdfName));
}

void splashLoader::legacyInput(settingsIO &store)
{
    Q_UNUSED(store);
}

splashLoader::keptFile splashLoader::keepUnreadable(const char *fileName)
{
    keptFile kept;
    const QString folder = core()->applicationDateFolder();
    const QString file = QDir(folder).filePath(QString::fromLatin1(fileName));
    const QFileInfo info(file);
    if (info.isSymLink() || !info.isFile())
        return kept;
    // The file would be saved over; a dated copy keeps what the user had.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = info.completeBaseName() + QStringLiteral("_unreadable_") + stamp;
    QString copy = QDir(folder).filePath(base + QStringLiteral(".plist"));
    for (int n = 2; itemExists(copy); ++n)
        copy = QDir(folder).filePath(base + QStringLiteral("_%1.plist").arg(n));
    if (QFile::copy(file, copy))
        kept.copy = QDir::toNativeSeparators(copy);
    else
        kept.uncopied = QDir::toNativeSeparators(file);
    return kept;
}

void splashLoader::logKeptFiles(settingsIO &store)
{
    const configObject &config = *core()->config;
    // A file of values not of their kind was read all the same: the note says what now holds.
    const QString preferencesNote =
        preferencesValues.isEmpty()
            ? QStringLiteral("アプリケーション設定ファイルを読み込めなかったため、初期設定（ログ保存期間10日、自動開始なし）で起動しました。")
            : QStringLiteral("アプリケーション設定ファイルに正しくない値がありました（") +
                  preferencesValues.join(QStringLiteral("、")) + QStringLiteral("）。読み込めた設定（ログ保存期間") +
                  QString::number(config.logDate) + QStringLiteral("日、自動開始") +
                  (config.autoStart ? QStringLiteral("あり") : QStringLiteral("なし")) +
                  QStringLiteral("）で起動しました。");
    const struct {
        const keptFile &file;
        QString note;
    } notes[] = {
        {preferences, preferencesNote},
        {jobs, QStringLiteral("ジョブ設定ファイルを読み込めませんでした。")},
    };
    for (const auto &note : notes) {
        if (note.file.copy.isEmpty() && note.file.uncopied.isEmpty())
            continue;
        auto entry = std::make_shared<logObject>();
        entry->error = true;
        entry->message = note.note + (!note.file.copy.isEmpty()
                                          ? QStringLiteral("元のファイルを ") + note.file.copy + QStringLiteral(" に保存しました")
                                          : QStringLiteral("控えも保存できませんでした（") + note.file.uncopied +
                                                QStringLiteral("）"));
        core()->logs.push_back(entry);
        // In the file at once, as the window's entries are: a server killed before
        // it closes keeps the note too, and the journal of one without a display.
        store.logAppend(entry, QString());
        echoToStandardError(*entry);
    }
}
