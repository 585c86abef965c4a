#include "engine/runFiling.h"

#include "engine/brenkError.h"
#include "shared/fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path localPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// A hidden name of the folder that nothing bears yet nor is among `taken`.
// An item already there is never ours to delete: it may be a file of the
// folder, or the only copy left by a filing that was cut short.
QString freeHiddenName(const QString &folder, const QStringList &taken = {})
{
    const QDir dir(folder);
    QString name;
    do
        name = runFiling::hiddenName(QStringLiteral(".filing"));
    while (taken.contains(name) || itemExists(dir.filePath(name)));
    return name;
}

bool insideFolder(const QString &canonical, const QString &folderCanonical)
{
    const QString prefix = folderCanonical.endsWith(u'/') ? folderCanonical : folderCanonical + u'/';
    return canonical.startsWith(prefix);
}

// Closes a descriptor as it goes out of scope.
struct openFile {
    int descriptor;
    ~openFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

// Reads up to `size` bytes, fewer only at the file's end: the count, or -1
// with errno set.
ssize_t readUpTo(int descriptor, char *into, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, into + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += size_t(got);
    }
    return ssize_t(done);
}

enum class bytesAre { same, different, unread };

// Both open files read from their start to their end; `failure` holds the
// errno of a read that failed.
bytesAre compareOpenFiles(int one, int other, int &failure)
{
    constexpr size_t chunk = size_t(1) << 20;
    std::vector<char> first(chunk), second(chunk);
    for (;;) {
        const ssize_t got = readUpTo(one, first.data(), chunk);
        const int firstError = errno;
        const ssize_t expected = got < 0 ? 0 : readUpTo(other, second.data(), chunk);
        if (got < 0 || expected < 0) {
            failure = got < 0 ? firstError : errno;
            return bytesAre::unread;
        }
        if (got != expected || std::memcmp(first.data(), second.data(), size_t(got)) != 0)
            return bytesAre::different;
        if (got == 0)
            return bytesAre::same;
    }
}

} // namespace

QString runFiling::safeComponent(const QString &name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("_");
    return name;
}

QString runFiling::stockCopyName(const QDate &date, int64_t number, bool newVersion, const QString &extension)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u'(' + QString::number(number) + u')' +
           (newVersion ? QStringLiteral("新版") : QStringLiteral("旧版")) + extension;
}

