// One pass over the jobs, one watch folder of one job, one pair.
#include "automation/watchPass.h"

#include "automation/filingRecord.h"
#include "automation/machineFolderClaim.h"
#include "automation/watchMessages.h"
#include "automation/watchPairing.h"
#include "engine/afterLastPage.h"
#include "engine/brenkError.h"
#include "engine/fileIdentity.h"
#include "output/leftPartFiles.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "shared/fileItems.h"
#include "shared/fileType.h"
#include "shared/fileTypeSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace {

const QString oldFolderName = QStringLiteral("旧版");
const QString newFolderName = QStringLiteral("新版");
const QString resultFolderName = QStringLiteral("結果");
const QString errorFolderName = QStringLiteral("エラー");
const QString temporaryFolderName = QStringLiteral("._TEMP");

// An existing folder at the path, not a link.
bool isFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString item = pathToFolderItem(path);
    return !item.isEmpty() && QFileInfo(item).isDir();
}

// Makes the folder when nothing is there; false when the path is a link, a
// file, or cannot be made. Links are allowed only where `linkAllowed`.
bool ensureFolder(const QString &path, bool linkAllowed)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return linkAllowed && info.isDir();
    if (info.exists())
        return info.isDir();
    return QDir().mkdir(path) && QFileInfo(path).isDir();
}

bool isInputType(const QString &path)
{
    const QString type = fileTypeNameOf(path);
    const fileTypeRef pdf = openTypePdf();
    const fileTypeRef tiff = openTypeTiff();
    return (pdf && type.compare(pdf->name, Qt::CaseInsensitive) == 0) ||
           (tiff && type.compare(tiff->name, Qt::CaseInsensitive) == 0);
}

// "name", or when that is taken "stem(2).ext", "stem(3).ext" ...
QString freeNameIn(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!itemExists(dir.filePath(name)))
        return dir.filePath(name);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot <= 0 ? name : name.left(dot);
    const QString extension = dot <= 0 ? QString() : name.mid(dot);
    for (int n = 2;; ++n) {
        const QString candidate = dir.filePath(stem + u'(' + QString::number(n) + u')' + extension);
        if (!itemExists(candidate))
            return candidate;
    }
}

// The codes of an input that could not be opened or decoded, as a file still
// being written cannot.
bool isReadFailure(int64_t code)
{
    switch (code) {
    case codeMissingInput:
    case codePdf:
    case codeTiff:
    case codePageCount:
    case codeUnsupported:
    case codeUnexpected:   // among others, a band whose worker kept failing on the page
        return true;
    default:
        return false;
    }
}

qint64 modifiedOf(const QFileInfo &item)
{
    return item.lastModified().toMSecsSinceEpoch();
}

// The item of the folder whose name is `name` in another Unicode form (a Mac
// writes names to a share decomposed), or empty. Only a name beyond ASCII has another form.
QString nameInAnotherForm(const QString &folder, const QString &name)
{
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return {};
    const QString composed = name.normalized(QString::NormalizationForm_C);
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (entry != name && entry.normalized(QString::NormalizationForm_C) == composed)
            return QDir::toNativeSeparators(dir.filePath(entry));
    return {};
}

// The pause after each pair inspected, failed or put back.
constexpr double pauseAfterPairSeconds = 0.5;

// A file still being written is passed by silently this long, then told of once.
constexpr qint64 unsettledNoticeSeconds = 10 * 60;

} // namespace

watchPass::watchPass(std::shared_ptr<watchClock> givenClock, std::shared_ptr<watchRunner> givenRunner, logSink log,
                     std::function<bool()> stop)
    : clock(std::move(givenClock)), runner(std::move(givenRunner)), appendLog(std::move(log)),
      stopAsked(std::move(stop))
{
    claimSightings.wait = [waiter = clock](double seconds) { waiter->wait(seconds); };
}

void watchPass::appendLogOnce(const QString &job, const QString &item, const QString &message, bool error,
                              bool output)
{
    if (notices.isNews(item, message))
        appendLog(job, message, error, output);
}

