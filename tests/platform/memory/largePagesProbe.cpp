// Starts itself again for large pages, then prints its process number before
// and after, its process name, its GLIBC_TUNABLES and its arguments, one a line.
#include "platform/memory/largeMemoryPages.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <cstdlib>

int main(int argc, char *argv[])
{
    const long before = long(getpid());
    restartWithLargeMemoryPages(argv);
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    std::printf("%ld %ld\n%s\n%s\n", before, long(getpid()), name.c_str(), tunables ? tunables : "(none)");
    for (int i = 1; i < argc; ++i)
        std::printf("%s\n", argv[i]);
    return 0;
}
