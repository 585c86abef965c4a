#include "automation/machineFolderClaim.h"

#include "shared/runningProgram.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// The lock covers one byte far past the text, so that a share which enforces
// byte-range locks still lets the other server read who holds the folder.
constexpr off_t lockedByte = off_t(1) << 30;
// FUSE passes no locks on to the share behind it (sshfs keeps them on the client).
constexpr long fuseMagic = 0x65735546;
// How long a new holder waits before it reads its claim back where the lock
// cannot be trusted: another server that found the folder free at the same
// moment has written its own by then, and the last writer holds the folder.
constexpr double settleSeconds = 0.5;

// The number of the claim text this process wrote last, of any folder: each
// take and each renewal writes the next, so that no two texts a live server
// writes read alike. A reader that sees only the first text of each take (both
// servers idle, their passes in one phase) still sees a live claim change;
// only a claim left by a crash stands still.
std::atomic<uint64_t> lastWritten{0};

uint64_t nextNumber()
{
    return ++lastWritten;
}

const QByteArray heldMark = "held";
const QByteArray freeMark = "free";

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

QByteArray textOf(int descriptor)
{
    char text[1024];
    const ssize_t length = ::pread(descriptor, text, sizeof text, 0);
    return length > 0 ? QByteArray(text, qsizetype(length)) : QByteArray();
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

// This boot of this machine: another machine, or this one before a restart,
// has another.
const QByteArray &bootId()
{
    static const QByteArray id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }();
    return id;
}

// This machine across its boots, as /etc/machine-id names it; empty when it has none.
const QByteArray &machineId()
{
    static const QByteArray id = [] {
        QByteArray kept;
        for (const char c : QSysInfo::machineUniqueId())
            if (std::isalnum(static_cast<unsigned char>(c)))
                kept += c;
        return kept;
    }();
    return id;
}

// "host / user": who this server is, but for its process.
const QByteArray &ownHostAndUser()
{
    static const QByteArray text = (QSysInfo::machineHostName() + QStringLiteral(" / ") + userName()).toUtf8();
    return text;
}

const QByteArray &ownHolder()
{
    static const QByteArray text = ownHostAndUser() + " / " + QByteArray::number(qint64(::getpid()));
    return text;
}

// The claim's text: the holder as shown to others, this boot, the counter,
// whether it is held, and this machine. Servers that read only the first four
// lines still read it. Its length stays the same while one holder renews it,
// so that a reader never meets it cut short.
QByteArray claimText(uint64_t counter, bool holding)
{
    return ownHolder() + '\n' + bootId() + '\n' + QByteArray::number(counter).rightJustified(12, '0') + '\n' +
           (holding ? heldMark : freeMark) + '\n' + machineId() + '\n';
}

struct claimLines {
    QByteArray holder, boot, state;
    QByteArray hostAndUser;   // the holder but for its process
    QByteArray machine;       // empty in the claim of an earlier version of the server
    int64_t pid = 0;
};

bool parseClaim(const QByteArray &text, claimLines &lines)
{
    const QList<QByteArray> parts = text.split('\n');
    if (parts.size() < 4)
        return false;
    lines.holder = parts[0];
    lines.boot = parts[1];
    lines.state = parts[3];
    // A line that ends the text is the empty rest after its last line break.
    lines.machine = parts.size() > 5 ? parts[4].trimmed() : QByteArray();
    const qsizetype cut = lines.holder.lastIndexOf(" / ");
    bool number = false;
    lines.pid = cut < 0 ? 0 : lines.holder.mid(cut + 3).toLongLong(&number);
    lines.hostAndUser = cut < 0 ? QByteArray() : lines.holder.left(cut);
    return number && (lines.state == heldMark || lines.state == freeMark);
}

bool locksSharedOn(int descriptor)
{
    struct statfs system;
    return !(::fstatfs(descriptor, &system) == 0 && long(system.f_type) == fuseMagic);
}

// Who holds the folder, as the claim's first line names it.
QString holderLine(const QByteArray &text)
{
    return QString::fromUtf8(text.split('\n').value(0)).trimmed();
}

bool writeAt(int descriptor, const QByteArray &text)
{
    return ::pwrite(descriptor, text.constData(), size_t(text.size()), 0) == ssize_t(text.size());
}

} // namespace

machineFolderClaim::sightings::sightings()
    : now([] {
          return int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
      }),
      wait([](double seconds) {
          std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      }),
      locksShared(locksSharedOn)
{
}

machineFolderClaim::~machineFolderClaim()
{
    drop();
}

machineFolderClaim::outcome machineFolderClaim::fail(problem reason, int error)
{
    failure = reason;
    errorText = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
    return letGo(failed);
}

machineFolderClaim::outcome machineFolderClaim::letGo(outcome result)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    return result;
}