void watchPass::watchOperation()
{
    if (!core())
        return;
    // The job list may be replaced while the pass waits; the pass keeps its own.
    const std::vector<jobRef> jobs = core()->jobs;
    // One size check for the paired new files of every watch folder of the
    // pass; each job's watch folders are listed once, for the check and the walk.
    QStringList candidates;
    std::vector<std::vector<jobRef>> targets(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i]->enabled && isFolder(jobs[i]->watchPath)) {
            targets[i] = targetsOf(jobs[i]);
            for (const jobRef &target : targets[i])
                candidates += pairedNewFiles(*target);
        }
    }
    passSettled = sampleSizes(candidates);
    passChecked = QSet<QString>(candidates.cbegin(), candidates.cend());
    for (size_t i = 0; i < jobs.size(); ++i) {
        const jobRef &job = jobs[i];
        if (stopAsked())
            break;
        if (!job->enabled)
            continue;
        bool usable = true;
        if (!isFolder(job->watchPath)) {
            appendLog(job->name, watchMessages::watchFolderMissing, true, false);
            usable = false;
        }
        if (usable) {
            for (const saveRef &save : job->saves) {
                if (save && save->saveEnabled && !isFolder(save->savePath)) {
                    appendLog(job->name, watchMessages::saveFolderMissing, true, false);
                    usable = false;
                    break;
                }
            }
        }
        if (usable && job->stockEnabled && !isFolder(job->stockPath)) {
            appendLog(job->name, watchMessages::stockFolderMissing, true, false);
            usable = false;
        }
        if (usable) {
            sweepSaveFolders(*job);
            bool stopped = false;
            for (const jobRef &target : targets[i]) {
                clock->turn();
                if ((stopped = stopAsked()))
                    break;
                brenkOperation(target);
            }
            if (stopped)
                break;
        }
        clock->turn();
    }
    passSettled.clear();
    passChecked.clear();
}

void watchPass::sweepSaveFolders(const jobObject &job)
{
    // Once a run: what a cut-off save of this machine left stays dead.
    for (const saveRef &save : job.saves) {
        if (save && save->saveEnabled && !sweptSaveFolders.contains(save->savePath)) {
            sweptSaveFolders.insert(save->savePath);
            removeLeftPartFiles(save->savePath);
        }
    }
}

std::vector<jobRef> watchPass::targetsOf(const jobRef &job)
{
    if (!job->watchChild)
        return {job};
    std::vector<jobRef> targets;
    const QFileInfoList items =
        QDir(pathToFolderItem(job->watchPath))
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &item : items) {
        clock->turn();
        if (stopAsked())
            break;
        if (item.fileName().startsWith(u'.') || item.isSymLink() || !item.isDir())
            continue;
        jobRef target = job->clone();
        target->watchPath = QDir::toNativeSeparators(item.absoluteFilePath());
        targets.push_back(target);
    }
    return targets;
}

