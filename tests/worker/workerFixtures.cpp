/*
 * Supplies the worker tests with bytes that depend on the seed alone, and with a page band cut
 * from a raster that was clipped row by row against the page edges.
 */
#include "workerFixtures.h"

#include "platform/tiff/bandReader.h"

#include <cstring>
#include <stdexcept>

std::vector<uint8_t> fixtureBytes(uint32_t seed, size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The + 1 keeps seed 0 from starting at state 0, which the shifts and xors below would never
    // leave.
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t &b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = uint8_t(state >> 24);
    }
    return bytes;
}

std::vector<uint8_t> wholePageBand(const QString &path, int64_t ox, int64_t oy, int64_t P, int64_t pageHeight,
                                   int64_t bandTop, int64_t bandRows, int64_t pb)
{
    int64_t W = 0, H = 0;
    int samples = 0;
    std::vector<uint8_t> read;
    if (!readWholeTiffImage(path, W, H, samples, read))
        throw std::runtime_error("fixture: unreadable");
    std::vector<uint8_t> page(size_t(P * pageHeight * pb), samples == 4 ? 0 : 0xFF);
    const int64_t readSize = int64_t(read.size());
    const int64_t pageSize = int64_t(page.size());
    for (int64_t y = 0; y < H; ++y) {
        if (oy + y < 0)
            continue;
        int64_t destination, source, n;
        if (ox >= 0) {
            destination = pb * (ox + P * (oy + y));
            source = pb * W * y;
            n = ox + W > P ? P - ox : W;
        } else {
            // A negative ox skips the first -ox pixels of each row: ox -2, W 10 and P 6 start at
            // source pixel 2 and copy min(8, 6) = 6 pixels.
            destination = pb * P * (oy + y);
            source = pb * (W * y - ox);
            n = W + ox > P ? P : W + ox;
        }
        int64_t count = n * pb;
        if (source + count > readSize)
            count = readSize - source;
        if (destination + count > pageSize)
            count = pageSize - destination;
        // A row wholly beside or below the page leaves count at zero or less, which size_t would
        // turn into a huge length.
        if (count > 0)
            std::memcpy(page.data() + destination, read.data() + source, size_t(count));
    }
    const int64_t start = bandTop * P * pb;
    return std::vector<uint8_t>(page.begin() + start, page.begin() + start + P * pb * bandRows);
}
