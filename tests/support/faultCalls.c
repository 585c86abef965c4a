/* The counting and failing behind faultCalls.h. The library defines the libc
 * calls below, so that, linked into a program or preloaded into it, its
 * definitions come before libc's: each looks whether the plan counts the call,
 * then goes on to the next definition (dlsym(RTLD_NEXT)). glibc's calls from
 * inside itself (fopen, opendir, realpath, fread, ...) never pass through
 * here. The library's own file work is raw system calls, so that it is never
 * counted and never re-enters itself.
 */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include "faultCalls.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

/* The fortified entry points that glibc's headers call in place of open and
 * read; glibc declares them only for fortified builds. */
int __open_2(const char *path, int flags);
int __open64_2(const char *path, int flags);
int __openat_2(int dir, const char *path, int flags);
int __openat64_2(int dir, const char *path, int flags);
ssize_t __read_chk(int fd, void *into, size_t size, size_t room);
ssize_t __pread_chk(int fd, void *into, size_t size, off_t offset, size_t room);
ssize_t __pread64_chk(int fd, void *into, size_t size, off64_t offset, size_t room);

/* A rule's index is also its bit in the `unsigned long long` sets that countPath fills and struct
   tracked keeps, so this cannot go above 64 without widening those sets. */
#define RULES 64
/* Limits the trace lines kept for one rule. The rule's count goes on past it, so a count of 5000
   comes with a trace of 4096 lines. */
#define TRACE_LINES 4096
/* Room for a folder's path, a slash and a relative path. wholePath gives back the bare relative
   path when the joined one would not fit. */
#define WHOLE (2 * PATH_MAX)

/* UNREAD lasts until the first call that needs the plan, or the first fault_calls_plan. After that
   the state is ON while there is at least one rule, otherwise OFF. */
enum { UNREAD, OFF, ON };

/* A growing buffer, valid and empty when zeroed. `length` leaves out the terminating zero that
   append keeps behind the bytes; `size` is what is allocated. */
struct text {
    char *bytes;
    size_t length, size;
};

/* The `patterns` array is the rule's own allocation, but the strings in it point into planText, so
   both must go together, as they do in forgetPlan. */
struct failRule {
    /* Counted from 1. With 0 the rule only counts and traces, and fails nothing. */
    long at;
    int onward;   /* AT written "N+": every call from the N-th on fails, as a disk gone bad does */
    int error;
    const char **patterns;
    int patternCount;
    long count;
    /* Set at the first failure and kept at 1 until the next plan, however many calls an onward
       rule fails. */
    int fired;
    long lines;
    struct text trace;
};

enum { RENAME, OVERWRITE };

/* The strings point into planText and are not freed one by one. */
struct writeRule {
    const char *pattern;
    int action;
    const char *from, *to;
    int done;
};

/* A descriptor opened for reading on a path that at least one fail rule matched. `rules` has bit i
   set for fails[i]; `path` is the entry's own copy, freed when the entry goes. */
struct tracked {
    int fd;
    unsigned long long rules;
    char *path;
};

/* Traces handed out, kept until the next plan so that their pointers stay good. */
struct handedOut {
    struct handedOut *next;
    char text[];
};

/* Guards the rules, their counts and traces, the tracked list, the handed-out traces and the
   report. `state`, `paused` and `trackedCount` are also read without it, hence their atomic loads
   and stores. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int state = UNREAD;
static int paused;
/* The process the plan belongs to. A forked child inherits all this memory but has another number,
   which is how planned() tells them apart. */
static pid_t owner;
/* One copy of the plan, cut into fields in place; the rules of both kinds point into it. */
static char *planText;
static struct failRule fails[RULES];
static int failCount;
static struct writeRule writeRules[RULES];
static int writeCount;
static struct tracked *trackedList;
static int trackedCount, trackedSize;
static struct handedOut *handedOutList;
/* Empty means that no report is written. */
static char reportPath[PATH_MAX];
static struct text report;

/* The next definition of the call, looked up once. */
#define NEXT(name, type)                                                                                             \
    ({                                                                                                               \
        static void *next;                                                                                           \
        void *found = __atomic_load_n(&next, __ATOMIC_RELAXED);                                                      \
        if (!found) {                                                                                                \
            found = dlsym(RTLD_NEXT, name);                                                                          \
            __atomic_store_n(&next, found, __ATOMIC_RELAXED);                                                        \
        }                                                                                                            \
        (type)found;                                                                                                 \
    })

/* Writes to standard error through the raw system call. A message longer than the buffer is cut:
   vsnprintf returns the length it wanted, so that is brought down to the 511 characters really
   there. */
static void note(const char *format, ...)
{
    char line[512];
    va_list rest;
    va_start(rest, format);
    int length = vsnprintf(line, sizeof line, format, rest);
    va_end(rest);
    if (length < 0)
        return;
    if ((size_t)length >= sizeof line)
        length = sizeof line - 1;
    syscall(SYS_write, 2, line, (size_t)length);
}

/* Doubles the size until the bytes and a terminating zero fit: at length 4000 and size 4096, 200
   more bytes need 4201, so the size becomes 8192. When memory runs out the new bytes are dropped
   and the text stays as it was. */
