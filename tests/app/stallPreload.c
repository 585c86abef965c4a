/* A library the tests preload into the server (LD_PRELOAD) so that a kill
 * lands inside one chosen step every time: the first rename whose source, or
 * the first open for writing whose path, matches a shell pattern (after the
 * number of such calls to let through) creates a marker file that holds the
 * process id and then waits, never returning, until the test kills the
 * process. Once the marker is there every call goes through, so a restart
 * with the same environment runs freely.
 *
 *   STALL_TEST_CALL     "rename", "open" (for writing), "read" (an open for
 *                       reading, which waits once the file is open, so that
 *                       the test acts while the server holds it) or "unlink"
 *   STALL_TEST_PATTERN  fnmatch(3) pattern of the whole path ('*' crosses '/')
 *   STALL_TEST_SKIP     how many matching calls go through first (none when unset)
 *   STALL_TEST_MARKER   the marker file
 *   STALL_TEST_RELEASE  when set, the stalled call waits only until this file
 *                       exists, then goes on: the test acts while the server waits
 *   STALL_TEST_FAIL     an errno number: the chosen call fails with it at once
 *                       instead of waiting (once, as the marker tells)
 *   STALL_TEST_NODATE   a pattern of paths whose modification time cannot be set:
 *                       utimensat(2) and utimes(2) on them do nothing, as on a
 *                       share that keeps no date a program sets
 *   STALL_TEST_COUNT    a pattern of paths whose reads are counted: every byte
 *                       read through a descriptor opened for reading on such a
 *                       path (read, pread, readv, sendfile, copy_file_range)
 *                       and every such open
 *   STALL_TEST_COUNT_FILE  where the count is kept, "opens bytes", rewritten
 *                       as it grows
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

/* Whether this call is the chosen one: its kind and path match, the calls to
 * let through have gone, and the marker (holding the process id) was made
 * just now. */
static int chosen(const char *kind, const char *path)
{
    const char *call = getenv("STALL_TEST_CALL");
    const char *pattern = getenv("STALL_TEST_PATTERN");
    const char *marker = getenv("STALL_TEST_MARKER");
    if (!call || !pattern || !marker || !path || strcmp(call, kind) != 0 || fnmatch(pattern, path, 0) != 0)
        return 0;
    static long passed = 0;
    const char *skip = getenv("STALL_TEST_SKIP");
    if (skip && passed < atol(skip)) {
        ++passed;
        return 0;
    }
    /* System calls of their own, so that the marker is not itself intercepted. */
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, marker, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0; /* already chosen once */
    char text[32];
    const int length = snprintf(text, sizeof text, "%d\n", (int)getpid());
    syscall(SYS_write, fd, text, (size_t)length);
    syscall(SYS_close, fd);
    return 1;
}

/* The errno the chosen call fails with, or 0 when it waits. */
static int failure(void)
{
    const char *code = getenv("STALL_TEST_FAIL");
    return code ? atoi(code) : 0;
}

static void hold(void)
{
    const char *release = getenv("STALL_TEST_RELEASE");
    if (!release)
        for (;;)
            pause();
    while (syscall(SYS_faccessat, AT_FDCWD, release, F_OK, 0) != 0)
        usleep(10000);
}

static void stall_if_chosen(const char *kind, const char *path)
{
    if (chosen(kind, path))
        hold();
}

/* Descriptors open for reading on a counted path. */
#define TRACKED 65536
static unsigned char tracked[TRACKED];
static long long counted_opens, counted_bytes;

