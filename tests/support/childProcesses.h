// Process numbers for what names its process: a live process of the test's own
// program (a forked copy that waits), and the number of one that has ended.
#pragma once

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class waitingCopy {
public:
    waitingCopy() : pid(::fork())
    {
        if (pid == 0) {
            for (;;)
                ::pause();
        }
    }
    ~waitingCopy()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    waitingCopy(const waitingCopy &) = delete;
    waitingCopy &operator=(const waitingCopy &) = delete;

    const pid_t pid;
};

// A process that ended and was reaped; its number is free until the system hands it out again.
inline pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}
