#include "engine/runFiling.h"

#include "engine/brenkError.h"
#include "shared/fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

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

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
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
                        : fileIdentity::of(QDir(oldFolder).filePath(QFileInfo(oldInput).fileName()));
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
    if (fileInputs(watchFolder, true))
        return true;
    // The new input is back where it was, so the pair is inspected and filed
    // again: the copies of this filing would stand for a filing that was not.
    if (itemExists(newInput))
        dropStockCopies();
    return false;
}

bool runFiling::fileInputs(const QString &watchFolder, bool resuming)
{
    // The watch loop runs filing from a timer, so nothing raised may leave it:
    // whatever is raised fails the step that was running.
    int64_t stage = codeStockFailed;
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
    if (resuming && job->updateBefore && !itemExists(newInput))
        return true;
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
            if (itemExists(waiting))
                removeFile(waiting);
            if (itemExists(copy)) {
                // An input gone on into "旧版" had both its copies named before it moved.
                if (!itemExists(inputs[version]) || isCopyOf(copy, inputs[version]))
                    continue;
                // Another filing's copy, or the operator's file: never ours to replace.
                error = codeStockFailed;
                return false;
            }
        }
        // The copy waits under a hidden name, so a half-written copy never carries a dated name.
        if (!copyFile(inputs[version], waiting) || !renameFile(waiting, copy)) {
            if (itemExists(waiting))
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
        if (!names.stockWaiting[version].isEmpty() && itemExists(waiting))
            removeFile(waiting);
        // A dated file that is not a copy of this filing's input is left alone.
        const QString copy = stock.filePath(names.stockCopies[version]);
        if (!names.stockCopies[version].isEmpty() && itemExists(copy) && isCopyOf(copy, inputs[version]))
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
    if (found != verdict::old) {
        // A file that came under the old file's name after the inspection
        // copied the old one (the operator's next old version), or one that
        // could not be told from it, is not the filing's to delete; the step
        // is done, and the file told of.
        keepOtherFile(found);
        return true;
    }
    removeFile(target);
    if (!itemExists(target))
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
        const bool inWork = itemExists(newInput);
        if (inWork && itemExists(waiting)) {
            removeFile(waiting);  // a move across volumes cut short: the new input is still whole
        } else if (!inWork && !itemExists(waiting)) {
            // Neither where it was nor waiting: the new file took its place,
            // unless the old file of that name is still there. Where that
            // cannot be read the filing waits, neither finished nor taken back.
            const bool there = itemExists(target);
            const verdict found = there && replacesOld ? judgeOldFile(target) : verdict::another;
            if (!there || found == verdict::old || found == verdict::unread) {
                if (found == verdict::unread)
                    keepOtherFile(found);
                error = codeMoveFailed;
                return false;
            }
            placed = target;
            if (itemExists(aside))
                displaced = aside;
            return true;
        }
        moved = !inWork;
        if (itemExists(aside))
            displaced = aside;
    }
    if (!moved) {
        if (!QFileInfo(oldFolder).isDir() || !renameFile(newInput, waiting)) {
            error = codeMoveFailed;
            return false;
        }
    }
    // It replaces it only while that name still holds the old file; the
    // replace comes at once after the look.
    const verdict found = replacesOld && itemExists(target) ? judgeOldFile(target) : verdict::old;
    if (found != verdict::old) {
        keepOtherFile(found);
        renameFile(waiting, newInput);
        error = codeMoveFailed;
        return false;
    }
    // While a later step may still fail, a file of the new input's name is
    // set aside rather than replaced, so that it can be put back.
    bool setAside = !keepDisplaced || !itemExists(target);
    if (!setAside) {
        setAside = renameFile(target, aside);
        if (setAside)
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
    // A record of an earlier version names no old file.
    if (names.oldFile.is == fileIdentity::state::unknown)
        return verdict::unconfirmed;
    // A share's passing fault, or a file another client holds for a moment,
    // is tried again after a pause, twice.
    static constexpr unsigned long pauses[] = {100, 400};
    QString reason;
    for (int attempt = 0;; ++attempt) {
        const verdict found = judgeOnce(path, reason);
        if (found != verdict::unread || attempt == 2) {
            if (found == verdict::unread)
                keptReason = reason;
            return found;
        }
        QThread::msleep(pauses[attempt]);
    }
}

runFiling::verdict runFiling::judgeOnce(const QString &path, QString &reason)
{
    const fileIdentity now = fileIdentity::of(path);
    if (now.is == fileIdentity::state::unknown) {
        reason = systemError(errno);
        return verdict::unread;
    }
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
    // Two versions can be of one size and date (uncompressed TIFFs of one page
    // size, unpacked from one archive), and a FUSE mount or a share mounted
    // again gives no lasting numbers: the bytes of the copy the inspection
    // read decide then. Without that copy size and date are all there is.
    if (!itemExists(oldInput))
        return verdict::old;
    const openFile file{openForReading(path)};
    if (file.descriptor < 0) {
        if (errno == ELOOP)
            return verdict::another;  // a link came under the name
        reason = systemError(errno);
        return verdict::unread;
    }
    // The file read is the one looked at, and still under the name after the
    // read: a file saved over the name meanwhile is another.
    const fileIdentity held = fileIdentity::ofOpen(file.descriptor);
    if (held.is != fileIdentity::state::present) {
        reason = systemError(errno);
        return verdict::unread;
    }
    if (!held.unchangedAs(now))
        return verdict::another;
    const openFile copy{openForReading(oldInput)};
    if (copy.descriptor < 0) {
        reason = systemError(errno);
        return verdict::unread;
    }
    if (fileIdentity::ofOpen(copy.descriptor).size != held.size)
        return verdict::another;
    int failure = 0;
    switch (compareOpenFiles(file.descriptor, copy.descriptor, failure)) {
    case bytesAre::unread:
        reason = systemError(failure);
        return verdict::unread;
    case bytesAre::different:
        return verdict::another;
    case bytesAre::same:
        break;
    }
    return fileIdentity::of(path).unchangedAs(held) ? verdict::old : verdict::another;
}

void runFiling::keepOtherFile(verdict found)
{
    oldFileKept = found == verdict::unconfirmed ? keptFile::unconfirmed
                  : found == verdict::unread    ? keptFile::unread
                                                : keptFile::another;
}

bool runFiling::isCopyOf(const QString &copy, const QString &input)
{
    const openFile made{openForReading(copy)};
    const openFile source{openForReading(input)};
    if (made.descriptor < 0 || source.descriptor < 0)
        return false;
    const fileIdentity madeIs = fileIdentity::ofOpen(made.descriptor);
    const fileIdentity sourceIs = fileIdentity::ofOpen(source.descriptor);
    int failure = 0;
    return madeIs.is == fileIdentity::state::present && sourceIs.is == fileIdentity::state::present &&
           madeIs.size == sourceIs.size &&
           compareOpenFiles(made.descriptor, source.descriptor, failure) == bytesAre::same;
}

int runFiling::openForReading(const QString &path)
{
    return ::open(localPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

runFiling::likeness runFiling::compareItems(const QString &a, const QString &b)
{
    itemIdentity first, second;
    if (!identify(a, first) || !identify(b, second))
        return likeness::unsure;
    if (!first.present || !second.present)
        return likeness::different;
    if (first.device == second.device && first.inode == second.inode)
        return likeness::same;
    // Numbers that differ prove nothing where the file system makes them up per
    // name (a FUSE volume): only two entries of their own names are two files.
    return first.listed && second.listed ? likeness::different : likeness::unsure;
}