QStringList watchPass::pairedNewFiles(const jobObject &job) const
{
    const QString watch = pathToFolderItem(job.watchPath);
    if (watch.isEmpty())
        return {};
    auto inputsIn = [](const QString &folder) {
        QFileInfoList inputs;
        for (const QFileInfo &item : QDir(folder).entryInfoList(
                 QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
            if (!item.fileName().startsWith(u'.') && !item.isSymLink() && isInputType(item.fileName()))
                inputs << item;
        }
        return inputs;
    };
    const QString oldFolder = QDir::toNativeSeparators(QDir(watch).filePath(oldFolderName));
    std::optional<QFileInfoList> oldInputs;   // listed only for the rules that scan them
    QStringList paired;
    for (const QFileInfo &item : inputsIn(QDir::toNativeSeparators(QDir(watch).filePath(newFolderName)))) {
        const watchPairing pairing = watchPairing::forNewFile(job, item.fileName());
        bool found = false;
        if (pairing.how() == watchPairing::sameName) {
            const QFileInfo old(QDir(oldFolder).filePath(item.fileName()));
            found = !old.isSymLink() && old.exists();
        } else if (pairing.how() == watchPairing::scan) {
            if (!oldInputs)
                oldInputs = inputsIn(oldFolder);
            found = std::any_of(oldInputs->cbegin(), oldInputs->cend(),
                                [&](const QFileInfo &old) { return pairing.matches(old.fileName()); });
        }
        if (found)
            paired << QDir::toNativeSeparators(item.absoluteFilePath());
    }
    return paired;
}

bool watchPass::folderSetUp(const jobObject &job, watchFolders &folders)
{
    // The folder may have gone since the pass looked at it.
    const QString watch = pathToFolderItem(job.watchPath);
    if (watch.isEmpty() || !QFileInfo(watch).isDir()) {
        appendLog(job.name, watchMessages::watchFolderMissing, true, false);
        return false;
    }
    const QDir w(watch);
    folders.watch = watch;
    folders.oldFiles = QDir::toNativeSeparators(w.filePath(oldFolderName));
    folders.newFiles = QDir::toNativeSeparators(w.filePath(newFolderName));
    folders.error = QDir::toNativeSeparators(w.filePath(errorFolderName));
    const QString temporary = w.filePath(temporaryFolderName);
    const QString machine = QDir(temporary).filePath(machineKey);
    folders.machine = QDir::toNativeSeparators(machine);
    const QString workNames[3] = {oldFolderName, newFolderName, resultFolderName};
    for (int i = 0; i < 3; ++i)
        folders.work[i] = QDir::toNativeSeparators(QDir(machine).filePath(workNames[i]));

    // Nothing that the loop creates, empties or moves into may lead out of W:
    // the work folders and "エラー" must not be links.
    bool ready = ensureFolder(folders.oldFiles, true) && ensureFolder(folders.newFiles, true) &&
                 ensureFolder(temporary, false) && ensureFolder(machine, false);
    for (int i = 0; ready && i < 3; ++i)
        ready = ensureFolder(folders.work[i], false);
    if (ready && QFileInfo(folders.error).isSymLink())
        ready = false;
    if (!ready) {
        appendLog(job.name, watchMessages::layoutUnusable, true, false);
        return false;
    }
    return true;
}

bool watchPass::returnNewFile(const jobObject &job, const watchFolders &folders, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString backInNew = QDir(folders.newFiles).filePath(name);
    if (!itemExists(backInNew) && moveFileKeepingDate(path, backInNew)) {
        appendLog(job.name, watchMessages::aboutFile(name, watchMessages::returnedToNew), false, true);
        return true;
    }
    // A newer file of the name came meanwhile: this one waits in "エラー".
    if (moveToErrorFolder(job, folders, path)) {
        appendLog(job.name, watchMessages::aboutFile(name, watchMessages::returnedToError), true, true);
        return true;
    }
    appendLog(job.name, watchMessages::aboutFile(name, watchMessages::returnFailed), true, true);
    return false;
}

bool watchPass::moveToErrorFolder(const jobObject &job, const watchFolders &folders, const QString &path)
{
    if (!ensureFolder(folders.error, false))
        return false;
    // A file of an earlier failure keeps its name: it may be the only copy of its version.
    const QString name = QFileInfo(path).fileName();
    const QString target = freeNameIn(folders.error, name);
    if (!moveFileKeepingDate(path, target))
        return false;
    const QString given = QFileInfo(target).fileName();
    if (given != name)
        appendLog(job.name, watchMessages::aboutFile(name, watchMessages::errorFileRenamed(given)), true, true);
    return true;
}

bool watchPass::recoverWorkFiles(const jobObject &job, const watchFolders &folders)
{
    // A new file in the work folder is left by a run cut short (a crash, a
    // kill) or by a move that failed; emptying the folder would lose it.
    bool clear = true;
    const QFileInfoList items = QDir(folders.work[1]).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : items) {
        if (item.isSymLink() || !item.isFile())
            continue;
        if (!returnNewFile(job, folders, item.filePath()))
            clear = false;
    }
    return clear;
}

bool watchPass::emptyWorkFolders(const jobObject &job, const watchFolders &folders)
{
    // A filing cut short is finished or taken back first: it needs the work files.
    static const std::vector<logRef> noLogs;
    filingRecord::holdingFile held;
    const auto recovered = filingRecord::recover(
        folders.watch, folders.machine, folders.work[0], folders.work[1], job.stockPath,
        core() ? core()->logs : noLogs,
        [&](const QString &name, const QString &message, bool error) { return appendLog(name, message, error, true); },
        &held);
    // Told once for as long as the folder is held by one file for one reason,
    // and again at each hold after the filing was finished or taken back.
    const QString record = QDir(folders.machine).filePath(filingRecord::fileName);
    if (recovered == filingRecord::recovery::stuck) {
        appendLogOnce(job.name, record, watchMessages::filingHeld(held.file, held.reason), true, true);
        return false;
    }
    notices.forget(record);
    if (!recoverWorkFiles(job, folders))
        return false;
    for (const QString &work : folders.work)
        deleteFolderItems(work);
    return true;
}

