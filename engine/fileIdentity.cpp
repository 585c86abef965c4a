#include "engine/fileIdentity.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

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

} // namespace

fileIdentity fileIdentity::of(const QString &path)
{
    fileIdentity identity;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            identity.is = state::absent;
        return identity;
    }
    identity.is = state::present;
    identity.device = uint64_t(status.st_dev);
    identity.inode = uint64_t(status.st_ino);
    identity.size = int64_t(status.st_size);
    identity.modified = int64_t(status.st_mtim.tv_sec) * second + status.st_mtim.tv_nsec;
    return identity;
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