static void append(struct text *text, const char *bytes, size_t length)
{
    if (text->length + length + 1 > text->size) {
        size_t size = text->size ? text->size : 4096;
        while (text->length + length + 1 > size)
            size *= 2;
        char *grown = realloc(text->bytes, size);
        if (!grown)
            return;
        text->bytes = grown;
        text->size = size;
    }
    memcpy(text->bytes + text->length, bytes, length);
    text->length += length;
    text->bytes[text->length] = '\0';
}

/* Formats on the stack first. The line has room for a path of full WHOLE length plus the number
   and kind in front of it; anything longer is cut. */
static void appendf(struct text *text, const char *format, ...)
{
    char line[WHOLE + 64];
    va_list rest;
    va_start(rest, format);
    const int length = vsnprintf(line, sizeof line, format, rest);
    va_end(rest);
    if (length > 0)
        append(text, line, (size_t)length < sizeof line ? (size_t)length : sizeof line - 1);
}

/* O_CLOEXEC keeps the library's own descriptors from leaking into a program started by another
   thread meanwhile. */
static int openRaw(const char *path, int flags, mode_t mode)
{
    return (int)syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC, mode);
}

/* Some architectures have no renameat system call; renameat2 with flags 0 does the same. */
static int renameRaw(const char *from, const char *to)
{
#ifdef SYS_renameat
    return (int)syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to);
#else
    return (int)syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0);
#endif
}

/* Goes on after a short write until all bytes are out. A write of 0 bytes counts as a failure,
   since retrying it could loop forever. */
static int writeAll(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        const long wrote = syscall(SYS_write, fd, bytes, length);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return -1;
        bytes += wrote;
        length -= (size_t)wrote;
    }
    return 0;
}

/* Written under a temporary name and renamed over the report, so that a test
 * reading it while the program runs never sees half of it. Holds the lock. */