std::vector<watchPass::listedFile> watchPass::listFiles(int index, const jobObject &job, const QString &folder)
{
    if (index == 0 && job.matchType == jobObject::matchExact)
        return {};
    const QFileInfoList items = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<listedFile> rows;
    QSet<QString> present;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QFileInfo &item = *it;
        const QString name = item.fileName();
        if (name.startsWith(u'.') || !isInputType(name))
            continue;
        const QString path = QDir::toNativeSeparators(item.absoluteFilePath());
        present.insert(path);
        if (!itemExists(path))
            continue;   // gone since the listing
        // What cannot be inspected stays where it is, told of once.
        QString reason;
        if (QFileInfo(path).isSymLink())
            reason = watchMessages::linkSkipped;
        else if (!QFileInfo(path).isFile())
            reason = watchMessages::notAFile;
        else
            rows.push_back({name, modificationDateString(path), path});
        // Of the old versions only links are told of, as they always were.
        if (!reason.isEmpty() && (index == 1 || reason == watchMessages::linkSkipped))
            appendLogOnce(job.name, path, watchMessages::aboutFile(name, reason), true, true);
    }
    // A name that is not UTF-8 cannot be handed on as a path: it is told of by
    // its bytes, under which the notice remembers it.
    if (index == 1) {
        for (const QByteArray &bytes : undecodableNames(folder)) {
            const QString name = QFile::decodeName(bytes);
            if (name.startsWith(u'.') || !isInputType(name))
                continue;
            const QString item = QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(bytes.toHex())));
            present.insert(item);
            appendLogOnce(job.name, item, watchMessages::aboutFile(name, watchMessages::nameNotReadable), true, true);
        }
    }
    notices.forgetGone(folder, present);
    // Ascending by the text as the system's locale orders it; files of one
    // text keep the order they were found in.
    const bool byName = job.sortRule == jobObject::sortByName;
    std::stable_sort(rows.begin(), rows.end(), [byName](const listedFile &a, const listedFile &b) {
        return byName ? a.name.localeAwareCompare(b.name) < 0 : a.date.localeAwareCompare(b.date) < 0;
    });
    return rows;
}

QString watchPass::findOldFile(const jobObject &job, const watchFolders &folders,
                               const std::vector<listedFile> &oldList, const QString &newName, bool &link)
{
    link = false;
    const watchPairing pairing = watchPairing::forNewFile(job, newName);
    if (pairing.how() == watchPairing::none)
        return {};
    if (pairing.how() == watchPairing::sameName) {
        QString path = QDir::toNativeSeparators(QDir(folders.oldFiles).filePath(newName));
        if (!itemExists(path))
            path = nameInAnotherForm(folders.oldFiles, newName);
        const QFileInfo item(path);
        if (item.isSymLink()) {
            link = true;
            return {};
        }
        return !path.isEmpty() && item.exists() ? path : QString();
    }
    // The listed name is the resolved file's own, so its key is compared
    // first and only a row that matches is looked up on the disk.
    for (const listedFile &listed : oldList) {
        if (!pairing.matches(listed.name))
            continue;
        const QString path = pathToFolderItem(listed.path);
        if (path.isEmpty())
            continue;
        const QFileInfo item(path);
        if (item.isSymLink() || !item.isFile() || item.fileName().startsWith(u'.') || !isInputType(path))
            continue;
        if (pairing.matches(item.fileName()))
            return path;
    }
    return {};
}

void watchPass::noCounterpart(const jobObject &job, const watchFolders &folders, const QString &newPath)
{
    if (!job.moveBefore)
        return;
    const QString name = QFileInfo(newPath).fileName();
    const QString target = QDir(folders.oldFiles).filePath(name);
    // A look that gives no answer may hide the old version: nothing moves.
    if (!lookAt(target).absent())
        return;
    const bool moved = moveFileKeepingDate(newPath, target);
    clock->turn();
    if (!moved)
        appendLog(job.name, watchMessages::aboutFile(name, watchMessages::moveToOldFailed), true, false);
}

namespace {

QString claimProblem(const machineFolderClaim &claim)
{
    switch (claim.why()) {
    case machineFolderClaim::isFolder:
        return watchMessages::claimIsFolder;
    case machineFolderClaim::isLink:
        return watchMessages::claimIsLink;
    case machineFolderClaim::notAFile:
        return watchMessages::claimNotAFile;
    case machineFolderClaim::readOnly:
        return watchMessages::claimReadOnly;
    case machineFolderClaim::none:
    case machineFolderClaim::other:
        break;
    }
    return watchMessages::claimNotOpened(claim.systemError());
}

} // namespace

