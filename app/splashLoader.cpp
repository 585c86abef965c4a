#include "app/splashLoader.h"

#include "platform/pdf/pdfLibrary.h"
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
    store->appInput(state.config, QString());
    show(2);
    if (!store->jobsInput(state.jobs, state.jobsVersion, QString(), false)) {
        keepUnreadableJobs(store->error);
        legacyInput(*store);
    }
    show(3);
    store->logInput(state.logs, state.config, QString());
    // After the log read, which replaces the entries, so the note is kept.
    logKeptJobs();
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

void splashLoader::keepUnreadableJobs(int64_t code)
{
    if (code == settingsIO::errorMissing)
        return;
    const QString folder = core()->applicationDateFolder();
    const QString file = QDir(folder).filePath(QString::fromLatin1(settingsIO::jobsFileName));
    const QFileInfo info(file);
    if (info.isSymLink() || !info.isFile())
        return;
    // The job list would be saved over the file; a dated copy keeps what the user had.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = info.completeBaseName() + QStringLiteral("_unreadable_") + stamp;
    QString copy = QDir(folder).filePath(base + QStringLiteral(".plist"));
    for (int n = 2; itemExists(copy); ++n)
        copy = QDir(folder).filePath(base + QStringLiteral("_%1.plist").arg(n));
    if (QFile::copy(file, copy))
        keptJobs = QDir::toNativeSeparators(copy);
    else
        unkeptJobs = QDir::toNativeSeparators(file);
}

void splashLoader::logKeptJobs()
{
    if (keptJobs.isEmpty() && unkeptJobs.isEmpty())
        return;
    auto entry = std::make_shared<logObject>();
    entry->error = true;
    entry->message = !keptJobs.isEmpty()
        ? QStringLiteral("ジョブ設定ファイルを読み込めませんでした。元のファイルを %1 に保存しました").arg(keptJobs)
        : QStringLiteral("ジョブ設定ファイルを読み込めませんでした。控えも保存できませんでした（%1）").arg(unkeptJobs);
    core()->logs.push_back(entry);
}
