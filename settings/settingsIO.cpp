#include "settingsIO.h"

#include "settings/detail/settingsDetail.h"

#include <QDir>
#include <QFileInfo>

using namespace settingsDetail;

namespace {

// The existing file or folder a path names; empty when it names nothing.
QString existingItem(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return {};
    const QString item = QDir::fromNativeSeparators(path);
    return QFileInfo::exists(item) ? item : QString();
}

// The file a writer's path names, which need not exist; empty when the path names no file.
QString targetFile(const QString &path)
{
    const QString item = QDir::fromNativeSeparators(path);
    if (item.contains(QChar(u'\0')) || QFileInfo(item).fileName().isEmpty())
        return {};
    return item;
}

bool isEmptyText(const QByteArray &bytes)
{
    return bytes.isEmpty() || bytes == "\xEF\xBB\xBF";
}

} // namespace

settingsIO::settingsIO() : place(settingsContext::fromCore())
{
}

settingsIO::settingsIO(settingsContext context) : place(std::move(context))
{
}

bool settingsIO::fixedFile(const char *fileName, QString &file)
{
    const QString folder = place.dataFolder ? place.dataFolder() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    file = QDir(folder).filePath(QString::fromLatin1(fileName));
    return true;
}

bool settingsIO::JobsOutput(const std::vector<jobRef> &jobs, const QString &path)
{
    error = 0;
    QByteArray text;
    if (!buildJobsText(jobs, text)) {
        error = errorDocument;
        return false;
    }
    QString file;
    if (path.isEmpty() ? !fixedFile(jobsFileName, file) : (file = targetFile(path)).isEmpty()) {
        error = errorNoPlace;
        return false;
    }
    if (!replaceFile(file, text)) {
        error = errorFile;
        return false;
    }
    return true;
}

bool settingsIO::jobsInput(std::vector<jobRef> &jobs, int64_t version, const QString &path, bool flag)
{
    Q_UNUSED(flag);
    error = 0;
    QString file;
    if (path.isEmpty()) {
        if (!fixedFile(jobsFileName, file)) {
            error = errorNoPlace;
            return false;
        }
    } else {
        file = existingItem(path);
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        error = errorMissing;
        return false;
    }
    QByteArray bytes;
    if (!readWholeFile(file, bytes)) {
        error = errorFile;
        return false;
    }
    if (isEmptyText(bytes))
        return true;

    std::vector<jobRef> read;
    const int64_t code = readJobsText(bytes, version, place.sizes, read);
    if (code != 0) {
        error = code;
        return false;
    }
    if (!adjustmentJobs(read, version, place.presets)) {
        error = errorMigration;
        return false;
    }
    jobs = std::move(read);
    return true;
}

bool settingsIO::appOutput(const configRef &config, const QString &path)
{
    error = 0;
    const QByteArray text = config ? buildPreferencesText(*config) : QByteArray();
    if (text.isEmpty()) {
        error = errorDocument;
        return false;
    }
    QString file;
    if (path.isEmpty() ? !fixedFile(preferencesFileName, file) : (file = existingItem(path)).isEmpty()) {
        error = errorNoPlace;
        return false;
    }
    if (!replaceFile(file, text)) {
        error = errorFile;
        return false;
    }
    return true;
}

bool settingsIO::appInput(const configRef &config, const QString &path)
{
    error = 0;
    if (!config) {
        error = errorDocument;
        return false;
    }
    int64_t version = 0;
    QString file;
    QByteArray bytes;
    if (path.isEmpty() && !fixedFile(preferencesFileName, file))
        error = errorNoPlace;
    else if (!path.isEmpty() && (file = existingItem(path)).isEmpty())
        error = errorMissing;
    else if (!QFileInfo::exists(file))
        error = errorMissing;
    else if (!readWholeFile(file, bytes))
        error = errorFile;
    else
        error = readPreferencesText(bytes, *config, version);
    // Runs on every path, so that preferences never read keep the log 10 days.
    if (!adjustmentConfig(*config, version) && error == 0)
        error = errorMigration;
    return error == 0;
}

QString settingsIO::getLegacyPath()
{
    if (!place.legacyFolders)
        return {};
    return findLegacyJobsFile(place.legacyFolders());
}

bool settingsIO::logInput(std::vector<logRef> &logs, const configRef &config, const QString &path)
{
    error = 0;
    const QDateTime now = place.now ? place.now() : QDateTime::currentDateTime();
    QString file;
    if (path.isEmpty()) {
        if (!fixedFile(logFileName, file)) {
            error = errorNoPlace;
            return false;
        }
    } else {
        file = existingItem(path);
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        error = errorMissing;
        return false;
    }
    QByteArray bytes;
    if (!config || !readWholeFile(file, bytes)) {
        error = errorFile;
        return false;
    }
    // Swapped in only once the whole file is read, so a failure never leaves a partial log.
    logs = readLogText(bytes, config->logDate, now);
    return true;
}

bool settingsIO::logOutput(const std::vector<logRef> &logs, const configRef &config, const QString &path)
{
    Q_UNUSED(config);
    error = 0;
    QString file;
    if (path.isEmpty() ? !fixedFile(logFileName, file) : (file = existingItem(path)).isEmpty()) {
        error = errorNoPlace;
        return false;
    }
    QByteArray text;
    if (!buildLogText(logs, text) || !replaceFile(file, text)) {
        error = errorFile;
        return false;
    }
    return true;
}
