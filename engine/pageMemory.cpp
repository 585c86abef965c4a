#include "pageMemory.h"

#include <malloc.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// Measured on CMYK pages of up to 207 million pixels: the server holds the
// two display pictures, the frame and point pictures and the two marked
// pictures (about 17 bytes a pixel at its peak); the workers together hold
// both rasters' rows and their pictures (about 13). Rounded up.
constexpr int64_t bytesPerPixel = 32;
constexpr int64_t programBytes = int64_t(192) << 20;
constexpr int64_t reserveBytes = int64_t(256) << 20;

} // namespace

int64_t pageMemoryNeed(int64_t width, int64_t height)
{
    return programBytes + width * height * bytesPerPixel;
}

int64_t systemAvailableMemory()
{
    // The file reports a size of 0: it is read to its end, not by its size.
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(13));
        int64_t kilobytes = -1;
        if (!(fields >> kilobytes) || kilobytes < 0)
            return -1;
        return kilobytes * 1024;
    }
    return -1;
}

bool pageFitsInMemory(int64_t need, int64_t available)
{
    if (available < 0)
        return true;
    return need <= available - available / 10 - reserveBytes;
}

void returnLargeBlocksToTheSystem()
{
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
}
