#pragma once

#include <QString>

// This server's hold on its machine folder in a watch folder's "._TEMP",
// kept while it works there. Two servers with one machine key (two users of
// one machine, cloned machines, machines known only by a shared machine id)
// would otherwise empty each other's work folders. The hold is a lock on the
// file ".claim" in the machine folder, one that network shares pass on to
// their server (NFS and SMB do, unless mounted without locks); the system
// drops it when the file is closed or its process ends, however it ends, so
// no hold outlives its holder. The file names the holder for the one who
// finds it held.
class machineFolderClaim {
public:
    enum outcome {
        taken,    // this server holds the folder until the claim is dropped
        held,     // another server holds it; see holder()
        failed,   // the claim file cannot be made or locked
        unlockable,   // the file system keeps no locks (an NFS share without its lock service)
    };

    machineFolderClaim() = default;
    ~machineFolderClaim();
    machineFolderClaim(const machineFolderClaim &) = delete;
    machineFolderClaim &operator=(const machineFolderClaim &) = delete;

    // Takes the claim on the machine folder without waiting.
    outcome take(const QString &machineFolder);
    // Gives the claim back; nothing when none is held.
    void drop();
    // Who holds the folder, as the holder wrote it ("host / user / process id");
    // after take() said held, empty when the holder has not written it yet.
    const QString &holder() const { return holderText; }

    // The claim file's name inside the machine folder.
    static inline const QString fileName = QStringLiteral(".claim");

private:
    int descriptor = -1;
    QString holderText;
};
