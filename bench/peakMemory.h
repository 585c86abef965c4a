#pragma once

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// Peak resident memory, in KiB, of this process (RUSAGE_SELF) or of its reaped
// children (RUSAGE_CHILDREN).
inline long peakKilobytes(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// Peak resident memory, in KiB, of the largest of the workers, each started at
// once on its band job file and reaped with its own resource use. Call it from
// a fresh, small process: a child counts its parent's pages until it executes.
inline long peakWorkerKilobytes(const QString &program, const QStringList &jobs)
{
    const QByteArray path = QFile::encodeName(program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<QByteArray> names;
    for (const QString &job : jobs)
        names.push_back(QFile::encodeName(job));
    std::vector<pid_t> children;
    for (QByteArray &name : names) {
        char *argv[] = {const_cast<char *>(path.constData()), name.data(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, path.constData(), &actions, nullptr, argv, environ) == 0)
            children.push_back(child);
    }
    posix_spawn_file_actions_destroy(&actions);
    long peak = 0;
    for (pid_t child : children) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child)
            peak = std::max(peak, usage.ru_maxrss);
    }
    return peak;
}