machineFolderClaim::lease machineFolderClaim::leaseOf(const QByteArray &text, sightings &seen)
{
    claimLines lines;
    // An empty file, or one of an earlier version of the server, is the lock's alone.
    if (!parseClaim(text, lines) || lines.state == freeMark)
        return lease::free;
    const bool thisMachine = lines.boot == bootId() && !bootId().isEmpty();
    if (thisMachine && lines.pid == ::getpid())
        return lease::free;
    // A holder of this machine that was killed (or whose number went to
    // another program) need not be waited for.
    if (thisMachine && !runsThisProgram(lines.pid))
        return lease::free;
    // This host's server of this user in another boot: this machine's before
    // a restart, or a clone's. A claim without the machine may be another
    // machine's of the same name.
    const bool ownOtherBoot = !thisMachine && !bootId().isEmpty() && !machineId().isEmpty() &&
                              lines.machine == machineId() && lines.hostAndUser == ownHostAndUser();
    holderText = QString::fromUtf8(lines.holder).trimmed();
    const int64_t now = seen.now();
    auto found = seen.seen.find(claimPath);
    if (found == seen.seen.end()) {
        seen.seen.insert(claimPath, {text, now});
        return ownOtherBoot ? lease::settling : lease::held;
    }
    if (found->text != text) {
        *found = {text, now, true};
        return lease::held;
    }
    const int64_t still = now - found->since;
    if (ownOtherBoot && !found->changed)
        return still < int64_t(earlierBootSeconds) * 1000 ? lease::settling : lease::free;
    return still < int64_t(leaseSeconds) * 1000 ? lease::held : lease::free;
}

machineFolderClaim::outcome machineFolderClaim::take(const QString &machineFolder)
{
    sightings firstLook;
    return take(machineFolder, firstLook);
}

machineFolderClaim::outcome machineFolderClaim::take(const QString &machineFolder, sightings &seen)
{
    drop();
    holderText.clear();
    failure = none;
    errorText.clear();
    claimPath = QDir::toNativeSeparators(QDir(machineFolder).filePath(fileName));
    const QByteArray path = QFile::encodeName(claimPath);
    // A link in the file's place is not followed out of the watch folder; a
    // FIFO in its place does not stop the pass.
    descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor < 0) {
        const int error = errno;
        struct stat status;
        const bool there = ::lstat(path.constData(), &status) == 0;
        if (there && S_ISLNK(status.st_mode))
            return fail(isLink);
        if (there && S_ISDIR(status.st_mode))
            return fail(isFolder);
        if (error != EACCES)
            return fail(other, error);
        // A file made by another user that this one may only read: held or not, it cannot be taken.
        const int reader = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (reader < 0)
            return fail(readOnly);
        struct flock lock;
        const bool locked = lockFile(reader, F_RDLCK, true, lock) && lock.l_type != F_UNLCK;
        const QByteArray text = textOf(reader);
        ::close(reader);
        const lease found = leaseOf(text, seen);
        if (locked && holderText.isEmpty())
            holderText = holderLine(text);
        if (locked || found == lease::held)
            return held;
        return found == lease::settling ? settling : fail(readOnly);
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return fail(other, errno);
    if (!S_ISREG(status.st_mode))
        return fail(notAFile);
    // Another user of the machine (or of the share) must be able to lock the same file.
    if (status.st_uid == ::getuid() && (status.st_mode & 0666) != 0666)
        ::fchmod(descriptor, 0666);
    struct flock lock;
    bool lockless = false;
    if (!lockFile(descriptor, F_WRLCK, false, lock)) {
        const int error = errno;
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS) {
            lockless = true;
        } else if (error == EACCES || error == EAGAIN) {
            holderText = holderLine(textOf(descriptor));
            return letGo(held);
        } else {
            return fail(other, error);
        }
    }
    // The lock is this server's; the lease may still be another's.
    switch (leaseOf(textOf(descriptor), seen)) {
    case lease::free:
        break;
    case lease::held:
        return letGo(held);
    case lease::settling:
        return letGo(settling);
    }
    seen.seen.remove(claimPath);
    counter = nextNumber();
    written = claimText(counter, true);
    // Written before it is cut to length, so that the file is never empty.
    const bool wrote = writeAt(descriptor, written) && ::ftruncate(descriptor, off_t(written.size())) == 0;
    const bool lockTrusted = !lockless && seen.locksShared(descriptor);
    if (wrote && !lockTrusted) {
        seen.wait(settleSeconds);
        const QByteArray now = textOf(descriptor);
        if (now != written) {
            // Another server wrote after this one: the folder is its.
            leaseOf(now, seen);
            claimLines lines;
            holderText = parseClaim(now, lines) ? QString::fromUtf8(lines.holder).trimmed() : QString();
            return letGo(held);
        }
    }
    stopRenewing = false;
    renewer = std::thread([this] { renewWhileHeld(); });
    return lockless ? unlockable : taken;
}

bool machineFolderClaim::writeState(bool holding)
{
    written = claimText(counter, holding);
    return writeAt(descriptor, written);
}

void machineFolderClaim::renewWhileHeld()
{
    std::unique_lock<std::mutex> waiting(renewing);
    while (!renewWake.wait_for(waiting, std::chrono::seconds(renewSeconds), [this] { return stopRenewing; })) {
        counter = nextNumber();
        // A renewal that fails is tried again at the next; the lease lasts ten of them.
        writeState(true);
    }
}

void machineFolderClaim::drop()
{
    if (descriptor < 0)
        return;
    if (renewer.joinable()) {
        {
            std::lock_guard<std::mutex> stopping(renewing);
            stopRenewing = true;
        }
        renewWake.notify_all();
        renewer.join();
    }
    // Marked free, so that another server need not wait the lease out; a claim
    // that another server has written over since is its, and left as it is.
    if (textOf(descriptor) == written)
        writeState(false);
    // Closing the file drops its lock.
    ::close(descriptor);
    descriptor = -1;
}