static void report(void)
{
    const char *file = getenv("STALL_TEST_COUNT_FILE");
    if (!file)
        return;
    static int out = -1;
    if (out < 0)
        out = (int)syscall(SYS_openat, AT_FDCWD, file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    char text[64];
    const int length = snprintf(text, sizeof text, "%20lld %20lld\n", __atomic_load_n(&counted_opens, __ATOMIC_SEQ_CST),
                                __atomic_load_n(&counted_bytes, __ATOMIC_SEQ_CST));
    syscall(SYS_pwrite64, out, text, (size_t)length, (off_t)0);
}

static void opened(int fd, const char *path, int flags)
{
    if (fd < 0 || fd >= TRACKED)
        return;
    const char *pattern = getenv("STALL_TEST_COUNT");
    tracked[fd] = pattern && path && !(flags & (O_WRONLY | O_RDWR)) && fnmatch(pattern, path, 0) == 0;
    if (tracked[fd]) {
        __atomic_add_fetch(&counted_opens, 1, __ATOMIC_SEQ_CST);
        report();
    }
}

static void counted(int fd, long long bytes)
{
    if (fd >= 0 && fd < TRACKED && tracked[fd] && bytes > 0) {
        __atomic_add_fetch(&counted_bytes, bytes, __ATOMIC_SEQ_CST);
        report();
    }
}

static int date_kept(const char *path)
{
    const char *pattern = getenv("STALL_TEST_NODATE");
    return !pattern || !path || fnmatch(pattern, path, 0) != 0;
}

static int writes(int flags)
{
    return (flags & (O_WRONLY | O_RDWR)) != 0;
}

/* The next definition of the call, looked up once. */
#define NEXT(name, type)                                                                                             \
    ({                                                                                                               \
        static void *next;                                                                                           \
        if (!next)                                                                                                   \
            next = dlsym(RTLD_NEXT, name);                                                                           \
        (type)next;                                                                                                  \
    })

int rename(const char *from, const char *to)
{
    stall_if_chosen("rename", from);
    return NEXT("rename", int (*)(const char *, const char *))(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    stall_if_chosen("rename", from);
    return NEXT("renameat", int (*)(int, const char *, int, const char *))(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    stall_if_chosen("rename", from);
    return NEXT("renameat2", int (*)(int, const char *, int, const char *, unsigned int))(fromDir, from, toDir, to,
                                                                                         flags);
}

/* The mode is there only when the file may be created. */
#define MODE_ARGUMENT(flags, mode)                                                                                   \
    mode_t mode = 0;                                                                                                 \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                           \
        va_list rest;                                                                                                \
        va_start(rest, flags);                                                                                       \
        mode = (mode_t)va_arg(rest, int);                                                                            \
        va_end(rest);                                                                                                \
    }

/* An open for writing waits before it is made; one for reading waits once
 * the file is open, or fails instead. */
#define OPEN_CHOSEN(real)                                                                                            \
    if (writes(flags)) {                                                                                             \
        stall_if_chosen("open", path);                                                                               \
        return real;                                                                                                 \
    }                                                                                                                \
    const int reading = chosen("read", path);                                                                        \
    if (reading && failure()) {                                                                                      \
        errno = failure();                                                                                           \
        return -1;                                                                                                   \
    }                                                                                                                \
    const int fd = real;                                                                                             \
    opened(fd, path, flags);                                                                                         \
    if (reading)                                                                                                     \
        hold();                                                                                                      \
    return fd;

int open(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CHOSEN(NEXT("open", int (*)(const char *, int, ...))(path, flags, mode))
}

int open64(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CHOSEN(NEXT("open64", int (*)(const char *, int, ...))(path, flags, mode))
}

int openat(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CHOSEN(NEXT("openat", int (*)(int, const char *, int, ...))(dir, path, flags, mode))
}

int openat64(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CHOSEN(NEXT("openat64", int (*)(int, const char *, int, ...))(dir, path, flags, mode))
}

int unlink(const char *path)
{
    stall_if_chosen("unlink", path);
    return NEXT("unlink", int (*)(const char *))(path);
}

int unlinkat(int dir, const char *path, int flags)
{
    stall_if_chosen("unlink", path);
    return NEXT("unlinkat", int (*)(int, const char *, int))(dir, path, flags);
}

/* glibc's remove() calls its own unlink, which is not interposed. */
int remove(const char *path)
{
    stall_if_chosen("unlink", path);
    return NEXT("remove", int (*)(const char *))(path);
}

int utimensat(int dir, const char *path, const struct timespec times[2], int flags)
{
    if (!date_kept(path))
        return 0;
    return NEXT("utimensat", int (*)(int, const char *, const struct timespec *, int))(dir, path, times, flags);
}

int utimes(const char *path, const struct timeval times[2])
{
    if (!date_kept(path))
        return 0;
    return NEXT("utimes", int (*)(const char *, const struct timeval *))(path, times);
}

int close(int fd)
{
    if (fd >= 0 && fd < TRACKED)
        tracked[fd] = 0;
    return NEXT("close", int (*)(int))(fd);
}

ssize_t read(int fd, void *into, size_t size)
{
    const ssize_t got = NEXT("read", ssize_t (*)(int, void *, size_t))(fd, into, size);
    counted(fd, got);
    return got;
}

ssize_t pread(int fd, void *into, size_t size, off_t offset)
{
    const ssize_t got = NEXT("pread", ssize_t (*)(int, void *, size_t, off_t))(fd, into, size, offset);
    counted(fd, got);
    return got;
}

ssize_t pread64(int fd, void *into, size_t size, off_t offset)
{
    const ssize_t got = NEXT("pread64", ssize_t (*)(int, void *, size_t, off_t))(fd, into, size, offset);
    counted(fd, got);
    return got;
}

ssize_t readv(int fd, const struct iovec *parts, int count)
{
    const ssize_t got = NEXT("readv", ssize_t (*)(int, const struct iovec *, int))(fd, parts, count);
    counted(fd, got);
    return got;
}

ssize_t preadv(int fd, const struct iovec *parts, int count, off_t offset)
{
    const ssize_t got = NEXT("preadv", ssize_t (*)(int, const struct iovec *, int, off_t))(fd, parts, count, offset);
    counted(fd, got);
    return got;
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    const ssize_t got = NEXT("sendfile", ssize_t (*)(int, int, off_t *, size_t))(out, in, offset, count);
    counted(in, got);
    return got;
}

ssize_t sendfile64(int out, int in, off_t *offset, size_t count)
{
    const ssize_t got = NEXT("sendfile64", ssize_t (*)(int, int, off_t *, size_t))(out, in, offset, count);
    counted(in, got);
    return got;
}

ssize_t copy_file_range(int in, off_t *inOffset, int out, off_t *outOffset, size_t count, unsigned int flags)
{
    const ssize_t got = NEXT("copy_file_range", ssize_t (*)(int, off_t *, int, off_t *, size_t, unsigned int))(
        in, inOffset, out, outOffset, count, flags);
    counted(in, got);
    return got;
}
