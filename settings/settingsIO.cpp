/*
 * Reads and writes the jobs, preferences and log files, leaving the conversion between objects and
 * text to helper functions. Each file operation settles its file through readerFile or writerFile,
 * where an empty path selects a fixed name in the data folder, and records its outcome in error.
 * That member is shared by all operations, so a caller must look at it before starting the next
 * one on the same object.
 */
#include "settingsIO.h"

#include "settings/detail/settingsDetail.h"
#include "shared/fileItems.h"

#include <QDir>
#include <QFileInfo>

using namespace settingsDetail;

namespace {

// The file a writer's path names, which need not exist; empty when the path names no file.
QString targetFile(const QString &path)
{
    const QString item = QDir::fromNativeSeparators(path);
    // A NUL would cut the name short where the system takes it as a C string, and a path that ends
    // in a slash, such as "out/", has an empty file name.
    if (item.contains(QChar(u'\0')) || QFileInfo(item).fileName().isEmpty())
        return {};
    return item;
}

// A file that holds nothing but the UTF-8 byte order mark counts as empty too.
bool isEmptyText(const QByteArray &bytes)
{
    return bytes.isEmpty() || bytes == "\xEF\xBB\xBF";
}

} // namespace

settingsIO::settingsIO() : environment(settingsContext::fromCore())
{
}

settingsIO::settingsIO(settingsContext context) : environment(std::move(context))
{
}

bool settingsIO::fixedFile(const char *fileName, QString &file)
{
    // A context given by the caller may leave dataFolder unset, and calling an empty std::function
    // throws.
    const QString folder = environment.dataFolder ? environment.dataFolder() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    file = QDir(folder).filePath(QString::fromLatin1(fileName));
    return true;
}

int64_t settingsIO::readerFile(const char *fileName, const QString &path, QString &file)
{
    if (path.isEmpty()) {
        if (!fixedFile(fileName, file))
            return errorNoPlace;
    } else {
        file = pathToFolderItem(path);
    }
    // A path that resolves to no file is reported as 1003 here, not as 1001; that code is kept for
    // the data folder.
    return file.isEmpty() || !QFileInfo::exists(file) ? int64_t(errorMissing) : 0;
}

bool settingsIO::writerFile(const char *fileName, const QString &path, bool mayCreate, QString &file)
{
    if (path.isEmpty())
        return fixedFile(fileName, file);
    // JobsOutput alone passes mayCreate as true, so an exported list may go to a new file; the
    // other writers pass false.
    file = mayCreate ? targetFile(path) : pathToFolderItem(path);
    return !file.isEmpty();
}

bool settingsIO::writeSettingsFile(const char *fileName, const QString &path, bool mayCreate, const QByteArray &text)
{
    QString file;
    if (!writerFile(fileName, path, mayCreate, file)) {
        error = errorNoPlace;
        return false;
    }
    if (!replaceFile(file, text)) {
        error = errorFile;
        return false;
    }
    return true;
}

bool settingsIO::JobsOutput(const std::vector<jobRef> &jobs, const QString &path)
{
    error = 0;
    QByteArray text;
    // Built before the file is looked up, so a list that cannot be built gives 1002 even without a
    // data folder, and no file is touched.
    if (!buildJobsText(jobs, text)) {
        error = errorDocument;
        return false;
    }
    return writeSettingsFile(jobsFileName, path, true, text);
}

bool settingsIO::jobsInput(std::vector<jobRef> &jobs, int64_t version, const QString &path, bool flag)
{
    Q_UNUSED(flag);
    error = 0;
    QString file;
    if ((error = readerFile(jobsFileName, path, file)) != 0)
        return false;
    QByteArray bytes;
    if (!readWholeFile(file, bytes)) {
        error = errorFile;
        return false;
    }
    // The writer never leaves a jobs file without a document: an empty one is a
    // write cut short, or a disk that lost it, not a list without jobs.
    if (isEmptyText(bytes)) {
        error = errorDocument;
        return false;
    }

    // Parsing and migration both work on this local list, and jobs is assigned only after both
    // have passed.
    std::vector<jobRef> read;
    const int64_t code = readJobsText(bytes, version, environment.sizes, read);
    if (code != 0) {
        error = code;
        return false;
    }
    if (!adjustmentJobs(read, version, environment.presets)) {
        error = errorMigration;
        return false;
    }
    jobs = std::move(read);
    return true;
}

bool settingsIO::appOutput(const configRef &config, const QString &path)
{
    error = 0;
    // A null config takes the same way out as a failed build: an empty text and 1002.
    const QByteArray text = config ? buildPreferencesText(*config) : QByteArray();
    if (text.isEmpty()) {
        error = errorDocument;
        return false;
    }
    return writeSettingsFile(preferencesFileName, path, false, text);
}

bool settingsIO::appInput(const configRef &config, const QString &path)
{
    error = 0;
    valuesNotOfKind.clear();
    if (!config) {
        error = errorDocument;
        return false;
    }
    // Stays 0 when the file is missing or cannot be read, and adjustmentConfig is then called with
    // 0.
    int64_t version = 0;
    QString file;
    QByteArray bytes;
    // The first failure is the one reported: a missing file leaves 1003 in error, and a migration
    // that fails after it does not turn that into 1005.
    error = readerFile(preferencesFileName, path, file);
    if (error == 0)
        error = readWholeFile(file, bytes) ? readPreferencesText(bytes, *config, version, valuesNotOfKind) : errorFile;
    // Runs on every path, so that preferences never read keep the log 10 days.
    if (!adjustmentConfig(*config, version) && error == 0)
        error = errorMigration;
    return error == 0;
}

QString settingsIO::getLegacyPath()
{
    if (!environment.legacyFolders)
        return {};
    return findLegacyJobsFile(environment.legacyFolders());
}

bool settingsIO::logInput(std::vector<logRef> &logs, const configRef &config, const QString &path)
{
    error = 0;
    // The clock is read once for the whole file, so that all its lines are held against the same
    // moment.
    const QDateTime now = environment.now ? environment.now() : QDateTime::currentDateTime();
    QString file;
    if ((error = readerFile(logFileName, path, file)) != 0)
        return false;
    QByteArray bytes;
    // A null config gives 1004 before the file is opened, since logDate is needed to read the log.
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
    if (!writerFile(logFileName, path, false, file)) {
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

bool settingsIO::logAppend(const logRef &entry, const QString &path)
{
    error = 0;
    QString file;
    if (!writerFile(logFileName, path, false, file)) {
        error = errorNoPlace;
        return false;
    }
    // An entry whose output is not set succeeds without a write, but only after writerFile has
    // found a place for the file; a null entry gives 1004.
    if (!entry || (entry->output && !appendLine(file, logLineText(*entry)))) {
        error = errorFile;
        return false;
    }
    return true;
}