void watchPass::brenkOperation(const jobRef &target)
{
    const jobObject &job = *target;
    watchFolders folders;
    if (!folderSetUp(job, folders))
        return;
    // Held until the call returns: another server of this machine key must
    // not empty the work folders under a pair in hand, nor this one its.
    machineFolderClaim claim;
    switch (claim.take(folders.machine, claimSightings)) {
    case machineFolderClaim::taken:
        break;
    case machineFolderClaim::held:
        appendLogOnce(job.name, folders.machine,
                      watchMessages::machineFolderHeld(temporaryFolderName + u'/' + machineKey, claim.holder()), true,
                      true);
        return;
    case machineFolderClaim::settling:
        // Most likely this machine's own claim from before a restart: no alarm while it is watched.
        return;
    case machineFolderClaim::failed:
        appendLogOnce(job.name, folders.machine, watchMessages::machineFolderUnclaimed(claim.filePath(), claimProblem(claim)),
                      true, true);
        return;
    case machineFolderClaim::unlockable:
        // The lease alone keeps two servers of one key apart: one that ends
        // without letting go is waited for the lease time before it is taken over.
        appendLogOnce(job.name, folders.machine, watchMessages::machineFolderUnlockable, true, true);
        break;
    }
    if (!emptyWorkFolders(job, folders))
        return;
    const std::vector<listedFile> oldList = listFiles(0, job, folders.oldFiles);
    const std::vector<listedFile> newList = listFiles(1, job, folders.newFiles);

    // The pass checked the paired new files as it began; those paired since
    // are checked here, together. The walk below then finds each pair again in
    // its turn, as earlier pairs may have taken old files away.
    QStringList candidates;
    for (const listedFile &listed : newList) {
        const QString newPath = pathToFolderItem(listed.path);
        if (newPath.isEmpty() || QFileInfo(newPath).isSymLink())
            continue;
        if (passChecked.contains(newPath))
            continue;
        bool oldIsLink = false;
        const QString oldPath = findOldFile(job, folders, oldList, QFileInfo(newPath).fileName(), oldIsLink);
        if (!oldIsLink && !oldPath.isEmpty() && oldPath.compare(newPath, Qt::CaseInsensitive) != 0)
            candidates << newPath;
    }
    // Those that came after the pass's own check.
    settledFiles settled = sampleSizes(candidates);
    if (!candidates.isEmpty() && stopAsked())
        return;
    QSet<QString> checked(candidates.cbegin(), candidates.cend());
    checked.unite(passChecked);
    settled.insert(passSettled);

    for (const listedFile &listed : newList) {
        const QString newPath = pathToFolderItem(listed.path);
        if (newPath.isEmpty())
            continue;
        const QFileInfo newItem(newPath);
        const QString newName = newItem.fileName();
        // A link put in the listed file's place is not read either.
        if (newItem.isSymLink()) {
            appendLogOnce(job.name, newPath, watchMessages::aboutFile(newName, watchMessages::linkSkipped), true, true);
            continue;
        }
        bool oldIsLink = false;
        const QString oldPath = findOldFile(job, folders, oldList, newName, oldIsLink);
        if (oldIsLink) {
            appendLogOnce(job.name, newPath, watchMessages::aboutFile(newName, watchMessages::linkSkipped), true, true);
            continue;
        }
        if (oldPath.isEmpty() || !itemExists(oldPath)) {
            noCounterpart(job, folders, newPath);
            continue;
        }
        if (oldPath.compare(newPath, Qt::CaseInsensitive) == 0)
            continue;
        if (!emptyWorkFolders(job, folders))
            return;
        // A file that found its counterpart only now has its own check.
        const auto seen = settled.constFind(newPath);
        settledFiles late;
        if (seen == settled.cend() && !checked.contains(newPath))
            late = sampleSizes({newPath});
        const settledFile *check = seen != settled.cend() ? &*seen : late.isEmpty() ? nullptr : &*late.cbegin();
        if (!check) {
            unsettledFile(job, newPath);
            continue;
        }
        notices.settled(newPath);
        if (inspectPair(target, folders, oldPath, newPath, check) == pairEnd::stop)
            return;
    }
}

