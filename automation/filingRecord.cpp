#include "automation/filingRecord.h"

#include "automation/watchMessages.h"

#include "shared/dateText.h"
#include "shared/fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString partSuffix = QStringLiteral(".part");
// Version 1 had neither the old file's identity nor the filed mark.
constexpr int recordVersion = 2;

// The whole of `bytes` in a new file at `path`, on the disk before it returns.
bool writeSynced(const QString &path, const QByteArray &bytes)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += wrote;
    }
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && whole;
}

// The folder's entries on the disk: a rename in it survives a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Whether the log holds the record's entry, made at or after the record's date.
bool entryLogged(const std::vector<logRef> &logs, const filingRecord &record)
{
    const std::optional<QDateTime> since = parseDateString(record.date);
    for (auto it = logs.crbegin(); it != logs.crend(); ++it) {
        const logObject *entry = it->get();
        if (!entry || entry->error || entry->job != record.job || entry->message != record.message)
            continue;
        if (!since)
            return entry->date == record.date;
        const std::optional<QDateTime> at = parseDateString(entry->date);
        if (at && *at >= *since)
            return true;
    }
    return false;
}

// The record lies in a shared folder: the only folder outside the watch folder
// that it may lead to is one inside the job's stock folder.
bool insideStock(const QString &folder, const QString &stockPath)
{
    const QString stock = QFileInfo(pathToFolderItem(stockPath)).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !stock.isEmpty() && !canonical.isEmpty() && (canonical == stock || canonical.startsWith(stock + u'/'));
}

// Numbers as text: a JSON number holds no more than 53 bits exactly.
QJsonObject identityObject(const runFiling::fileIdentity &identity)
{
    using state = runFiling::fileIdentity::state;
    if (identity.is == state::unknown)
        return {};
    if (identity.is == state::absent)
        return {{QStringLiteral("present"), false}};
    return {
        {QStringLiteral("present"), true},
        {QStringLiteral("device"), QString::number(identity.device)},
        {QStringLiteral("inode"), QString::number(identity.inode)},
        {QStringLiteral("size"), QString::number(identity.size)},
        {QStringLiteral("modified"), QString::number(identity.modified)},
        {QStringLiteral("changed"), QString::number(identity.changed)},
        {QStringLiteral("numbered"), identity.numbered},
    };
}

runFiling::fileIdentity identityFrom(const QJsonValue &value)
{
    using state = runFiling::fileIdentity::state;
    runFiling::fileIdentity identity;
    const QJsonObject object = value.toObject();
    const QJsonValue present = object.value(QStringLiteral("present"));
    if (!present.isBool())
        return identity;
    if (!present.toBool()) {
        identity.is = state::absent;
        return identity;
    }
    bool whole[4] = {};
    identity.device = object.value(QStringLiteral("device")).toString().toULongLong(&whole[0]);
    identity.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&whole[1]);
    identity.size = object.value(QStringLiteral("size")).toString().toLongLong(&whole[2]);
    identity.modified = object.value(QStringLiteral("modified")).toString().toLongLong(&whole[3]);
    // Half an identity proves nothing: the file stays unknown.
    if (whole[0] && whole[1] && whole[2] && whole[3])
        identity.is = state::present;
    // A record written before it kept the change time lets the bytes tell.
    bool changedWhole = false;
    identity.changed = object.value(QStringLiteral("changed")).toString().toLongLong(&changedWhole);
    identity.numbered = changedWhole && object.value(QStringLiteral("numbered")).toBool();
    return identity;
}

} // namespace

filingRecord filingRecord::of(const runFiling &filing, const QString &job, const QString &message,
                              const QString &date)
{
    filingRecord record;
    record.stockEnabled = filing.job->stockEnabled;
    record.leaveBefore = filing.job->leaveBefore;
    record.updateBefore = filing.job->updateBefore;
    record.oldName = QFileInfo(filing.oldInput).fileName();
    record.newName = QFileInfo(filing.newInput).fileName();
    record.names = filing.names;
    record.job = job;
    record.message = message;
    record.date = date;
    return record;
}