static void writeReport(void)
{
    if (!reportPath[0])
        return;
    /* The report is one "COUNT FIRED" line per fail rule, an empty line, then each rule's trace
       under its heading. One rule after two looks, the second failed, gives "2 1", an empty line,
       "rule 0:", "1 look /a" and "2 look /a". The buffer's memory is reused from one report to the
       next. */
    report.length = 0;
    append(&report, "", 0);
    for (int i = 0; i < failCount; ++i)
        appendf(&report, "%ld %d\n", fails[i].count, fails[i].fired);
    append(&report, "\n", 1);
    for (int i = 0; i < failCount; ++i) {
        appendf(&report, "rule %d:\n", i);
        if (fails[i].trace.length)
            append(&report, fails[i].trace.bytes, fails[i].trace.length);
    }
    char temporary[PATH_MAX + 16];
    /* The temporary file sits next to the report, so the rename stays within one file system and
       replaces the old report in one step. */
    snprintf(temporary, sizeof temporary, "%s.part", reportPath);
    const int fd = openRaw(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const int written = report.bytes ? writeAll(fd, report.bytes, report.length) : 0;
    syscall(SYS_close, fd);
    /* A report that was not written in full is left under its temporary name, and the previous one
       stays in place. */
    if (written == 0)
        renameRaw(temporary, reportPath);
}

/* Drops the rules and everything that refers to them; the caller holds the lock. The tracked
   entries must go too, because their bits are indexes into the old rules. The array behind
   trackedList is kept for reuse, and trace pointers given out earlier end here. */
static void forgetPlan(void)
{
    for (int i = 0; i < failCount; ++i) {
        free(fails[i].patterns);
        free(fails[i].trace.bytes);
    }
    memset(fails, 0, sizeof fails);
    failCount = 0;
    memset(writeRules, 0, sizeof writeRules);
    writeCount = 0;
    free(planText);
    planText = NULL;
    for (int i = 0; i < trackedCount; ++i)
        free(trackedList[i].path);
    /* Stored atomically because close and countDescriptor look at the count before they take the
       lock. */
    __atomic_store_n(&trackedCount, 0, __ATOMIC_RELAXED);
    while (handedOutList) {
        struct handedOut *next = handedOutList->next;
        free(handedOutList);
        handedOutList = next;
    }
}

/* A whole decimal number of at least `least`, or -1. */
static long number(const char *field, long least)
{
    char *end;
    errno = 0;
    const long value = strtol(field, &end, 10);
    /* `end == field` refuses an empty field and `*end` refuses trailing characters, as in "12x".
       Callers pass a least value of 0 or 1, so -1 cannot be mistaken for a result. */
    if (errno || end == field || *end || value < least)
        return -1;
    return value;
}

/* Cuts the line at its tabs in place and adds the rule it describes. A line that is refused leaves
   a note and takes no rule number, so rule numbers follow the accepted fail lines, not the plan's
   line numbers. */
static void parseLine(char *line, int lineNumber)
{
    int fieldCount = 1;
    for (const char *c = line; *c; ++c)
        fieldCount += *c == '\t';
    const char *fields[fieldCount];
    fields[0] = line;
    for (int i = 1; i < fieldCount; ++i) {
        /* There is one field more than there are tabs, so this search finds a tab for each i. Two
           tabs in a row give an empty field. */
        char *tab = strchr(fields[i - 1], '\t');
        *tab = '\0';
        fields[i] = tab + 1;
    }
    if (strcmp(fields[0], "fail") == 0) {
        /* A plus sign means "onward" only as the last character after something else: "3+" does,
           while a lone "+" does not and is then refused as a number. */
        char *plus = fieldCount >= 4 ? strchr(fields[1], '+') : NULL;
        const int onward = plus && plus[1] == '\0' && plus != fields[1];
        if (onward)
            *plus = '\0';
        /* "0" is accepted, for a rule that only counts, but "0+" is refused. The error must be at
           least 1, since 0 stands for "no failure" in every function that returns an errno here. */
        const long at = fieldCount >= 4 ? number(fields[1], onward ? 1 : 0) : -1;
        const long error = fieldCount >= 4 ? number(fields[2], 1) : -1;
        if (at < 0 || error < 0) {
            note("fault calls: plan line %d skipped: wants fail, AT (0 or more), ERRNO (a number) and patterns\n",
                 lineNumber);
            return;
        }
        if (failCount == RULES) {
            note("fault calls: plan line %d skipped: at most %d fail rules\n", lineNumber, RULES);
            return;
        }
        struct failRule *rule = &fails[failCount];
        /* At least four fields were checked above, so there is room for at least one pattern. */
        rule->patterns = malloc(sizeof(char *) * (size_t)(fieldCount - 3));
        if (!rule->patterns)
            return;
        /* Empty patterns are left out. A rule with nothing but empty ones matches no path but
           still takes up its number. */
        for (int i = 3; i < fieldCount; ++i)
            if (fields[i][0])
                rule->patterns[rule->patternCount++] = fields[i];
        rule->at = at;
        rule->onward = onward;
        rule->error = (int)error;
        /* Raised last, so that a rule whose pattern array could not be allocated is not counted
           in. */
        ++failCount;
    } else if (strcmp(fields[0], "when-writing") == 0) {
        /* -1 covers both too few fields and an unknown action. Fields after the fifth are ignored. */
        const int action = fieldCount < 5                        ? -1
                           : strcmp(fields[2], "rename") == 0    ? RENAME
                           : strcmp(fields[2], "overwrite") == 0 ? OVERWRITE
                                                                 : -1;
        if (action < 0) {
            note("fault calls: plan line %d skipped: wants when-writing, a pattern, rename or overwrite, FROM and TO\n",
                 lineNumber);
            return;
        }
        if (writeCount == RULES) {
            note("fault calls: plan line %d skipped: at most %d when-writing rules\n", lineNumber, RULES);
            return;
        }
        writeRules[writeCount++] = (struct writeRule){fields[1], action, fields[3], fields[4], 0};
    } else {
        note("fault calls: plan line %d skipped: neither fail nor when-writing\n", lineNumber);
    }
}

/* Holds the lock. */
static void parsePlan(const char *plan)
{
    /* Comes before the check for an empty plan, so that NULL or "" clears the rules in force. */
    forgetPlan();
    if (!plan || !plan[0])
        return;
    /* The copy is needed because parsing writes zeros into the text and the rules keep pointers
       into it, while the caller may free its own; readEnvironment does so at once. */
    planText = strdup(plan);
    if (!planText)
        return;
    int lineNumber = 0;
    for (char *line = planText; line;) {
        char *end = strchr(line, '\n');
        if (end)
            *end = '\0';
        /* Empty lines and comments are counted too, so the numbers in the notes are those of the
           plan file. */
        ++lineNumber;
        const size_t length = strlen(line);
        /* Takes off the carriage return of a CRLF line end, which would otherwise become part of
           the last field. */
        if (length && line[length - 1] == '\r')
            line[length - 1] = '\0';
        if (line[0] && line[0] != '#')
            parseLine(line, lineNumber);
        line = end ? end + 1 : NULL;
    }
}

/* The plan file's text, or NULL. */
static char *readFile(const char *path)
{
    /* The caller frees the result. An empty file also gives NULL, as nothing is ever appended;
       parsePlan takes that as no plan. */
    const int fd = openRaw(path, O_RDONLY, 0);
    if (fd < 0) {
        note("fault calls: cannot read the plan %s (errno %d)\n", path, errno);
        return NULL;
    }
    struct text text = {0};
    char chunk[4096];
    for (;;) {
        const long got = syscall(SYS_read, fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        append(&text, chunk, (size_t)got);
    }
    syscall(SYS_close, fd);
    return text.bytes;
}

static int rulesPlanned(void)
{
    return failCount || writeCount;
}

/* Holds the lock. */
static void readEnvironment(void)
{
    /* Makes this run once. Two threads may both find the state UNREAD before they take the lock;
       the second stops here. */
    if (state != UNREAD)
        return;
    const char *reportName = getenv("FAULT_CALLS_REPORT");
    /* A name too long for the buffer leaves reportPath empty, so there is no report. */
    if (reportName && strlen(reportName) < sizeof reportPath)
        strcpy(reportPath, reportName);
    /* When a preloaded library reaches several programs, this limits the plan to one, named by the
       last part of the path it was started as. The others also drop the report path, so that they
       do not write over the named program's report. */
    const char *program = getenv("FAULT_CALLS_PROGRAM");
    const char *planName = getenv("FAULT_CALLS_PLAN");
    if (program && strcmp(program, program_invocation_short_name) != 0)
        reportPath[0] = '\0';
    else if (planName) {
        char *plan = readFile(planName);
        parsePlan(plan);
        free(plan);
    }
    owner = (pid_t)syscall(SYS_getpid);
    /* Puts out a report with zero counts before the first counted call, so that a reader finds one
       even when nothing ever matches. */
    if (rulesPlanned())
        writeReport();
    /* The release store pairs with the acquire load in planned(): a thread that sees ON also sees
       the rules and the owner written before it. */
    __atomic_store_n(&state, rulesPlanned() ? ON : OFF, __ATOMIC_RELEASE);
}

/* Whether this process has a plan: a copy forked from it has not, as it is
 * another process. */
static int planned(void)
{
    int now = __atomic_load_n(&state, __ATOMIC_ACQUIRE);
    /* Only the first calls take the lock; later ones pass with one atomic load. readEnvironment
       changes the state, so it is loaded again afterwards. */
    if (now == UNREAD) {
        pthread_mutex_lock(&lock);
        readEnvironment();
        pthread_mutex_unlock(&lock);
        now = __atomic_load_n(&state, __ATOMIC_ACQUIRE);
    }
    return now == ON && (pid_t)syscall(SYS_getpid) == owner;
}

/* Pausing stops the counting, the failures and the when-writing changes. opened() and close() ask
   planned() instead, because descriptor numbers must be followed during a pause as well; otherwise
   an entry could outlive its file. */
static int acting(void)
{
    return planned() && !__atomic_load_n(&paused, __ATOMIC_RELAXED);
}

/* The path a call names, joined to the folder it is relative to; NULL for no
 * path. */
static const char *wholePath(int dir, const char *path, char *whole)
{
    /* No path means nothing to match. The call then goes on uncounted and gets its own error from
       the next definition. */
    if (!path || !path[0])
        return NULL;
    /* The caller's own string comes back here, not `whole`; opening() depends on that difference
       to know whether it still has to copy. */
    if (path[0] == '/')
        return path;
    long length;
    if (dir == AT_FDCWD) {
        length = syscall(SYS_getcwd, whole, (size_t)PATH_MAX);
        if (length > 0)
            --length; /* the system call counts the terminating zero */
    } else {
        char link[64];
        /* The kernel shows an open folder's path as the target of this link. The target comes
           without a terminating zero, so only `length` tells where it ends. */
        snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
        length = syscall(SYS_readlinkat, AT_FDCWD, link, whole, (size_t)PATH_MAX - 1);
    }
    /* Without a folder, or when folder, slash, path and terminating zero would exceed WHOLE, the
       path is matched as the program wrote it. Joining does not resolve links or "..", so patterns
       see those as written. */
    if (length <= 0 || (size_t)length + 1 + strlen(path) >= WHOLE)
        return path;
    whole[length] = '/';
    strcpy(whole + length + 1, path);
    return whole;
}

static int matches(const struct failRule *rule, const char *path)
{
    for (int i = 0; i < rule->patternCount; ++i)
        if (fnmatch(rule->patterns[i], path, 0) == 0)
            return 1;
    return 0;
}

/* One counted call of a rule; the errno it fails with, or 0. Holds the lock. */
static int countIn(struct failRule *rule, const char *kind, const char *path)
{
    ++rule->count;
    /* Past the limit only the trace stops; the count above goes on, so failures still come at the
       right call. */
    if (rule->lines < TRACE_LINES) {
        appendf(&rule->trace, "%ld %s %s\n", rule->count, kind, path);
        ++rule->lines;
    }
    /* For AT 3, calls 1 and 2 pass, call 3 fails and call 4 passes again; for "3+", calls 3, 4 and
       all later ones fail. AT 0 stops at the first test. */
    if (rule->at && (rule->onward ? rule->count >= rule->at : rule->count == rule->at && !rule->fired)) {
        rule->fired = 1;
        return rule->error;
    }
    return 0;
}

/* Counts a call on a path in every rule it matches: the errno it fails with,
 * or 0; `rules` gets the rules that matched. */
static int countPath(const char *kind, const char *path, unsigned long long *rules)
{
    /* Tracing and writing the report can change errno. A call that is let through must leave the
       program's errno as it was, so it is put back at the end. */
    const int saved = errno;
    int failure = 0;
    pthread_mutex_lock(&lock);
    for (int i = 0; i < failCount; ++i)
        if (matches(&fails[i], path)) {
            *rules |= 1ULL << i;
            /* Each matching rule counts the call, even after an earlier one has failed it, so one
               rule's count does not depend on another's. If several fail the same call, the first
               in plan order gives the errno. */
            const int error = countIn(&fails[i], kind, path);
            if (!failure)
                failure = error;
        }
    /* Written after each counted call, so the report is up to date even if the program is killed
       right afterwards. */
    if (*rules)
        writeReport();
    pthread_mutex_unlock(&lock);
    errno = saved;
    return failure;
}

/* Counts a call that names a path but opens nothing. The set of matching rules is dropped, as
   there is no descriptor to track. */
static int look(int dir, const char *path)
{
    if (!acting())
        return 0;
    char whole[WHOLE];
    const char *named = wholePath(dir, path, whole);
    unsigned long long rules = 0;
    return named ? countPath("look", named, &rules) : 0;
}

/* Holds the lock. */
static struct tracked *findTracked(int fd)
{
    /* There is at most one entry for a number, because opened() removes an old one before it adds
       another. */
    for (int i = 0; i < trackedCount; ++i)
        if (trackedList[i].fd == fd)
            return &trackedList[i];
    return NULL;
}

/* Holds the lock. */
static void untrack(int fd)
{
    struct tracked *entry = findTracked(fd);
    if (!entry)
        return;
    /* The last entry moves into the gap, which is fine because the order of the list has no
       meaning. If the entry is itself the last, it is copied onto itself and then cut off. */
    free(entry->path);
    *entry = trackedList[trackedCount - 1];
    __atomic_store_n(&trackedCount, trackedCount - 1, __ATOMIC_RELAXED);
}

/* Counts a call on a descriptor opened for reading on a counted path. */
static int countDescriptor(const char *kind, int fd)
{
    /* With nothing tracked, a read costs a few atomic loads and a process number lookup, but no
       lock. */
    if (!acting() || !__atomic_load_n(&trackedCount, __ATOMIC_RELAXED))
        return 0;
    const int saved = errno;
    int failure = 0;
    pthread_mutex_lock(&lock);
    const struct tracked *entry = findTracked(fd);
    if (entry) {
        for (int i = 0; i < failCount; ++i)
            if (entry->rules & (1ULL << i)) {
                /* Opens, looks and reads share one count: with AT 3, an open, an fstat and a read
                   make the read fail. The rules and path are those from the open, so a file
                   renamed since is still counted under its old name. */
                const int error = countIn(&fails[i], kind, entry->path);
                if (!failure)
                    failure = error;
            }
        writeReport();
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
    return failure;
}

/* FROM's bytes into TO's own inode, TO's dates as they were. */
static void overwrite(const char *from, const char *to)
{
    /* The dates are taken before the truncation below, which changes them. */
    struct statx before;
    if (syscall(SYS_statx, AT_FDCWD, to, 0, STATX_ATIME | STATX_MTIME, &before) != 0) {
        note("fault calls: overwrite finds no %s (errno %d)\n", to, errno);
        return;
    }
    /* Opened before the target is truncated, so a source that cannot be read leaves the target as
       it was. */
    const int in = openRaw(from, O_RDONLY, 0);
    if (in < 0) {
        note("fault calls: overwrite cannot read %s (errno %d)\n", from, errno);
        return;
    }
    /* No O_CREAT and no rename: the inode stays the same, so descriptors already open on the file
       see the new bytes. */
    const int out = openRaw(to, O_WRONLY | O_TRUNC, 0);
    if (out < 0) {
        note("fault calls: overwrite cannot write %s (errno %d)\n", to, errno);
        syscall(SYS_close, in);
        return;
    }
    char chunk[65536];
    int failed = 0;
    for (;;) {
        const long got = syscall(SYS_read, in, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed = 1;
        if (got <= 0 || failed)
            break;
        /* The raw read may return less than a full chunk; just the bytes received are written. A
           read error or a failed write ends the loop with `failed` set. */
        failed = writeAll(out, chunk, (size_t)got);
        if (failed)
            break;
    }
    syscall(SYS_fsync, out);
    syscall(SYS_close, out);
    syscall(SYS_close, in);
    if (failed)
        note("fault calls: overwrite of %s with %s failed (errno %d)\n", to, from, errno);
    /* Put back even after a failed copy, to the nanosecond, so that a comparison of modification
       times does not show the change. */
    const struct timespec dates[2] = {{before.stx_atime.tv_sec, before.stx_atime.tv_nsec},
                                      {before.stx_mtime.tv_sec, before.stx_mtime.tv_nsec}};
    if (syscall(SYS_utimensat, AT_FDCWD, to, dates, 0) != 0)
        note("fault calls: overwrite cannot set the dates of %s back (errno %d)\n", to, errno);
}

/* Runs the change of each rule whose pattern the path is the first written to match. */
static void writing(const char *path)
{
    /* The change is made before the real open goes ahead, and its errors must not show in the
       program's errno. */
    const int saved = errno;
    pthread_mutex_lock(&lock);
    /* One open can set off several rules; they run in plan order, so a later one finds the files
       as the earlier ones left them. */
    for (int i = 0; i < writeCount; ++i) {
        struct writeRule *rule = &writeRules[i];
        if (rule->done || fnmatch(rule->pattern, path, 0) != 0)
            continue;
        /* Marked before the attempt, so a change that fails is not tried again at the next open. */
        rule->done = 1;
        if (rule->action == OVERWRITE)
            overwrite(rule->from, rule->to);
        else if (renameRaw(rule->from, rule->to) != 0)
            note("fault calls: rename of %s to %s failed (errno %d)\n", rule->from, rule->to, errno);
    }
    pthread_mutex_unlock(&lock);
    errno = saved;
}

/* Before an open: the errno it fails with, or 0; for one for reading,
 * `rules` gets the rules that track its descriptor and `whole` its path. */
static int opening(int dir, const char *path, int flags, char *whole, unsigned long long *rules)
{
    if (!acting())
        return 0;
    const char *named = wholePath(dir, path, whole);
    if (!named)
        return 0;
    /* Opens for writing, O_RDWR included, set off the when-writing rules and are neither counted,
       failed nor tracked. O_RDONLY is 0 and has no bit to test, so reading is what remains. */
    if (flags & (O_WRONLY | O_RDWR)) {
        if (writeCount)
            writing(named);
        return 0;
    }
    /* An absolute path is still the caller's string here. opened() needs it in `whole` after the
       real open, so it is copied; a path too long for the buffer goes uncounted. */
    if (named != whole) {
        if (strlen(named) >= WHOLE)
            return 0;
        strcpy(whole, named);
    }
    return countPath("open", named, rules);
}

/* After an open: a descriptor of a counted path is tracked; any other that
 * had the number of one no longer open (closed where this library does not
 * see it) drops it. */
static void opened(int fd, const char *whole, unsigned long long rules)
{
    /* A failed open returns here before anything can change its errno. `whole` may not have been
       filled in, and is read below only when `rules` is not 0. */
    if (fd < 0 || !planned() || (!rules && !__atomic_load_n(&trackedCount, __ATOMIC_RELAXED)))
        return;
    pthread_mutex_lock(&lock);
    /* The system may have given out a tracked number again, so the old entry goes first, even if
       the new file matches no rule; otherwise its reads would count for the old path. */
    untrack(fd);
    if (rules) {
        char *path = strdup(whole);
        /* Grows from 64 entries by doubling. If memory runs out the program's open still succeeds
           and the descriptor is just not tracked. */
        if (trackedCount == trackedSize) {
            const int size = trackedSize ? 2 * trackedSize : 64;
            struct tracked *grown = realloc(trackedList, sizeof *grown * (size_t)size);
            if (grown) {
                trackedList = grown;
                trackedSize = size;
            }
        }
        if (path && trackedCount < trackedSize) {
            trackedList[trackedCount] = (struct tracked){fd, rules, path};
            __atomic_store_n(&trackedCount, trackedCount + 1, __ATOMIC_RELAXED);
        } else {
            free(path);
        }
    }
    pthread_mutex_unlock(&lock);
}

/* The C API. */

void fault_calls_plan(const char *plan)
{
    pthread_mutex_lock(&lock);
    /* Must come first: it finds the report path, and it takes the state out of UNREAD, so that the
       environment's plan cannot replace this one later. */
    readEnvironment();
    parsePlan(plan);
    /* The plan now belongs to the calling process, so a forked child can get a plan of its own by
       calling this. */
    owner = (pid_t)syscall(SYS_getpid);
    /* A new plan starts unpaused, even if the old one was paused. */
    __atomic_store_n(&paused, 0, __ATOMIC_RELAXED);
    writeReport();
    __atomic_store_n(&state, rulesPlanned() ? ON : OFF, __ATOMIC_RELEASE);
    pthread_mutex_unlock(&lock);
}

long fault_calls_count(int rule)
{
    pthread_mutex_lock(&lock);
    /* -1 for a number that is no rule, which sets it apart from a rule that has counted nothing. */
    const long count = rule >= 0 && rule < failCount ? fails[rule].count : -1;
    pthread_mutex_unlock(&lock);
    return count;
}

int fault_calls_fired(int rule)
{
    pthread_mutex_lock(&lock);
    const int fired = rule >= 0 && rule < failCount ? fails[rule].fired : -1;
    pthread_mutex_unlock(&lock);
    return fired;
}

/* Hands out a copy, since the rule's own trace may move when it grows. The library owns the copy
   and frees it at the next plan. A rule without calls gives an empty string; NULL means no such
   rule or no memory. */
const char *fault_calls_trace(int rule)
{
    const char *trace = NULL;
    pthread_mutex_lock(&lock);
    if (rule >= 0 && rule < failCount) {
        const size_t length = fails[rule].trace.length;
        struct handedOut *copy = malloc(sizeof *copy + length + 1);
        if (copy) {
            /* A rule that has counted nothing has no trace buffer, and memcpy must not get NULL
               even for 0 bytes. */
            if (length)
                memcpy(copy->text, fails[rule].trace.bytes, length);
            copy->text[length] = '\0';
            copy->next = handedOutList;
            handedOutList = copy;
            trace = copy->text;
        }
    }
    pthread_mutex_unlock(&lock);
    return trace;
}

void fault_calls_pause(int pausing)
{
    /* Holds for all threads and does not nest: a single call with 0 resumes, however many pauses
       came before. */
    __atomic_store_n(&paused, pausing != 0, __ATOMIC_RELAXED);
}

/* The calls. */

/* The mode is there only when the file may be created. */
#define MODE_ARGUMENT(flags, mode)                                                                                   \
    mode_t mode = 0;                                                                                                 \
    if (((flags) & O_CREAT) || ((flags) & O_TMPFILE) == O_TMPFILE) {                                                 \
        va_list rest;                                                                                                \
        va_start(rest, flags);                                                                                       \
        mode = (mode_t)va_arg(rest, int);                                                                            \
        va_end(rest);                                                                                                \
    }

/* The body of the opens. `real` is an expression that runs only where it stands, after opening()
   has let the call through, so a call made to fail opens or creates nothing. It uses the
   function's own `path` by name. */
#define OPEN_CALL(dir, flags, real)                                                                                  \
    char whole[WHOLE];                                                                                               \
    unsigned long long rules = 0;                                                                                    \
    const int failure = opening(dir, path, flags, whole, &rules);                                                    \
    if (failure) {                                                                                                   \
        errno = failure;                                                                                             \
        return -1;                                                                                                   \
    }                                                                                                                \
    const int fd = real;                                                                                             \
    opened(fd, whole, rules);                                                                                        \
    return fd;

/* The mode is passed on even when the caller gave none; it is 0 then, and open does not look at it
   without a creating flag. */
int open(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CALL(AT_FDCWD, flags, NEXT("open", int (*)(const char *, int, ...))(path, flags, mode))
}

int open64(const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CALL(AT_FDCWD, flags, NEXT("open64", int (*)(const char *, int, ...))(path, flags, mode))
}

int openat(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CALL(dir, flags, NEXT("openat", int (*)(int, const char *, int, ...))(dir, path, flags, mode))
}

int openat64(int dir, const char *path, int flags, ...)
{
    MODE_ARGUMENT(flags, mode)
    OPEN_CALL(dir, flags, NEXT("openat64", int (*)(int, const char *, int, ...))(dir, path, flags, mode))
}

/* Takes no mode, because glibc's headers come here for calls that pass none. */
int __open_2(const char *path, int flags)
{
    OPEN_CALL(AT_FDCWD, flags, NEXT("__open_2", int (*)(const char *, int))(path, flags))
}

int __open64_2(const char *path, int flags)
{
    OPEN_CALL(AT_FDCWD, flags, NEXT("__open64_2", int (*)(const char *, int))(path, flags))
}

int __openat_2(int dir, const char *path, int flags)
{
    OPEN_CALL(dir, flags, NEXT("__openat_2", int (*)(int, const char *, int))(dir, path, flags))
}

int __openat64_2(int dir, const char *path, int flags)
{
    OPEN_CALL(dir, flags, NEXT("__openat64_2", int (*)(int, const char *, int))(dir, path, flags))
}

/* creat has no flags argument, so the flags it stands for are given here; they lead opening() to
   the when-writing rules. */
int creat(const char *path, mode_t mode)
{
    OPEN_CALL(AT_FDCWD, O_WRONLY | O_CREAT | O_TRUNC, NEXT("creat", int (*)(const char *, mode_t))(path, mode))
}

int creat64(const char *path, mode_t mode)
{
    OPEN_CALL(AT_FDCWD, O_WRONLY | O_CREAT | O_TRUNC, NEXT("creat64", int (*)(const char *, mode_t))(path, mode))
}

int close(int fd)
{
    if (__atomic_load_n(&trackedCount, __ATOMIC_RELAXED) && planned()) {
        pthread_mutex_lock(&lock);
        /* Must come before the real close. Once the number is free, another thread's open may get
           it and track it, and dropping it then would remove the new entry. */
        untrack(fd);
        pthread_mutex_unlock(&lock);
    }
    return NEXT("close", int (*)(int))(fd);
}

/* Evaluates its argument once, so a call is counted once, and returns from the enclosing function.
   It suits only functions that report failure by -1 and errno. */
#define FAIL_IF(failure)                                                                                             \
    do {                                                                                                             \
        const int error = (failure);                                                                                 \
        if (error) {                                                                                                 \
            errno = error;                                                                                           \
            return -1;                                                                                               \
        }                                                                                                            \
    } while (0)

/* Looks. */

int stat(const char *path, struct stat *into)
{
    /* A failed look returns before the next definition runs, so `into` is left untouched. */
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("stat", int (*)(const char *, struct stat *))(path, into);
}

int stat64(const char *path, struct stat64 *into)
{
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("stat64", int (*)(const char *, struct stat64 *))(path, into);
}

int lstat(const char *path, struct stat *into)
{
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("lstat", int (*)(const char *, struct stat *))(path, into);
}

int lstat64(const char *path, struct stat64 *into)
{
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("lstat64", int (*)(const char *, struct stat64 *))(path, into);
}

/* A look through a directory descriptor and an empty path is one at that
 * descriptor's own file. */
static int lookAt(int dir, const char *path, int flags)
{
    /* An empty path names nothing for look() to match, so the call is counted through the
       descriptor, if that is tracked. */
    if ((flags & AT_EMPTY_PATH) && path && !path[0])
        return countDescriptor("look", dir);
    return look(dir, path);
}

int fstatat(int dir, const char *path, struct stat *into, int flags)
{
    FAIL_IF(lookAt(dir, path, flags));
    return NEXT("fstatat", int (*)(int, const char *, struct stat *, int))(dir, path, into, flags);
}

int fstatat64(int dir, const char *path, struct stat64 *into, int flags)
{
    FAIL_IF(lookAt(dir, path, flags));
    return NEXT("fstatat64", int (*)(int, const char *, struct stat64 *, int))(dir, path, into, flags);
}

int statx(int dir, const char *path, int flags, unsigned int mask, struct statx *into)
{
    FAIL_IF(lookAt(dir, path, flags));
    return NEXT("statx", int (*)(int, const char *, int, unsigned int, struct statx *))(dir, path, flags, mask, into);
}

int fstat(int fd, struct stat *into)
{
    /* Counts only when the descriptor came from an open that a rule matched; others go straight
       on. */
    FAIL_IF(countDescriptor("look", fd));
    return NEXT("fstat", int (*)(int, struct stat *))(fd, into);
}

int fstat64(int fd, struct stat64 *into)
{
    FAIL_IF(countDescriptor("look", fd));
    return NEXT("fstat64", int (*)(int, struct stat64 *))(fd, into);
}

int access(const char *path, int mode)
{
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("access", int (*)(const char *, int))(path, mode);
}

int faccessat(int dir, const char *path, int mode, int flags)
{
    FAIL_IF(look(dir, path));
    return NEXT("faccessat", int (*)(int, const char *, int, int))(dir, path, mode, flags);
}

ssize_t readlink(const char *path, char *into, size_t size)
{
    /* The rules are matched against the link's own path, not against what it points to. */
    FAIL_IF(look(AT_FDCWD, path));
    return NEXT("readlink", ssize_t (*)(const char *, char *, size_t))(path, into, size);
}

ssize_t readlinkat(int dir, const char *path, char *into, size_t size)
{
    FAIL_IF(look(dir, path));
    return NEXT("readlinkat", ssize_t (*)(int, const char *, char *, size_t))(dir, path, into, size);
}

/* Reads. */

ssize_t read(int fd, void *into, size_t size)
{
    /* A read made to fail does not reach the file, so the position stays where it was and a retry
       gets the same bytes. */
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("read", ssize_t (*)(int, void *, size_t))(fd, into, size);
}

ssize_t __read_chk(int fd, void *into, size_t size, size_t room)
{
    /* `room` is the size of the caller's buffer; it goes on unchanged, so that glibc still makes
       its own check of it. */
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("__read_chk", ssize_t (*)(int, void *, size_t, size_t))(fd, into, size, room);
}

ssize_t pread(int fd, void *into, size_t size, off_t offset)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("pread", ssize_t (*)(int, void *, size_t, off_t))(fd, into, size, offset);
}

ssize_t pread64(int fd, void *into, size_t size, off64_t offset)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("pread64", ssize_t (*)(int, void *, size_t, off64_t))(fd, into, size, offset);
}

ssize_t __pread_chk(int fd, void *into, size_t size, off_t offset, size_t room)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("__pread_chk", ssize_t (*)(int, void *, size_t, off_t, size_t))(fd, into, size, offset, room);
}

ssize_t __pread64_chk(int fd, void *into, size_t size, off64_t offset, size_t room)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("__pread64_chk", ssize_t (*)(int, void *, size_t, off64_t, size_t))(fd, into, size, offset, room);
}

