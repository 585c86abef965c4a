/*
 * Builds two raster pages in memory and writes each to its own path, alike except inside the
 * caller's rectangles. Both come from one builder with the same settings; the old page simply gets
 * an empty change list. The layout decides the tags and the two colours, and a bilevel page is
 * packed bit by bit instead of sample by sample.
 */
#include "pagePairFixture.h"

#include "tiffFixture.h"

namespace {

tiffFixture pageOf(pairSpace space, uint32_t width, uint32_t height, const std::vector<QRect> &changes, float dpi,
                   uint16_t orientation)
{
    tiffFixture f;
    f.orientation = orientation;
    f.width = width;
    f.height = height;
    f.xResolution = dpi;
    std::vector<uint8_t> background, changed;
    switch (space) {
    case pairSpace::cmyk:
        f.samples = 4, f.photometric = 5, f.inkSet = 1;
        background = {20, 40, 60, 0}, changed = {0, 0, 0, 255};
        break;
    case pairSpace::rgb:
        f.samples = 3, f.photometric = 2;
        background = {100, 150, 200}, changed = {0, 0, 0};
        break;
    case pairSpace::grey:
        f.samples = 1, f.photometric = 1;
        background = {180}, changed = {20};
        break;
    case pairSpace::oneBit:
        f.samples = 1, f.photometric = 0, f.bits = 1;
        break;
    // Zero is white here, so 30 is a light background and 230 a dark change.
    case pairSpace::whiteIsZero8:
        f.samples = 1, f.photometric = 0;
        background = {30}, changed = {230};
        break;
    }
    // QRect counts its last column and row: QRect(2, 0, 3, 1) holds x from 2 to 4.
    const auto isChanged = [&](uint32_t x, uint32_t y) {
        for (const QRect &r : changes)
            if (r.contains(int(x), int(y)))
                return true;
        return false;
    };
    if (space == pairSpace::oneBit) {
        // Min-is-white bits: 1 is black ink.
        f.data.assign(f.rowBytes() * height, 0);
        // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1 of its row.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (isChanged(x, y))
                    f.data[y * f.rowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
        return f;
    }
    // Widened first, so the product is not cut to 32 bits.
    f.data.reserve(size_t(width) * height * f.samples);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const std::vector<uint8_t> &pixel = isChanged(x, y) ? changed : background;
            f.data.insert(f.data.end(), pixel.begin(), pixel.end());
        }
    return f;
}

} // namespace

bool writePagePair(const QString &oldPath, const QString &newPath, pairSpace space, uint32_t width,
                   uint32_t height, const std::vector<QRect> &changes, float dpi, uint16_t orientation)
{
    // If the old page fails to write, the new one is not even built.
    return pageOf(space, width, height, {}, dpi, orientation).write(oldPath)
        && pageOf(space, width, height, changes, dpi, orientation).write(newPath);
}
