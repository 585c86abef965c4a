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

// The whole file at `path` in `bytes`; false with `failure` holding the errno.
bool readWhole(const QString &path, QByteArray &bytes, int &failure)
{
    bytes.clear();
    failure = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        failure = errno;
        return false;
    }
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failure = errno;
        if (got <= 0)
            break;
        bytes.append(chunk, qsizetype(got));
    }
    ::close(fd);
    return failure == 0;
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
    // Its look gave no answer: the bytes of the inspected copy alone tell it.
    if (identity.is == state::unread)
        return {{QStringLiteral("unread"), true}};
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
    if (object.value(QStringLiteral("unread")).toBool()) {
        identity.is = state::unread;
        return identity;
    }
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

filingRecord::found filingRecord::read(const QString &machineFolder, filingRecord &record, int *failure)
{
    record = filingRecord();
    const QString path = QDir(machineFolder).filePath(fileName);
    QByteArray bytes;
    int error = 0;
    // A share's passing fault is tried again, as any read of the filing's.
    const found got = tryPatiently(
        [&] {
            const itemLook there = lookAt(path);
            error = there.error;
            if (there.absent())
                return found::none;
            if (there.present() && readWhole(path, bytes, error))
                return found::whole;
            return error == ENOENT ? found::none : found::unread;
        },
        [](found answer) { return answer == found::unread; });
    if (got == found::none)
        return found::none;
    if (got == found::unread) {
        if (failure)
            *failure = error;
        return found::unread;
    }
    QJsonParseError parsing{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsing);
    const QJsonObject object = document.object();
    const int version = object.value(QStringLiteral("version")).toInt();
    if (parsing.error != QJsonParseError::NoError || version < 1 || version > recordVersion)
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
                                             const std::function<bool(const QString &, const QString &, bool)> &logEntry,
                                             holdingFile *held)
{
    const auto holdBy = [held](const QString &file, const QString &reason) {
        if (held)
            *held = {QDir::toNativeSeparators(file), reason};
        return recovery::stuck;
    };
    const auto unreadBy = [&holdBy](const QString &file, int error) {
        return holdBy(file, watchMessages::cannotRead(systemErrorText(error)));
    };
    filingRecord record;
    int failure = 0;
    switch (read(machineFolder, record, &failure)) {
    case found::unread:
        // Whatever it says is not known: the work folder stays as it is.
        return unreadBy(QDir(machineFolder).filePath(fileName), failure);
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
            // A file it must know of gave no answer: everything waits as it is.
            if (filing.held)
                return holdBy(filing.heldFile, watchMessages::cannotRead(filing.heldReason));
            // Taken back only with the new input back in the work folder, to go back to "新版";
            // a replace refused for a file in "旧版" that is not the one inspected says so.
            const itemLook back = lookPatiently(filing.newInput);
            if (back.unread())
                return unreadBy(filing.newInput, back.error);
            if (back.present()) {
                const QString kept = keptOldFileEntry(filing);
                if (!kept.isEmpty())
                    logEntry(record.job, kept, true);
                drop(machineFolder);
                return recovery::takenBack;
            }
            // What could not be put back waits in "旧版", for the record to tell:
            // under a hidden name, or moved on under its own beside the old file.
            const QDir old(QDir(watch).filePath(QStringLiteral("旧版")));
            QStringList waitingNames = {record.names.waiting, record.names.aside};
            if (record.updateBefore && record.newName != record.oldName)
                waitingNames << record.newName;
            for (const QString &name : waitingNames) {
                const itemLook there = lookPatiently(old.filePath(name));
                if (there.unread())
                    return unreadBy(old.filePath(name), there.error);
                if (there.present())
                    return holdBy(old.filePath(name), watchMessages::newFileNotBack);
            }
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
    if (const itemLook left = lookPatiently(newInput); !left.absent()) {
        if (left.unread())
            return unreadBy(newInput, left.error);
        if (::unlink(QFile::encodeName(newInput).constData()) != 0 && errno != ENOENT)
            return holdBy(newInput, watchMessages::cannotRemove(systemErrorText(errno)));
    }
    // An entry that did not reach the log file is in the log's list all the
    // same, which the main window writes whole as it closes.
    if (!entryLogged(logs, record) && !logEntry(record.job, record.message, false))
        return recovery::finished;
    drop(machineFolder);
    return recovery::finished;
}
