#include "automation/machineFolderClaim.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock covers one byte far past the text, so that a share which enforces
// byte-range locks still lets the other server read who holds the folder.
constexpr off_t lockedByte = off_t(1) << 30;

// A lock of the open file itself, not of the process: two windows of one
// process exclude each other too, and closing another descriptor of the file
// never drops it. Where the system lacks such locks, a process's own lock.
bool lockFile(int descriptor, short type, bool test, struct flock &lock)
{
    const auto byte = [&] {
        lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = lockedByte;
        lock.l_len = 1;
    };
    byte();
#ifdef F_OFD_SETLK
    if (::fcntl(descriptor, test ? F_OFD_GETLK : F_OFD_SETLK, &lock) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    byte();
#endif
    return ::fcntl(descriptor, test ? F_GETLK : F_SETLK, &lock) == 0;
}

QString holderOf(int descriptor)
{
    char text[512];
    const ssize_t length = ::pread(descriptor, text, sizeof text, 0);
    return length > 0 ? QString::fromUtf8(text, qsizetype(length)).trimmed() : QString();
}

QString userName()
{
    passwd entry;
    passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(::getuid());
}

} // namespace

machineFolderClaim::~machineFolderClaim()
{
    drop();
}

machineFolderClaim::outcome machineFolderClaim::take(const QString &machineFolder)
{
    drop();
    holderText.clear();
    const QByteArray path = QFile::encodeName(QDir(machineFolder).filePath(fileName));
    // A link in the file's place is not followed out of the watch folder.
    descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EACCES) {
        // A file made by another user that this one may only read: held or not, it cannot be taken.
        const int reader = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (reader < 0)
            return failed;
        struct flock lock;
        const bool busy = lockFile(reader, F_RDLCK, true, lock) && lock.l_type != F_UNLCK;
        if (busy)
            holderText = holderOf(reader);
        ::close(reader);
        return busy ? held : failed;
    }
    if (descriptor < 0)
        return failed;
    // Another user of the machine (or of the share) must be able to lock the same file.
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && status.st_uid == ::getuid() && (status.st_mode & 0666) != 0666)
        ::fchmod(descriptor, 0666);
    struct flock lock;
    if (!lockFile(descriptor, F_WRLCK, false, lock)) {
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) {
            ::close(descriptor);
            descriptor = -1;
            return unlockable;
        }
        const bool busy = errno == EACCES || errno == EAGAIN;
        if (busy)
            holderText = holderOf(descriptor);
        ::close(descriptor);
        descriptor = -1;
        return busy ? held : failed;
    }
    const QByteArray me = (QSysInfo::machineHostName() + QStringLiteral(" / ") + userName() +
                           QStringLiteral(" / ") + QString::number(::getpid()))
                              .toUtf8();
    // When this fails only the other server's log entry goes without the holder.
    const bool written = ::ftruncate(descriptor, 0) == 0 &&
                         ::pwrite(descriptor, me.constData(), size_t(me.size()), 0) == ssize_t(me.size());
    Q_UNUSED(written);
    return taken;
}

void machineFolderClaim::drop()
{
    if (descriptor < 0)
        return;
    // Closing the file drops its lock.
    ::close(descriptor);
    descriptor = -1;
}