bool filingRecord::write(const QString &machineFolder) const
{
    QJsonObject object{
        {QStringLiteral("version"), recordVersion},
        {QStringLiteral("stockEnabled"), stockEnabled},
        {QStringLiteral("leaveBefore"), leaveBefore},
        {QStringLiteral("updateBefore"), updateBefore},
        {QStringLiteral("old"), oldName},
        {QStringLiteral("new"), newName},
        {QStringLiteral("stockFolder"), names.stockFolder},
        {QStringLiteral("stockOld"), names.stockCopies[0]},
        {QStringLiteral("stockNew"), names.stockCopies[1]},
        {QStringLiteral("stockOldWaiting"), names.stockWaiting[0]},
        {QStringLiteral("stockNewWaiting"), names.stockWaiting[1]},
        {QStringLiteral("waiting"), names.waiting},
        {QStringLiteral("aside"), names.aside},
        {QStringLiteral("oldFile"), identityObject(names.oldFile)},
        {QStringLiteral("filed"), filed},
        {QStringLiteral("job"), job},
        {QStringLiteral("message"), message},
        {QStringLiteral("date"), date},
    };
    const QDir folder(machineFolder);
    const QString part = folder.filePath(fileName + partSuffix);
    if (!writeSynced(part, QJsonDocument(object).toJson())) {
        QFile::remove(part);
        return false;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(folder.filePath(fileName)).constData()) !=
        0) {
        QFile::remove(part);
        return false;
    }
    syncFolder(machineFolder);
    return true;
}

filingRecord::found filingRecord::read(const QString &machineFolder, filingRecord &record)
{
    record = filingRecord();
    QFile file(QDir(machineFolder).filePath(fileName));
    if (!file.exists())
        return found::none;
    if (!file.open(QIODevice::ReadOnly))
        return found::unreadable;
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &failure);
    const QJsonObject object = document.object();
    const int version = object.value(QStringLiteral("version")).toInt();
    if (failure.error != QJsonParseError::NoError || version < 1 || version > recordVersion)
        return found::unreadable;
    const auto text = [&](const char *key) { return object.value(QLatin1String(key)).toString(); };
    const auto flag = [&](const char *key) { return object.value(QLatin1String(key)).toBool(); };
    record.stockEnabled = flag("stockEnabled");
    record.leaveBefore = flag("leaveBefore");
    record.updateBefore = flag("updateBefore");
    record.oldName = text("old");
    record.newName = text("new");
    record.names.stockFolder = text("stockFolder");
    record.names.stockCopies[0] = text("stockOld");
    record.names.stockCopies[1] = text("stockNew");
    record.names.stockWaiting[0] = text("stockOldWaiting");
    record.names.stockWaiting[1] = text("stockNewWaiting");
    record.names.waiting = text("waiting");
    record.names.aside = text("aside");
    record.names.oldFile = identityFrom(object.value(QStringLiteral("oldFile")));
    record.filed = flag("filed");
    record.job = text("job");
    record.message = text("message");
    record.date = text("date");
    // Every name is one entry of its folder, and those the filing made up are
    // of its own forms: a record that says otherwise is not one of ours.
    const auto entry = [](const QString &name) {
        return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/');
    };
    static const QRegularExpression hidden(QStringLiteral("^\\.brenk-[0-9a-f]{16}\\.filing$"));
    static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\(\\d+\\)(旧版|新版)"));
    if (!entry(record.oldName) || !entry(record.newName) || !hidden.match(record.names.waiting).hasMatch() ||
        !hidden.match(record.names.aside).hasMatch() || !record.message.startsWith(u'[') ||
        !record.message.endsWith(QStringLiteral("] 検版完了")))
        return found::unreadable;
    if (record.stockEnabled) {
        for (int version = 0; version < 2; ++version) {
            if (!entry(record.names.stockCopies[version]) || !dated.match(record.names.stockCopies[version]).hasMatch() ||
                !hidden.match(record.names.stockWaiting[version]).hasMatch())
                return found::unreadable;
        }
    }
    return found::whole;
}

bool filingRecord::drop(const QString &machineFolder)
{
    const QDir folder(machineFolder);
    const QString path = folder.filePath(fileName);
    QFile::remove(folder.filePath(fileName + partSuffix));
    if (itemExists(path) && !QFile::remove(path))
        return false;
    syncFolder(machineFolder);
    return true;
}

