#include "engine/runFiling.h"

#include "engine/brenkError.h"
#include "shared/fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

fs::path localPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// The hidden name under which a file waits in its folder until it gets its own
// name. An item already there is never ours to delete: it may be a file of the
// folder, or the only copy left by a filing that was cut short, so a free name
// is taken instead.
QString waitingName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString waiting = dir.filePath(QStringLiteral(".") + name + QStringLiteral(".filing"));
    for (int64_t n = 2; itemExists(waiting); ++n)
        waiting = dir.filePath(QStringLiteral(".") + name + u'.' + QString::number(n) + QStringLiteral(".filing"));
    return waiting;
}

bool insideFolder(const QString &canonical, const QString &folderCanonical)
{
    const QString prefix = folderCanonical.endsWith(u'/') ? folderCanonical : folderCanonical + u'/';
    return canonical.startsWith(prefix);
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

bool runFiling::adjustLater(const QString &watchFolder)
{
    // The watch loop runs filing from a timer, so nothing raised may leave it:
    // whatever is raised fails the step that was running.
    int64_t stage = codeStockFailed;
    try {
        if (job->stockEnabled && !stockCopies())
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
        if (!moveNewFile(oldFolder, oldGoesLater, placed, displaced))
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

bool runFiling::stockCopies()
{
    QString folder;
    if (!pathExists(job->stockPath) || !stockChain(folder)) {
        error = codeStockFailed;
        return false;
    }
    fileStockFolder = folder;
    const QDate day = date.isValid() ? date : QDate::currentDate();
    const QDir stock(folder);
    int64_t number = 1;
    while (itemExists(stock.filePath(stockCopyName(day, number, false, fileExtension))) ||
           itemExists(stock.filePath(stockCopyName(day, number, true, fileExtension))))
        ++number;
    const QString inputs[] = {oldInput, newInput};
    for (int version = 0; version < 2; ++version) {
        const QString name = stockCopyName(day, number, version == 1, fileExtension);
        const QString waiting = waitingName(folder, name);
        // The copy waits under a hidden name, so a half-written copy never carries a dated name.
        if (!copyFile(inputs[version], waiting) || !renameFile(waiting, stock.filePath(name))) {
            if (itemExists(waiting))
                removeFile(waiting);  // the half-written copy under the name just found free
            error = codeStockFailed;
            return false;
        }
    }
    return true;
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
    removeFile(target);
    if (!itemExists(target))
        return true;
    error = codeOldFileFailed;
    return false;
}

bool runFiling::moveNewFile(const QString &oldFolder, bool keepDisplaced, QString &placed, QString &displaced)
{
    const QString name = QFileInfo(newInput).fileName();
    const QString target = QDir(oldFolder).filePath(name);
    const QString waiting = waitingName(oldFolder, name);
    bool moved = false;
    if (QFileInfo(oldFolder).isDir() && renameFile(newInput, waiting)) {
        moved = true;
        // While a later step may still fail, a file of the new input's name is
        // set aside rather than replaced, so that it can be put back.
        bool setAside = !keepDisplaced || !itemExists(target);
        if (!setAside) {
            const QString aside = waitingName(oldFolder, name);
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
    }
    if (moved)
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