void watchPass::unsettledFile(const jobObject &job, const QString &newPath)
{
    const QDateTime now = clock->now();
    if (notices.unsettledSince(newPath, now).secsTo(now) < unsettledNoticeSeconds)
        return;
    const QFileInfo item(newPath);
    const QString reason = item.size() == 0 ? watchMessages::emptyTooLong : watchMessages::unsettledTooLong;
    appendLogOnce(job.name, newPath, watchMessages::aboutFile(item.fileName(), reason), true, true);
}

bool watchPass::capacityCheck(const QString &path)
{
    return !sampleSizes({path}).isEmpty();
}

watchPass::settledFiles watchPass::sampleSizes(const QStringList &paths)
{
    struct sampled {
        QString path;
        settledFile seen;
    };
    std::vector<sampled> steady;
    steady.reserve(size_t(paths.size()));
    for (const QString &path : paths)
        steady.push_back({path, {}});
    try {
        for (int sample = 0; sample < 6 && !steady.empty(); ++sample) {
            std::vector<sampled> still;
            still.reserve(steady.size());
            for (sampled &file : steady) {
                if (!pathExists(file.path))
                    continue;
                const QFileInfo item(file.path);
                if (item.isSymLink() || !item.isFile())
                    continue;
                const qint64 length = item.size();
                // Every sample is held against the first one's length.
                if (sample == 0 ? length == 0 : length != file.seen.size)
                    continue;
                file.seen = {length, modifiedOf(item)};
                still.push_back(std::move(file));
            }
            steady = std::move(still);
            if (!steady.empty())
                clock->wait(0.5);
        }
    } catch (...) {
        return {};
    }
    settledFiles settled;
    for (const sampled &file : steady)
        settled.insert(file.path, file.seen);
    return settled;
}

bool watchPass::itemArrived(const QString &path)
{
    // A file system that shows a moved or copied item late gets half a second.
    for (int step = 0; !itemExists(path); ++step) {
        if (step == 10)
            return false;
        clock->wait(0.05);
    }
    return true;
}

watchPass::pairEnd watchPass::inspectPair(const jobRef &target, const watchFolders &folders,
                                            const QString &oldPath, const QString &newPath,
                                            const settledFile *seen)
{
    const jobObject &job = *target;
    if (!seen)
        return pairEnd::next;
    if (stopAsked())
        return pairEnd::stop;
    // Checked a while ago with the rest of the folder: a file touched since
    // waits for the next pass.
    const QFileInfo current(newPath);
    if (current.isSymLink() || !current.isFile() || current.size() != seen->size ||
        modifiedOf(current) != seen->modified)
        return pairEnd::next;
    const QStringList paths = {oldPath, newPath};
    const QString oldName = QFileInfo(oldPath).fileName();
    const QString newName = QFileInfo(newPath).fileName();

    const QString workNew = QDir::toNativeSeparators(QDir(folders.work[1]).filePath(newName));
    if (!moveFileKeepingDate(newPath, workNew))
        return pairEnd::next;
    if (!itemArrived(workNew))
        return pairEnd::next;
    const QString workOld = QDir::toNativeSeparators(QDir(folders.work[0]).filePath(oldName));
    const QFileInfo oldItem(oldPath);
    const settledFile oldSeen = {oldItem.size(), modifiedOf(oldItem)};
    // The file the inspection sees is the only one its filing removes from
    // "旧版": another put there meanwhile has no copy anywhere. A look that
    // still gives no answer leaves the identity unread, and the filing tells
    // the old file by the bytes of its copy alone.
    const fileIdentity oldIdentity = fileIdentity::taken(oldPath);
    // The copy keeps the old file's date: the header and the run monitor show it.
    copyFileKeepingDate(oldPath, workOld);
    if (!itemArrived(workOld)) {
        // Without its counterpart the new file waits for a later pass.
        returnNewFile(job, folders, workNew);
        return pairEnd::next;
    }

    brenkRef engine = runner->makeEngine(target, {workOld, workNew}, paths);
    engine->oldFileSeen = oldIdentity;
    bool failed = !engine->standby(false) || !runner->runInspection(engine);
    // A copy that stalled for longer than the size check passes it half
    // written; what cannot be read while it may still be written is not judged.
    if (failed && isReadFailure(engine->error) && stillBeingWritten(workNew, *seen, oldPath, oldSeen) &&
        putBackUnjudged(job, folders, workNew, newPath)) {
        engine.reset();
        return pauseAfterPair();
    }
    unjudgedLogged.remove(newPath);
    if (!failed) {
        // The filing and its entry are recorded before the filing starts and
        // until the entry is in the log file, for a pass after a kill.
        const QString inspected = watchMessages::aboutFile(engine->fileName(), watchMessages::inspected);
        std::optional<filingRecord> record;
        bool recorded = false;
        QString kept;
        engine->beforeFiling = [&](const runFiling &filing) {
            record = filingRecord::of(filing, job.name, inspected, dateString(clock->now()));
            recorded = record->write(folders.machine);
        };
        engine->afterFiling = [&](const runFiling &filing) { kept = filingRecord::keptOldFileEntry(filing); };
        failed = !afterLastPage(*engine, job.differenceSave, folders.watch);
        engine->beforeFiling = nullptr;
        engine->afterFiling = nullptr;
        // A file in "旧版" that is not the one inspected, left there: beside a
        // filing done, or the reason a replace was refused and the new version
        // goes to "エラー". Told before the record is marked done: a kill in
        // between tells it again, never not at all.
        if (!kept.isEmpty())
            appendLog(job.name, kept, true, true);
        if (!failed) {
            // Marked done before the entry is logged, so that no later pass
            // files any of it again: a file that comes into "旧版" under the old
            // file's name meanwhile is the operator's.
            if (recorded) {
                record->filed = true;
                record->write(folders.machine);
            }
            const bool logged = appendLog(job.name, inspected, false, true);
            // An inspected new file that was not filed into "旧版" goes now, as
            // the next emptying would put it back into "新版"; one that does not
            // go keeps the record, whose next pass removes it.
            const bool gone = ::unlink(QFile::encodeName(workNew).constData()) == 0 || errno == ENOENT;
            if (recorded && logged && gone)
                filingRecord::drop(folders.machine);
        } else if (recorded && lookPatiently(workNew).present()) {
            // A failed filing took back what it could; the error step reports it.
            // One that could not put the new input back, or of which no look
            // tells, keeps its record, so that the next pass finishes the
            // filing or takes it back.
            filingRecord::drop(folders.machine);
        }
    }
    if (failed)
        errorStep(job, folders, *engine, workNew);
    engine.reset();
    return pauseAfterPair();
}