QString filingRecord::keptOldFileEntry(const runFiling &filing)
{
    const QString oldName = QFileInfo(filing.oldInput).fileName();
    const QString newName = QFileInfo(filing.newInput).fileName();
    switch (filing.oldFileKept) {
    case runFiling::keptFile::none:
        break;
    case runFiling::keptFile::unconfirmed:
        return watchMessages::aboutFile(oldName, watchMessages::oldFileKept);
    case runFiling::keptFile::another:
    case runFiling::keptFile::unread: {
        const QString text = filing.oldFileKept == runFiling::keptFile::unread
                                 ? watchMessages::oldFileUnread(filing.keptReason)
                                 : watchMessages::oldFileOther;
        return watchMessages::aboutFile(oldName, filing.job->updateBefore && newName != oldName
                                                     ? watchMessages::besideNewFile(text, newName)
                                                     : text);
    }
    }
    return {};
}

filingRecord::recovery filingRecord::recover(const QString &watch, const QString &machineFolder,
                                             const QString &workOld, const QString &workNew, const QString &stockPath,
                                             const std::vector<logRef> &logs,
                                             const std::function<bool(const QString &, const QString &, bool)> &logEntry)
{
    filingRecord record;
    switch (read(machineFolder, record)) {
    case found::none:
        // A write cut short leaves only its temporary file.
        QFile::remove(QDir(machineFolder).filePath(fileName + partSuffix));
        return recovery::none;
    case found::unreadable:
        // Cut short while it was written: the filing had not started.
        drop(machineFolder);
        return recovery::none;
    case found::whole:
        break;
    }
    const QString newInput = QDir(workNew).filePath(record.newName);
    if (!record.filed) {
        runFiling filing;
        filing.job = std::make_shared<jobObject>();
        filing.job->stockEnabled = record.stockEnabled;
        filing.job->leaveBefore = record.leaveBefore;
        filing.job->updateBefore = record.updateBefore;
        filing.oldInput = QDir(workOld).filePath(record.oldName);
        filing.newInput = newInput;
        filing.names = record.names;
        // Copies that cannot go where they were meant to go are not made elsewhere:
        // the filing is taken back.
        if (record.stockEnabled && !insideStock(record.names.stockFolder, stockPath))
            filing.names.stockFolder.clear();
        if (!filing.resume(watch)) {
            // Taken back only with the new input back in the work folder, to go back to "新版";
            // a replace refused for a file in "旧版" that is not the one inspected says so.
            if (itemExists(filing.newInput)) {
                const QString kept = keptOldFileEntry(filing);
                if (!kept.isEmpty())
                    logEntry(record.job, kept, true);
                drop(machineFolder);
                return recovery::takenBack;
            }
            // What could not be put back waits in "旧版", for the record to tell:
            // under a hidden name, or moved on under its own beside the old file.
            // So does a new version that may have taken the old file's place,
            // where the file there could not be read to tell.
            const QDir old(QDir(watch).filePath(QStringLiteral("旧版")));
            if (filing.oldFileKept == runFiling::keptFile::unread || itemExists(old.filePath(record.names.waiting)) ||
                itemExists(old.filePath(record.names.aside)) ||
                (record.updateBefore && record.newName != record.oldName && itemExists(old.filePath(record.newName))))
                return recovery::stuck;
            logEntry(record.job, watchMessages::aboutFile(record.newName, watchMessages::filingNewFileLost), true);
            drop(machineFolder);
            return recovery::abandoned;
        }
        const QString kept = keptOldFileEntry(filing);
        if (!kept.isEmpty())
            logEntry(record.job, kept, true);
        // Done: a later pass only logs the entry, whatever comes into "旧版" meanwhile.
        record.filed = true;
        record.write(machineFolder);
    }
    // Filed without a move into "旧版", the new input is kept only in its stock
    // copy; put back into "新版" it would be inspected and logged once more.
    if (itemExists(newInput) && !QFile::remove(newInput))
        return recovery::stuck;
    // An entry that did not reach the log file is in the log's list all the
    // same, which the main window writes whole as it closes.
    if (!entryLogged(logs, record) && !logEntry(record.job, record.message, false))
        return recovery::finished;
    drop(machineFolder);
    return recovery::finished;
}
