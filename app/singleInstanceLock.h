#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The lock that keeps one server running per user: an exclusive lock file in
// the per-user runtime folder. The kernel's lock goes with the process, so a
// lock left by a crashed server is taken over by the next one.
class singleInstanceLock {
public:
    static inline const QString name = QStringLiteral("jp.meravolt.brenkline2.server.mutex");

    // The lock file of the given name in the per-user runtime folder.
    explicit singleInstanceLock(const QString &lockName = name);
    // A lock file at the given path (tests).
    static std::unique_ptr<singleInstanceLock> atPath(const QString &file);
    ~singleInstanceLock();

    // Takes the lock without waiting; false when another process holds it.
    bool TryEnter();
    // Gives the lock back; giving back a lock not held does nothing.
    void Leave();
    bool isHeld() const;
    const QString &path() const { return file; }

    // The per-user runtime folder (mode 0700), or another per-user folder when
    // the system gives none.
    static QString runtimeFolder();

private:
    struct byPath {};
    singleInstanceLock(byPath, const QString &file);

    QString file;
    std::unique_ptr<QLockFile> lock;
};

// The single-instance lock of the running server; null before it is taken and
// in a copy that found the lock held elsewhere.
std::unique_ptr<singleInstanceLock> &appMutex();