watchPass::pairEnd watchPass::pauseAfterPair()
{
    // The run monitor keeps the main window from the operator while a pair is
    // inspected: this pause, with the monitor closed, is when "停止" is pressed.
    clock->wait(pauseAfterPairSeconds);
    return stopAsked() ? pairEnd::stop : pairEnd::next;
}

bool watchPass::stillBeingWritten(const QString &workNew, const settledFile &newSeen, const QString &oldPath,
                                  const settledFile &oldSeen) const
{
    const qint64 now = clock->now().toMSecsSinceEpoch();
    auto changing = [now](const QString &path, const settledFile &seen) {
        const QFileInfo item(path);
        if (item.isSymLink() || !item.isFile())
            return false;
        const qint64 modified = modifiedOf(item);
        // A clock a little ahead on a shared volume counts as recent too.
        return item.size() != seen.size || modified != seen.modified || std::abs(now - modified) < 60 * 1000;
    };
    return changing(workNew, newSeen) || changing(oldPath, oldSeen);
}

bool watchPass::putBackUnjudged(const jobObject &job, const watchFolders &folders, const QString &workNew,
                                const QString &listedPath)
{
    const QString name = QFileInfo(workNew).fileName();
    const QString back = QDir(folders.newFiles).filePath(name);
    // A newer file of the name has come meanwhile: this one is judged as it is.
    if (itemExists(back) || !moveFileKeepingDate(workNew, back))
        return false;
    if (!unjudgedLogged.contains(listedPath)) {
        unjudgedLogged.insert(listedPath);
        appendLog(job.name, watchMessages::aboutFile(name, watchMessages::stillBeingWritten), false, true);
    }
    return true;
}

void watchPass::errorStep(const jobObject &job, const watchFolders &folders, brenkObject &engine,
                          const QString &newFile)
{
    // A failure that left no code is an error all the same.
    const QString message = engine.error != 0 ? engine.errorMessage() : QString();
    appendLog(job.name,
              watchMessages::aboutFile(engine.fileName(), message.isEmpty() ? watchMessages::unknownFailure : message),
              true, true);
    if (lookPatiently(newFile).absent())
        return;
    if (!moveToErrorFolder(job, folders, newFile))
        returnNewFile(job, folders, newFile);
}
