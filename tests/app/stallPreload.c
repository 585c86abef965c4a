/* A library the tests preload into the server (LD_PRELOAD) so that a kill
 * lands inside one chosen step every time: the first rename whose source, or
 * the first open for writing whose path, matches a shell pattern (after the
 * number of such calls to let through) creates a marker file that holds the
 * process id and then waits, never returning, until the test kills the
 * process. Once the marker is there every call goes through, so a restart
 * with the same environment runs freely.
 *
 *   STALL_TEST_CALL     "rename", "open" or "unlink"
 *   STALL_TEST_PATTERN  fnmatch(3) pattern of the whole path ('*' crosses '/')
 *   STALL_TEST_SKIP     how many matching calls go through first (none when unset)
 *   STALL_TEST_MARKER   the marker file
 *   STALL_TEST_RELEASE  when set, the stalled call waits only until this file
 *                       exists, then goes on: the test acts while the server waits
 *   STALL_TEST_NODATE   a pattern of paths whose modification time cannot be set:
 *                       utimensat(2) and utimes(2) on them do nothing, as on a
 *                       share that keeps no date a program sets
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static void stall_if_chosen(const char *kind, const char *path)
{
    const char *call = getenv("STALL_TEST_CALL");
    const char *pattern = getenv("STALL_TEST_PATTERN");
    const char *marker = getenv("STALL_TEST_MARKER");
    if (!call || !pattern || !marker || !path || strcmp(call, kind) != 0 || fnmatch(pattern, path, 0) != 0)
        return;
    static long passed = 0;
    const char *skip = getenv("STALL_TEST_SKIP");
    if (skip && passed < atol(skip)) {
        ++passed;
        return;
    }
    /* System calls of their own, so that the marker is not itself intercepted. */
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, marker, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return; /* already stalled once */
    char text[32];
    const int length = snprintf(text, sizeof text, "%d\n", (int)getpid());
    syscall(SYS_write, fd, text, (size_t)length);
    syscall(SYS_close, fd);
    const char *release = getenv("STALL_TEST_RELEASE");
    if (!release)
        for (;;)
            pause();
    while (syscall(SYS_faccessat, AT_FDCWD, release, F_OK, 0) != 0)
        usleep(10000);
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

#define NEXT(name, type) ((type)dlsym(RTLD_NEXT, name))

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

int open(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    if (writes(flags))
        stall_if_chosen("open", path);
    return NEXT("open", int (*)(const char *, int, ...))(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    if (writes(flags))
        stall_if_chosen("open", path);
    return NEXT("open64", int (*)(const char *, int, ...))(path, flags, mode);
}

int openat(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    if (writes(flags))
        stall_if_chosen("open", path);
    return NEXT("openat", int (*)(int, const char *, int, ...))(dir, path, flags, mode);
}

int openat64(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    if (writes(flags))
        stall_if_chosen("open", path);
    return NEXT("openat64", int (*)(int, const char *, int, ...))(dir, path, flags, mode);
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