ssize_t readv(int fd, const struct iovec *parts, int count)
{
    /* Counts once for the whole call, whatever the number of parts. */
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("readv", ssize_t (*)(int, const struct iovec *, int))(fd, parts, count);
}

ssize_t preadv(int fd, const struct iovec *parts, int count, off_t offset)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("preadv", ssize_t (*)(int, const struct iovec *, int, off_t))(fd, parts, count, offset);
}

ssize_t preadv64(int fd, const struct iovec *parts, int count, off64_t offset)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("preadv64", ssize_t (*)(int, const struct iovec *, int, off64_t))(fd, parts, count, offset);
}

ssize_t preadv2(int fd, const struct iovec *parts, int count, off_t offset, int flags)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("preadv2", ssize_t (*)(int, const struct iovec *, int, off_t, int))(fd, parts, count, offset, flags);
}

ssize_t preadv64v2(int fd, const struct iovec *parts, int count, off64_t offset, int flags)
{
    FAIL_IF(countDescriptor("read", fd));
    return NEXT("preadv64v2", ssize_t (*)(int, const struct iovec *, int, off64_t, int))(fd, parts, count, offset,
                                                                                         flags);
}

ssize_t sendfile(int out, int in, off_t *offset, size_t count)
{
    /* The source is the second argument here; `out` is written to and plays no part in the count. */
    FAIL_IF(countDescriptor("read", in));
    return NEXT("sendfile", ssize_t (*)(int, int, off_t *, size_t))(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t *offset, size_t count)
{
    FAIL_IF(countDescriptor("read", in));
    return NEXT("sendfile64", ssize_t (*)(int, int, off64_t *, size_t))(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t *inOffset, int out, off64_t *outOffset, size_t count, unsigned int flags)
{
    /* The source comes first here, unlike in sendfile. A failure returns before either offset is
       moved. */
    FAIL_IF(countDescriptor("read", in));
    return NEXT("copy_file_range", ssize_t (*)(int, off64_t *, int, off64_t *, size_t, unsigned int))(
        in, inOffset, out, outOffset, count, flags);
}
