#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// This server's hold on its machine folder in a watch folder's "._TEMP",
// kept while it works there. Two servers with one machine key (two users of
// one machine, cloned machines, machines known only by a shared machine id)
// would otherwise empty each other's work folders.
//
// The hold is a lock on the file ".claim" in the machine folder, one that
// network shares pass on to their server (NFS and SMB do, unless mounted
// without locks); the system drops it when the file is closed or its process
// ends, however it ends. Some shares grant every client the lock (sshfs keeps
// locks on the client), so the hold is a lease as well: the holder rewrites
// the file every few seconds while it holds the folder and marks it free as
// it lets go. A file that names another live holder and changed within the
// lease time is held, whatever the lock says; one left unchanged for the
// lease time is free, as is one that names a process of this machine that
// has ended.
//
// One that names this host, user and machine in another boot is either this
// machine's own, left held by a crash or a power cut, or a live clone's (a
// machine copied from this one's disk has its name, user and machine id, and
// another boot): only the clone's keeps changing. It is waited for silently,
// and taken once it has stood still for a few renewals; seen to change, it is
// held as any other holder's lease. Without a machine id of its own this
// server cannot tell such a claim from another machine's of the same name,
// and waits the lease out.
class machineFolderClaim {
public:
    enum outcome {
        taken,    // this server holds the folder until the claim is dropped
        held,     // another server holds it; see holder()
        failed,   // the claim file cannot be made or locked; see problem()
        unlockable,   // taken by the lease alone: the file system keeps no locks
        settling,     // this host, user and machine's claim from another boot, watched before it is taken
    };
    // Why the claim failed.
    enum problem {
        none,
        isFolder,    // a folder has the file's name
        isLink,      // a link has the file's name
        notAFile,    // something else that is not a plain file has it
        readOnly,    // another user's file that this one may not write
        other,       // the system's own reason, in systemError()
    };

    // When this server saw each claim file it found held by another, and what
    // it said then: the lease is judged by this server's own clock, never by
    // comparing clocks across machines. Kept from one pass to the next.
    class sightings {
    public:
        sightings();
        // Milliseconds of a clock that only goes forward; tests give their own.
        std::function<int64_t()> now;
        // How a new holder waits before it reads its claim back where the
        // lock cannot be trusted: the watch pass waits on its own clock, so
        // that the windows and "停止" stay live meanwhile.
        std::function<void(double seconds)> wait;
        // Whether the claim file's lock reaches every server that shares the
        // folder: not through FUSE (sshfs keeps locks on the client). Tests
        // make any folder look like such a share.
        std::function<bool(int descriptor)> locksShared;

    private:
        friend class machineFolderClaim;
        struct sighting {
            QByteArray text;
            int64_t since = 0;
            // Whether the file has been seen to say something else before: someone writes it.
            bool changed = false;
        };
        QHash<QString, sighting> seen;
    };

    // A lease not renewed for this long is free.
    static constexpr int leaseSeconds = 30;
    // The holder rewrites its claim this often.
    static constexpr int renewSeconds = 3;
    // A claim of this host, user and machine from another boot that stands
    // still this long was left by this machine; a live clone renews it meanwhile.
    static constexpr int earlierBootSeconds = 10;

    machineFolderClaim() = default;
    ~machineFolderClaim();
    machineFolderClaim(const machineFolderClaim &) = delete;
    machineFolderClaim &operator=(const machineFolderClaim &) = delete;

    // Takes the claim on the machine folder without waiting for the holder.
    outcome take(const QString &machineFolder, sightings &seen);
    // The same, for one who has not looked before: a live lease is held.
    outcome take(const QString &machineFolder);
    // Gives the claim back, marked free; nothing when none is held.
    void drop();
    // Who holds the folder, as the holder wrote it ("host / user / process id");
    // after take() said held, empty when the holder has not written it yet.
    const QString &holder() const { return holderText; }
    // After take() said failed: why, and the claim file's path.
    problem why() const { return failure; }
    const QString &systemError() const { return errorText; }
    const QString &filePath() const { return claimPath; }

    // The claim file's name inside the machine folder.
    static inline const QString fileName = QStringLiteral(".claim");

private:
    outcome fail(problem reason, int error = 0);
    // Closes the file, if open, and returns the outcome.
    outcome letGo(outcome result);
    // What a claim's text leaves this server: `held` names a holder that keeps it out.
    enum class lease { free, held, settling };
    lease leaseOf(const QByteArray &text, sightings &seen);
    bool writeState(bool holding);
    void renewWhileHeld();

    int descriptor = -1;
    QString holderText;
    QString claimPath;
    problem failure = none;
    QString errorText;

    // The text this holder last wrote, and its number: every take and every
    // renewal of this process writes a number none before it wrote.
    QByteArray written;
    uint64_t counter = 0;
    std::thread renewer;
    std::mutex renewing;
    std::condition_variable renewWake;
    bool stopRenewing = false;
};
