#include "engine/fileIdentity.h"

#include "shared/fileItems.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

constexpr int64_t second = 1000000000;

// The largest power of ten up to a second that divides the time: the
// precision the file system that gave it keeps, or a finer one.
int64_t precisionOf(int64_t time)
{
    int64_t unit = 1;
    while (unit < second && time % (unit * 10) == 0)
        unit *= 10;
    return unit;
}

int64_t floorDivide(int64_t value, int64_t unit)
{
    const int64_t quotient = value / unit;
    return value % unit < 0 ? quotient - 1 : quotient;
}

// File systems whose file numbers last as long as the file and whose change
// time only the system sets. Any other (FUSE, FAT, exFAT, an overlay) is not
// trusted to tell two files apart by them.
bool numbersLast(const struct statfs &volume)
{
    switch (uint64_t(volume.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
    case 0x6969:      // NFS
    case 0xFF534D42:  // SMB (cifs)
    case 0xFE534D42:  // SMB2 and later
        return true;
    default:
        return false;
    }
}

int64_t nanoseconds(const struct timespec &time)
{
    return int64_t(time.tv_sec) * second + time.tv_nsec;
}

fileIdentity fromStatus(const struct stat &status, bool numbered)
{
    fileIdentity identity;
    identity.is = fileIdentity::state::present;
    identity.device = uint64_t(status.st_dev);
    identity.inode = uint64_t(status.st_ino);
    identity.size = int64_t(status.st_size);
    identity.modified = nanoseconds(status.st_mtim);
    identity.changed = nanoseconds(status.st_ctim);
    identity.numbered = numbered;
    return identity;
}

} // namespace

fileIdentity fileIdentity::of(const QString &path)
{
    fileIdentity identity;
    const QByteArray local = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(local.constData(), &status) != 0) {
        identity.error = errno;
        identity.is = identity.error == ENOENT || identity.error == ENOTDIR ? state::absent : state::unread;
        return identity;
    }
    // The folder's volume: a link's own is the folder's, wherever it leads.
    const qsizetype slash = local.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : local.left(slash);
    struct statfs volume {};
    return fromStatus(status, ::statfs(folder.constData(), &volume) == 0 && numbersLast(volume));
}

fileIdentity fileIdentity::taken(const QString &path)
{
    return tryPatiently([&path] { return of(path); },
                        [](const fileIdentity &identity) { return identity.is == state::unread; });
}

fileIdentity fileIdentity::ofOpen(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        fileIdentity identity;
        identity.is = state::unread;
        identity.error = errno;
        return identity;
    }
    struct statfs volume {};
    return fromStatus(status, ::fstatfs(descriptor, &volume) == 0 && numbersLast(volume));
}

bool fileIdentity::sameTime(int64_t a, int64_t b)
{
    if (a == b)
        return true;
    const int64_t unit = std::max(precisionOf(a), precisionOf(b));
    if (floorDivide(a, unit) == floorDivide(b, unit))
        return true;
    // FAT keeps even seconds only: a time of whole even seconds may be the other cut to two.
    const auto evenSeconds = [](int64_t time) { return time % (2 * second) == 0; };
    return unit == second && (evenSeconds(a) || evenSeconds(b)) &&
           floorDivide(a, 2 * second) == floorDivide(b, 2 * second);
}

bool fileIdentity::matches(const fileIdentity &other) const
{
    return is == state::present && other.is == state::present && size == other.size &&
           sameTime(modified, other.modified);
}

fileIdentity::told fileIdentity::tell(const fileIdentity &now) const
{
    if (!numbered || !now.numbered || device != now.device)
        return told::unsure;
    if (inode != now.inode)
        return told::other;
    // The same file: untouched, or changed since (its bytes, its rights, its
    // links), which only its bytes can tell.
    return changed == now.changed ? told::same : told::unsure;
}

bool fileIdentity::unchangedAs(const fileIdentity &other) const
{
    return is == state::present && other.is == state::present && device == other.device &&
           inode == other.inode && size == other.size && modified == other.modified && changed == other.changed;
}
