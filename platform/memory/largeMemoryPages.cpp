#include "largeMemoryPages.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const char tunableName[] = "glibc.malloc.hugetlb";
const char request[] = "glibc.malloc.hugetlb=1";

std::vector<std::string> splitTunables(const std::string &tunables)
{
    std::vector<std::string> parts;
    std::stringstream stream(tunables);
    std::string part;
    while (std::getline(stream, part, ':'))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string joinTunables(const std::vector<std::string> &parts)
{
    std::string joined;
    for (const std::string &part : parts)
        joined += (joined.empty() ? "" : ":") + part;
    return joined;
}

bool namesLargePages(const std::string &part)
{
    return part.compare(0, sizeof tunableName - 1, tunableName) == 0 && part.size() > sizeof tunableName - 1
        && part[sizeof tunableName - 1] == '=';
}

// True when transparent huge pages go to programs that ask for them only.
bool largePagesOnRequest()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(setting, line) && line.find("[madvise]") != std::string::npos;
}

} // namespace

std::string tunablesWithLargePages(const std::string &tunables)
{
    std::vector<std::string> parts;
    for (const std::string &part : splitTunables(tunables))
        if (!namesLargePages(part))
            parts.push_back(part);
    parts.push_back(request);
    return joinTunables(parts);
}

std::string tunablesWithoutLargePages(const std::string &tunables)
{
    std::vector<std::string> parts;
    for (const std::string &part : splitTunables(tunables))
        if (part != request)
            parts.push_back(part);
    return joinTunables(parts);
}

void restartWithLargeMemoryPages(char *argv[])
{
    const char *given = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = given ? given : "";
    // A value the user gave for it stands, whatever it is.
    for (const std::string &part : splitTunables(tunables))
        if (namesLargePages(part))
            return;
    if (!largePagesOnRequest() || argv == nullptr || argv[0] == nullptr)
        return;
    if (setenv("GLIBC_TUNABLES", tunablesWithLargePages(tunables).c_str(), 1) != 0)
        return;
    // The program's own file by its own name, so that the process keeps its
    // name (the kernel names a process after the file it starts).
    std::vector<char> self(4096);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length > 0 && size_t(length) < self.size() - 1) {
        self[size_t(length)] = '\0';
        execv(self.data(), argv);
    }
    // Not started again: go on as before, and let no child take the request
    // for one this program never had.
    if (given)
        setenv("GLIBC_TUNABLES", given, 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void keepHeapPadding()
{
    mallopt(M_TOP_PAD, 8 << 20);
}
