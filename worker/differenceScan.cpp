/*
 * Compares two rasters of the same size and marks in a map the pixels that differ strongly enough
 * and lie in a large enough region. The scan skips identical rows and pixels by raw bytes, applies
 * the colour threshold to the rest, and floods outward from a changed pixel that is still
 * undecided. A region's cells are settled when its flood ends, so later rows pass over them. The
 * queue and the small-region list are members reused from region to region, so one scanner cannot
 * run two scans at once.
 */
#include "worker/differenceScan.h"

#include "shared/pixelObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Asked for every pixel of a row that differs somewhere: compared in place
// rather than through a call of the library's memcmp for a few bytes.
inline bool samePixel(const uint8_t *a, const uint8_t *b, int64_t pixelByte)
{
    if (pixelByte == 4) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
    for (int64_t i = 0; i < pixelByte; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The first pixel from x on whose bytes differ between the rows, or width.
int64_t nextDifferingPixel(const uint8_t *a, const uint8_t *b, int64_t x, int64_t width, int64_t pixelByte)
{
    // Whole 8-byte blocks are skipped while equal, then single bytes locate the difference. With
    // 3-byte pixels and x 0, a first difference in byte 7 stops the block loop at 0, and 7 / 3
    // gives pixel 2.
    const size_t end = size_t(width * pixelByte);
    size_t i = size_t(x * pixelByte);
    for (; i + 8 <= end; i += 8) {
        uint64_t u, v;
        std::memcpy(&u, a + i, 8);
        std::memcpy(&v, b + i, 8);
        if (u != v)
            break;
    }
    for (; i < end; ++i) {
        if (a[i] != b[i])
            return int64_t(i) / pixelByte;
    }
    return width;
}

} // namespace

differenceScanner::differenceScanner(const uint8_t *oldBand, const uint8_t *newBand, const scanSettings &settings)
    : oldBytes(oldBand)
    , newBytes(newBand)
    , s(settings)
{
    int64_t pixels = 0;
    // The queue holds pixel indexes as uint32_t, so the pixel count has to fit in that type.
    if (s.width < 0 || s.height < 0 || s.pixelByte < 1 || __builtin_mul_overflow(s.width, s.height, &pixels)
        || pixels > int64_t(std::numeric_limits<uint32_t>::max()))
        throw std::length_error("difference scan: band too large");
    int64_t limit = 0;
    // The limit is inclusive: height 100, top 300 and workingHeight 350 give lastRow 50. A
    // negative lastRow means that no row is compared.
    lastRow = __builtin_sub_overflow(s.workingHeight, s.top, &limit) ? -1 : std::min(s.height - 1, limit);
    for (int b = 0; b < 256; ++b)
        inkPercent[b] = int(pixelObject::inkPercent(uint8_t(b)));
    // Scales the depth to byte steps: a depth of 10 gives 25, and a channel difference of exactly
    // 25 counts.
    rgbThreshold = std::floor(double(s.responseDepth) * 2.56);
}

bool differenceScanner::rowDiffers(int64_t y) const
{
    const size_t rowBytes = size_t(s.width * s.pixelByte);
    const size_t offset = size_t(y) * rowBytes;
    return std::memcmp(oldBytes + offset, newBytes + offset, rowBytes) != 0;
}

bool differenceScanner::pixelChanged(int64_t x, int64_t y) const
{
    const size_t offset = size_t(x + y * s.width) * size_t(s.pixelByte);
    const uint8_t *a = oldBytes + offset;
    const uint8_t *b = newBytes + offset;
    // This must come before the thresholds: with a responseDepth of 0, equal pixels would
    // otherwise count as changed.
    if (samePixel(a, b, s.pixelByte))
        return false;
    switch (s.colorSpace) {
    case 3:
        for (int c = 0; c < 3; ++c)
            if (double(std::abs(int(a[c]) - int(b[c]))) >= rgbThreshold)
                return true;
        return false;
    case 4:
        for (int c = 0; c < 4; ++c) {
            // Reached only when the first three channels stayed below the threshold.
            if (c >= s.pixelByte)
                throw std::out_of_range("difference scan: no black byte in a pixel");
            if (int64_t(std::abs(inkPercent[a[c]] - inkPercent[b[c]])) >= s.responseDepth)
                return true;
        }
        return false;
    case 2:
    case 1:
        // Only the second byte of the pixel decides here.
        return int64_t(std::abs(inkPercent[a[1]] - inkPercent[b[1]])) >= s.responseDepth;
    default:
        return false;
    }
}

void differenceScanner::scan(uint8_t *map, const std::function<void(int64_t)> &progress)
{
    const int64_t W = s.width;
    for (int64_t y = 0; y <= s.height - 1; ++y) {
        // The scan takes the first 75 percent of the progress; row 100 of 200 reports 37.
        if (y % 50 == 0)
            progress(int64_t(std::floor(double(y) / double(s.height) * 75)));
        if (y > lastRow)
            break;
        if (!rowDiffers(y))
            continue;
        uint8_t *row = map + size_t(y * W);
        const size_t rowBytes = size_t(W * s.pixelByte);
        const uint8_t *a = oldBytes + size_t(y) * rowBytes;
        const uint8_t *b = newBytes + size_t(y) * rowBytes;
        // Pixels of the same bytes are never changed: only those that differ
        // are looked at, left to right, as a walk over every unvisited cell would.
        int64_t x = 0;
        while ((x = nextDifferingPixel(a, b, x, W, s.pixelByte)) < W) {
            if (row[x] == 0 && pixelChanged(x, y))
                growRegion(map, x, y);
            // Steps past the pixel just handled, as the search would otherwise return it again
            // without end.
            ++x;
        }
    }
}

void differenceScanner::growRegion(uint8_t *map, int64_t x0, int64_t y0)
{
    const int64_t W = s.width;
    // Cells are marked when queued, not when visited, so no pixel enters the queue twice.
    map[size_t(x0 + y0 * W)] = 4;
    queue.clear();
    smallRegion.clear();
    queue.push_back(uint32_t(x0 + y0 * W));
    size_t head = 0;
    bool confirmed = false;
    while (head < queue.size()) {
        const uint32_t p = queue[head];
        const int64_t px = int64_t(p) % W;
        const int64_t py = int64_t(p) / W;
        for (int64_t dy = -1; dy <= 1; ++dy) {
            const int64_t ny = py + dy;
            if (ny < 0 || ny > lastRow)
                continue;
            for (int64_t dx = -1; dx <= 1; ++dx) {
                const int64_t nx = px + dx;
                if ((dx == 0 && dy == 0) || nx < 0 || nx > W - 1)
                    continue;
                uint8_t &cell = map[size_t(nx + ny * W)];
                if (cell != 0)
                    continue;
                if (pixelChanged(nx, ny)) {
                    queue.push_back(uint32_t(nx + ny * W));
                    cell = 4;
                } else {
                    // Final for the whole scan, since the answer for a pixel does not depend on
                    // the region that asks.
                    cell = 1;
                }
            }
        }
        if (!confirmed) {
            // Pixels waiting, including p, plus those already visited. With responseSize 3, a seed
            // with two changed neighbours counts 3 and is confirmed at once; a lone pair never
            // gets past 2.
            const int64_t count = int64_t(queue.size() - head) + int64_t(smallRegion.size());
            if (count >= s.responseSize) {
                confirmed = true;
                smallRegion.clear();
            } else {
                smallRegion.push_back(p);
            }
        }
        ++head;
        // Keep the queue near the size of the growing front, not of the region.
        if (head >= 65536 && head * 2 >= queue.size()) {
            // Dropping visited entries leaves queue.size() - head as it was, so the count above
            // still holds. As at least half are dropped, no more entries are moved than removed.
            queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(head));
            head = 0;
        }
    }
    // An unconfirmed region has all its pixels in smallRegion. They become 1 rather than 0, or the
    // scan would grow the same region again from its next pixel.
    if (!confirmed)
        for (uint32_t q : smallRegion)
            map[q] = 1;
}