QString runFiling::hiddenName(const QString &suffix)
{
    // Of fixed length, so that a file whose own name is as long as a name may
    // be can still wait under it.
    return QStringLiteral(".brenk-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')) +
           suffix;
}

bool runFiling::chooseNames(const QString &watchFolder)
{
    names = filingNames();
    const QString oldFolder = QDir(watchFolder).filePath(QStringLiteral("旧版"));
    names.waiting = freeHiddenName(oldFolder);
    names.aside = freeHiddenName(oldFolder, {names.waiting});
    names.oldFile = oldFileSeen.is != fileIdentity::state::unknown
                        ? oldFileSeen
                        : fileIdentity::taken(QDir(oldFolder).filePath(QFileInfo(oldInput).fileName()));
    if (!job->stockEnabled)
        return true;
    QString folder;
    if (!pathExists(job->stockPath) || !stockChain(folder)) {
        error = codeStockFailed;
        return false;
    }
    names.stockFolder = folder;
    const QDate day = date.isValid() ? date : QDate::currentDate();
    const QDir stock(folder);
    int64_t number = 1;
    while (itemExists(stock.filePath(stockCopyName(day, number, false, fileExtension))) ||
           itemExists(stock.filePath(stockCopyName(day, number, true, fileExtension))))
        ++number;
    for (int version = 0; version < 2; ++version)
        names.stockCopies[version] = stockCopyName(day, number, version == 1, fileExtension);
    names.stockWaiting[0] = freeHiddenName(folder);
    names.stockWaiting[1] = freeHiddenName(folder, {names.stockWaiting[0]});
    return true;
}

bool runFiling::adjustLater(const QString &watchFolder, const std::function<void(const runFiling &)> &beforeFiling)
{
    try {
        if (!chooseNames(watchFolder))
            return false;
        if (beforeFiling)
            beforeFiling(*this);
    } catch (...) {
        error = codeStockFailed;
        return false;
    }
    return fileInputs(watchFolder, false);
}

bool runFiling::resume(const QString &watchFolder)
{
    held = false;
    if (fileInputs(watchFolder, true))
        return true;
    if (held)
        return false;
    // The new input is back where it was, so the pair is inspected and filed
    // again: the copies of this filing would stand for a filing that was not.
    if (lookPatiently(newInput).present())
        dropStockCopies();
    return false;
}

bool runFiling::holdFor(const QString &path, const QString &reason)
{
    held = true;
    heldFile = path;
    heldReason = reason;
    if (error == 0)
        error = codeMoveFailed;
    return false;
}

bool runFiling::fileInputs(const QString &watchFolder, bool resuming)
{
    // The watch loop runs filing from a timer, so nothing raised may leave it:
    // whatever is raised fails the step that was running.
    int64_t stage = codeStockFailed;
    resumed = resuming;
    try {
        if (job->stockEnabled && !stockCopies(resuming))
            return false;
        const QString oldFolder = QDir(watchFolder).filePath(QStringLiteral("旧版"));
        const bool removeOld = !job->leaveBefore;
        stage = codeOldFileFailed;
        if (removeOld && !oldFolderReady(oldFolder))
            return false;
        if (!job->updateBefore)
            return !removeOld || removeOldFile(oldFolder, QString());
        // The old version goes only once the new one is in place.
        stage = codeMoveFailed;
        const QString oldName = QFileInfo(oldInput).fileName();
        const QString newName = QFileInfo(newInput).fileName();
        const QDir old(oldFolder);
        // Two names may still lead to one file ("ABC.pdf" and "abc.pdf" where
        // letter case is ignored): moving the new file there would overwrite the
        // old one, or have it deleted as the old one, so nothing moves.
        if (oldName != newName && compareItems(old.filePath(newName), old.filePath(oldName)) != likeness::different) {
            error = codeMoveFailed;
            return false;
        }
        const bool oldGoesLater = removeOld && oldName != newName;
        QString placed, displaced;
        if (!moveNewFile(oldFolder, oldGoesLater, resuming, placed, displaced))
            return false;
        if (oldGoesLater) {
            stage = codeOldFileFailed;
            if (!removeOldFile(oldFolder, placed)) {
                if (held)
                    return false;  // as it was: the next try goes on from here
                // The old file is still there: taking the new one back, and the file
                // it displaced with it, leaves everything where it was.
                if (renameFile(placed, newInput) && !displaced.isEmpty())
                    renameFile(displaced, placed);
                return false;
            }
            // The set-aside file goes unless it might be the new one after all.
            if (!displaced.isEmpty() && compareItems(displaced, placed) == likeness::different)
                removeFile(displaced);
        }
        return true;
    } catch (...) {
        error = stage;
    }
    return false;
}

bool runFiling::stockCopies(bool resuming)
{
    // Both copies are named before the new input moves on into "旧版": the
    // step is done, wherever the stock folder is now.
    if (resuming && job->updateBefore) {
        const itemLook input = lookPatiently(newInput);
        if (input.unread())
            return holdFor(newInput, systemErrorText(input.error));
        if (input.absent())
            return true;
    }
    const QDir stock(names.stockFolder);
    if (names.stockFolder.isEmpty() || !QFileInfo(names.stockFolder).isDir()) {
        error = codeStockFailed;
        return false;
    }
    const QString inputs[] = {oldInput, newInput};
    for (int version = 0; version < 2; ++version) {
        const QString copy = stock.filePath(names.stockCopies[version]);
        const QString waiting = stock.filePath(names.stockWaiting[version]);
        if (resuming) {
            // A copy that has its dated name is whole; one still waiting may not be.
            if (!lookPatiently(waiting).absent())
                removeFile(waiting);
            const itemLook made = lookPatiently(copy);
            if (made.unread())
                return holdFor(copy, systemErrorText(made.error));
            if (made.present()) {
                // An input gone on into "旧版" had both its copies named before it moved.
                const itemLook input = lookPatiently(inputs[version]);
                if (input.unread())
                    return holdFor(inputs[version], systemErrorText(input.error));
                QString reason;
                const copyIs copied = input.absent() ? copyIs::same : isCopyOf(copy, inputs[version], &reason);
                if (copied == copyIs::unread)
                    return holdFor(copy, reason);
                if (copied == copyIs::same)
                    continue;
                // Another filing's copy, or the operator's file: never ours to replace.
                error = codeStockFailed;
                return false;
            }
        }
        // The copy waits under a hidden name, so a half-written copy never carries a dated name.
        if (!copyFile(inputs[version], waiting) || !renameFile(waiting, copy)) {
            if (!lookPatiently(waiting).absent())
                removeFile(waiting);  // the half-written copy under the name just found free
            error = codeStockFailed;
            return false;
        }
    }
    return true;
}

void runFiling::dropStockCopies()
{
    if (!job->stockEnabled || names.stockFolder.isEmpty())
        return;
    const QDir stock(names.stockFolder);
    const QString inputs[] = {oldInput, newInput};
    for (int version = 0; version < 2; ++version) {
        const QString waiting = stock.filePath(names.stockWaiting[version]);
        if (!names.stockWaiting[version].isEmpty() && !lookPatiently(waiting).absent())
            removeFile(waiting);
        // A dated file that is not known to be a copy of this filing's input is left alone.
        const QString copy = stock.filePath(names.stockCopies[version]);
        if (!names.stockCopies[version].isEmpty() && lookPatiently(copy).present() &&
            isCopyOf(copy, inputs[version]) == copyIs::same)
            removeFile(copy);
    }
}

bool runFiling::stockChain(QString &folder)
{
    const QString stock = pathToFolderItem(job->stockPath);
    const QFileInfo stockInfo(stock);
    const QString stockCanonical = stockInfo.canonicalFilePath();
    if (stock.isEmpty() || !stockInfo.isDir() || stockCanonical.isEmpty())
        return false;
    QStringList chain;
    if (job->stockIndexEnabled) {
        const int64_t size = fileName.size();
        const int64_t length = job->stockIndex < 0 ? 0 : job->stockIndex >= size ? size : job->stockIndex + 1;
        chain << safeComponent(fileName.left(qsizetype(length)));
    }
    chain << safeComponent(fileName);
    QString current = stockCanonical;
    for (const QString &component : chain) {
        const QString path = QDir(current).filePath(component);
        if (!itemExists(path) && !makeFolder(path))
            return false;
        // A folder that is there already may be a link: it must still lead into the stock.
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (!info.isDir() || canonical.isEmpty() || !insideFolder(canonical, stockCanonical))
            return false;
        current = canonical;
    }
    folder = current;
    return true;
}

bool runFiling::oldFolderReady(const QString &oldFolder)
{
    if (QFileInfo(oldFolder).isDir())
        return true;
    error = codeOldFileFailed;
    return false;
}

bool runFiling::removeOldFile(const QString &oldFolder, const QString &placed)
{
    const QString target = QDir(oldFolder).filePath(QFileInfo(oldInput).fileName());
    itemIdentity identity;
    if (identify(target, identity) && !identity.present)
        return true;  // already gone: nothing to delete
    if (!placed.isEmpty() && compareItems(target, placed) != likeness::different) {
        error = codeOldFileFailed;
        return false;
    }
    const verdict found = judgeOldFile(target);
    if (found == verdict::absent)
        return true;
    // Resumed, the filing waits until it can tell: a later try removes the
    // old file rather than leave it.
    if (found == verdict::unread && resumed)
        return holdFor(target, keptReason);
    if (found != verdict::old) {
        // A file that came under the old file's name after the inspection
        // copied the old one (the operator's next old version), or one that
        // could not be told from it, is not the filing's to delete; the step
        // is done, and the file told of.
        keepOtherFile(found);
        return true;
    }
    if (removeFile(target))
        return true;
    error = codeOldFileFailed;
    return false;
}

bool runFiling::moveNewFile(const QString &oldFolder, bool keepDisplaced, bool resuming, QString &placed,
                            QString &displaced)
{
    const QDir old(oldFolder);
    const QString target = old.filePath(QFileInfo(newInput).fileName());
    const QString waiting = old.filePath(names.waiting);
    const QString aside = old.filePath(names.aside);
    // Put in place under the old file's own name the new file replaces it.
    const bool replacesOld = QFileInfo(newInput).fileName() == QFileInfo(oldInput).fileName();
    bool moved = false;
    if (resuming) {
        // Where the new input is cannot be guessed: a look that gives no
        // answer holds the filing, neither finished nor taken back.
        const itemLook inWork = lookPatiently(newInput);
        if (inWork.unread())
            return holdFor(newInput, systemErrorText(inWork.error));
        const itemLook waits = lookPatiently(waiting);
        if (waits.unread())
            return holdFor(waiting, systemErrorText(waits.error));
        const itemLook setAside = lookPatiently(aside);
        if (setAside.unread())
            return holdFor(aside, systemErrorText(setAside.error));
        if (inWork.present() && waits.present()) {
            removeFile(waiting);  // a move across volumes cut short: the new input is still whole
        } else if (inWork.absent() && waits.absent()) {
            // Neither where it was nor waiting: the new file took its place,
            // unless the old file of that name is still there.
            verdict found = verdict::another;
            if (replacesOld) {
                found = judgeOldFile(target);
            } else if (const itemLook there = lookPatiently(target); there.absent()) {
                found = verdict::absent;
            } else if (there.unread()) {
                found = verdict::unread;
                keptReason = systemErrorText(there.error);
            }
            if (found == verdict::unread)
                return holdFor(target, keptReason);
            if (found == verdict::absent || found == verdict::old) {
                error = codeMoveFailed;
                return false;
            }
            placed = target;
            if (setAside.present())
                displaced = aside;
            return true;
        }
        moved = inWork.absent();
        if (setAside.present())
            displaced = aside;
    }
    if (!moved) {
        if (!QFileInfo(oldFolder).isDir() || !renameFile(newInput, waiting)) {
            error = codeMoveFailed;
            return false;
        }
    }
    // Resumed, a name that gives no answer holds the filing; put back as it
    // was before this try, the new input waits for the next.
    const auto holdPuttingBack = [&](const QString &reason) {
        if (!moved)
            renameFile(waiting, newInput);
        return holdFor(target, reason);
    };
    // It replaces it only while that name still holds the old file; the
    // replace comes at once after the look.
    const verdict found = replacesOld ? judgeOldFile(target) : verdict::old;
    if (found != verdict::old && found != verdict::absent) {
        if (found == verdict::unread && resuming)
            return holdPuttingBack(keptReason);
        keepOtherFile(found);
        renameFile(waiting, newInput);
        error = codeMoveFailed;
        return false;
    }
    // While a later step may still fail, a file of the new input's name is
    // set aside rather than replaced, so that it can be put back; where its
    // name gives no answer nothing is replaced.
    bool setAside = true;
    if (keepDisplaced) {
        const itemLook there = lookPatiently(target);
        if (there.unread() && resuming)
            return holdPuttingBack(systemErrorText(there.error));
        setAside = there.absent() || (there.present() && renameFile(target, aside));
        if (setAside && there.present())
            displaced = aside;
    }
    if (setAside && replaceFile(waiting, target)) {
        placed = target;
        return true;
    }
    if (!displaced.isEmpty() && renameFile(displaced, target))
        displaced.clear();
    renameFile(waiting, newInput);
    error = codeMoveFailed;
    return false;
}

bool runFiling::copyFile(const QString &from, const QString &to)
{
    // The header of a later inspection of the copy shows its modification date.
    return copyFileKeepingDate(from, to);
}

bool runFiling::renameFile(const QString &from, const QString &to)
{
    return moveFileKeepingDate(from, to);
}

bool runFiling::replaceFile(const QString &from, const QString &to)
{
    std::error_code failure;
    fs::rename(localPath(from), localPath(to), failure);
    return !failure;
}

bool runFiling::removeFile(const QString &path)
{
    std::error_code failure;
    fs::remove(localPath(path), failure);
    return !failure;
}

bool runFiling::makeFolder(const QString &path)
{
    return QDir().mkdir(path);
}

bool runFiling::identify(const QString &path, itemIdentity &identity)
{
    identity = itemIdentity();
    const fs::path local = localPath(path);
    struct stat status {};
    if (::lstat(local.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    identity.present = true;
    identity.device = uint64_t(status.st_dev);
    identity.inode = uint64_t(status.st_ino);
    // The folder's own entries say whether the name is one of them; a lookup
    // alone would answer for "ABC.pdf" when asked about "abc.pdf".
    std::error_code failure;
    const fs::path name = local.filename();
    for (fs::directory_iterator it(local.parent_path(), failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().filename() == name) {
            identity.listed = true;
            break;
        }
    }
    return !failure;
}

runFiling::verdict runFiling::judgeOldFile(const QString &path)
{
    // A share's passing fault, or a file another client holds for a moment,
    // is tried again after a pause, twice.
    QString reason;
    const verdict found = tryPatiently([&] { return judgeOnce(path, reason); },
                                       [](verdict judged) { return judged == verdict::unread; });
    if (found == verdict::unread)
        keptReason = reason;
    return found;
}

runFiling::verdict runFiling::judgeOnce(const QString &path, QString &reason)
{
    using state = fileIdentity::state;
    const auto unread = [&reason](int code) {
        reason = systemErrorText(code);
        return verdict::unread;
    };
    const fileIdentity now = fileIdentity::of(path);
    if (now.is == state::absent)
        return verdict::absent;
    if (now.is != state::present)
        return unread(now.error);
    // A record of an earlier version names no old file.
    if (names.oldFile.is == state::unknown)
        return verdict::unconfirmed;
    // Where the old file's own look gave no answer its bytes alone tell it.
    const bool bytesAlone = names.oldFile.is == state::unread;
    if (!bytesAlone) {
        if (!names.oldFile.matches(now))
            return verdict::another;
        switch (names.oldFile.tell(now)) {
        case fileIdentity::told::same:
            return verdict::old;
        case fileIdentity::told::other:
            return verdict::another;
        case fileIdentity::told::unsure:
            break;
        }
    }
    // Two versions can be of one size and date (uncompressed TIFFs of one page
    // size, unpacked from one archive), and a FUSE mount or a share mounted
    // again gives no lasting numbers: the bytes of the copy the inspection
    // read decide then. Without that copy size and date are all there is, and
    // without those the file stays.
    const fileIdentity copied = fileIdentity::of(oldInput);
    if (copied.is == state::absent)
        return bytesAlone ? verdict::unconfirmed : verdict::old;
    if (copied.is != state::present)
        return unread(copied.error);
    const openFile file{openForReading(path)};
    if (file.descriptor < 0) {
        if (errno == ELOOP)
            return verdict::another;  // a link came under the name
        return unread(errno);
    }
    // The file read is the one looked at, and still under the name after the
    // read: a file saved over the name meanwhile is another.
    const fileIdentity opened = fileIdentity::ofOpen(file.descriptor);
    if (opened.is != state::present)
        return unread(opened.error);
    if (!opened.unchangedAs(now))
        return verdict::another;
    const openFile copy{openForReading(oldInput)};
    if (copy.descriptor < 0)
        return unread(errno);
    const fileIdentity copyOpened = fileIdentity::ofOpen(copy.descriptor);
    if (copyOpened.is != state::present)
        return unread(copyOpened.error);
    if (copyOpened.size != opened.size)
        return verdict::another;
    int failure = 0;
    switch (compareOpenFiles(file.descriptor, copy.descriptor, failure)) {
    case bytesAre::unread:
        return unread(failure);
    case bytesAre::different:
        return verdict::another;
    case bytesAre::same:
        break;
    }
    const fileIdentity after = fileIdentity::of(path);
    if (after.is == state::absent)
        return verdict::absent;
    if (after.is != state::present)
        return unread(after.error);
    return after.unchangedAs(opened) ? verdict::old : verdict::another;
}

void runFiling::keepOtherFile(verdict found)
{
    oldFileKept = found == verdict::unconfirmed ? keptFile::unconfirmed
                  : found == verdict::unread    ? keptFile::unread
                                                : keptFile::another;
}

runFiling::copyIs runFiling::isCopyOf(const QString &copy, const QString &input, QString *reason)
{
    const auto unread = [reason](int code) {
        if (reason)
            *reason = systemErrorText(code);
        return copyIs::unread;
    };
    const openFile made{openForReading(copy)};
    if (made.descriptor < 0)
        return errno == ELOOP ? copyIs::different : unread(errno);  // a link is no copy of ours
    const openFile source{openForReading(input)};
    if (source.descriptor < 0)
        return unread(errno);
    const fileIdentity madeIs = fileIdentity::ofOpen(made.descriptor);
    if (madeIs.is != fileIdentity::state::present)
        return unread(madeIs.error);
    const fileIdentity sourceIs = fileIdentity::ofOpen(source.descriptor);
    if (sourceIs.is != fileIdentity::state::present)
        return unread(sourceIs.error);
    if (madeIs.size != sourceIs.size)
        return copyIs::different;
    int failure = 0;
    switch (compareOpenFiles(made.descriptor, source.descriptor, failure)) {
    case bytesAre::same:
        return copyIs::same;
    case bytesAre::different:
        return copyIs::different;
    case bytesAre::unread:
        break;
    }
    return unread(failure);
}

int runFiling::openForReading(const QString &path)
{
    return ::open(localPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

runFiling::likeness runFiling::compareItems(const QString &a, const QString &b)
{
    // A look that gives no answer is tried again, as a read is.
    const auto identified = [this](const QString &path, itemIdentity &identity) {
        return tryPatiently([&] { return identify(path, identity); }, [](bool answered) { return !answered; });
    };
    itemIdentity first, second;
    if (!identified(a, first) || !identified(b, second))
        return likeness::unsure;
    if (!first.present || !second.present)
        return likeness::different;
    if (first.device == second.device && first.inode == second.inode)
        return likeness::same;
    // Numbers that differ prove nothing where the file system makes them up per
    // name (a FUSE volume): only two entries of their own names are two files.
    return first.listed && second.listed ? likeness::different : likeness::unsure;
}
