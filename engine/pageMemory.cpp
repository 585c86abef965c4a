#include "pageMemory.h"

#include <QFile>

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
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    while (!meminfo.atEnd()) {
        const QByteArray line = meminfo.readLine();
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool number = false;
        const int64_t kilobytes = line.mid(13).trimmed().split(' ').value(0).toLongLong(&number);
        return number ? kilobytes * 1024 : -1;
    }
    return -1;
}

bool pageFitsInMemory(int64_t need, int64_t available)
{
    if (available < 0)
        return true;
    return need <= available - available / 10 - reserveBytes;
}
