/*
 * Wraps a QLockFile so that one process at a time can hold a given path. The application's own
 * lock sits in the static slot behind appMutex().
 */
#include "app/singleInstanceLock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

singleInstanceLock::singleInstanceLock(const QString &lockName)
    : singleInstanceLock(byPath{}, QDir(runtimeFolder()).filePath(lockName))
{
}

singleInstanceLock::singleInstanceLock(byPath, const QString &path) : file(path), lock(std::make_unique<QLockFile>(path))
{
    // A lock is stale only when its process is gone, never by age: the server
    // holds it for as long as it runs.
    lock->setStaleLockTime(0);
}

std::unique_ptr<singleInstanceLock> singleInstanceLock::atPath(const QString &file)
{
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<singleInstanceLock>(new singleInstanceLock(byPath{}, file));
}

// Defined here because the header only declares QLockFile, and deleting it needs the full type.
singleInstanceLock::~singleInstanceLock() = default;

bool singleInstanceLock::TryEnter()
{
    // QLockFile must not be locked twice by its holder, so a repeated call just reports success.
    if (lock->isLocked())
        return true;
    return lock->tryLock(0);
}

void singleInstanceLock::Leave()
{
    if (lock->isLocked())
        lock->unlock();
}

bool singleInstanceLock::isHeld() const
{
    return lock->isLocked();
}

QString singleInstanceLock::runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(folder);
    return folder;
}

std::unique_ptr<singleInstanceLock> &appMutex()
{
    static std::unique_ptr<singleInstanceLock> instance;
    return instance;
}
