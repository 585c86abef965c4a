#pragma once

#include <QString>

#include <cstdint>

// What tells one file from another of the same name across a restart: its
// size and modification time, and where the file system keeps them for good
// its device, file number and change time. A share mounted again (sshfs, SMB,
// NFS) gives the same file another device number, and a FUSE mount (sshfs)
// numbers files in the order it meets them and gives the modification time
// as the change time: there size and date are all the numbers say, and the
// bytes must tell the rest.
struct fileIdentity {
    // unknown: not taken (a record of an earlier version); unread: the look
    // gave no answer (a share's passing fault), which says nothing of the file
    enum class state { unknown, absent, present, unread } is = state::unknown;
    int error = 0;   // the errno of an unread look
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds since the epoch
    int64_t changed = 0;   // the change time, nanoseconds since the epoch
    // The file system gives every file a number of its own for as long as it
    // lives and a change time that no program sets (a local disk, NFS, SMB):
    // a file saved over the name, or written in place and its date set back,
    // has another number or another change time.
    bool numbered = false;

    // The identity of the item at `path` (a link is not followed): absent
    // only for "no such file", unread for any other failure.
    static fileIdentity of(const QString &path);
    // The same, taken again after a pause, twice, while it is unread.
    static fileIdentity taken(const QString &path);
    // The identity of the file open on `descriptor`; unread when the system
    // gives none.
    static fileIdentity ofOpen(int descriptor);

    // Both present, of one size and one modification time to the precision
    // the coarser of the two keeps.
    bool matches(const fileIdentity &other) const;

    // What the numbers alone say of `now`, a file under this one's name that
    // matches it: the same file untouched, another file, or unsure (numbers
    // that do not last, another device, or the same file changed since).
    enum class told { same, other, unsure };
    told tell(const fileIdentity &now) const;

    // Both looks found one file and nothing changed it in between: device,
    // number, size and both times alike to the nanosecond.
    bool unchangedAs(const fileIdentity &other) const;

    // Two modification times that a share may give of one file: one kept to
    // whole seconds (sshfs), two seconds (FAT) or tenths of microseconds (SMB)
    // is the other cut to that precision.
    static bool sameTime(int64_t a, int64_t b);
};
