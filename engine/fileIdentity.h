#pragma once

#include <QString>

#include <cstdint>

// What tells one file from another of the same name across a restart: its
// size and modification time. A share mounted again (sshfs, SMB, NFS) gives
// the same file another device number, and sshfs numbers files in the order
// it meets them, so device and file number are kept for the record only and
// decide nothing.
struct fileIdentity {
    // unknown: not taken (a record of an earlier version), or the file system gave no answer
    enum class state { unknown, absent, present } is = state::unknown;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch

    // The identity of the item at `path` (a link is not followed).
    static fileIdentity of(const QString &path);

    // Both present, of one size and one modification time to the precision
    // the coarser of the two keeps.
    bool matches(const fileIdentity &other) const;

    // Two modification times that a share may give of one file: one kept to
    // whole seconds (sshfs), two seconds (FAT) or tenths of microseconds (SMB)
    // is the other cut to that precision.
    static bool sameTime(int64_t a, int64_t b);
};
