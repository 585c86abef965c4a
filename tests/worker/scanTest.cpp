/*
 * Checks differenceScanner against a slow reference that applies the rules pixel by pixel, and
 * against small bands with known answers. Both scans fill a zeroed map of one byte per pixel: 4
 * marks a pixel of a kept region, 1 a pixel of a region that was too small or a neighbour that a
 * growing region tested and rejected, and 0 the rest. The random test compares whole maps and
 * progress lists, so the scans must also agree on which cells stay 0 and which become 1.
 */
#include "shared/bufferObject.h"
#include "worker/differenceScan.h"
#include "workerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// The scan pixel by pixel through buffer and pixel objects, as the
// difference detection is defined: the reference for the fast scan.
struct literalScan {
    bufferObject oldBand, newBand, map;
    scanSettings s;
    std::vector<int64_t> progress;

    literalScan(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, const scanSettings &settings)
        : s(settings)
    {
        auto size = std::make_shared<rectObject>();
        size->width = double(s.width);
        size->height = double(s.height);
        oldBand.constructor(std::make_shared<std::vector<uint8_t>>(a), size, s.pixelByte);
        newBand.constructor(std::make_shared<std::vector<uint8_t>>(b), size, s.pixelByte);
        map.constructor(std::make_shared<std::vector<uint8_t>>(size_t(s.width * s.height), 0), size, 1);
    }

    bool pixel(int64_t x, int64_t y)
    {
        const pixelRef a = oldBand.getPixel(x, y), b = newBand.getPixel(x, y);
        // Equal bytes end the test first, because at depth 0 every threshold below is 0 and would
        // let unchanged pixels through.
        if (*a->values == *b->values)
            return false;
        const int64_t t = s.responseDepth;
        switch (s.colorSpace) {
        case 3: {
            // Depth 5 gives floor(12.8) = 12, so a channel difference of 12 counts and 11 does
            // not; depth 100 gives 256, which two bytes cannot reach.
            const double rt = std::floor(double(t) * 2.56);
            return std::abs(a->red() - b->red()) >= rt || std::abs(a->green() - b->green()) >= rt ||
                   std::abs(a->blue() - b->blue()) >= rt;
        }
        case 4:
            return std::abs(a->cyan() - b->cyan()) >= t || std::abs(a->magenta() - b->magenta()) >= t ||
                   std::abs(a->yellow() - b->yellow()) >= t || std::abs(a->black() - b->black()) >= t;
        case 2:
        case 1:
            return std::abs(a->magenta() - b->magenta()) >= t;
        }
        return false;
    }

    // Fills the region breadth-first over all eight neighbours, from a cell that run() found to
    // differ. Cells are marked 4 as soon as they are queued, so no cell is queued twice; a region
    // that ends below responseSize is turned back to 1.
    void grow(int64_t x0, int64_t y0)
    {
        map.setPixel(4, x0, y0);
        std::deque<pixelRef> queue{map.getPixel(x0, y0)};
        std::vector<pixelRef> small;
        bool confirmed = false;
        while (!queue.empty()) {
            const pixelRef p = queue.front();
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0)
                        continue;
                    const int64_t nx = int64_t(p->x) + dx, ny = int64_t(p->y) + dy;
                    // The row where top + ny equals workingHeight still belongs to the area, as in
                    // run(), so both stop at the same row.
                    if (ny < 0 || ny > s.height - 1 || s.top + ny > s.workingHeight || nx < 0 || nx > s.width - 1)
                        continue;
                    if (map.getByte(nx, ny) != 0)
                        continue;
                    if (pixel(nx, ny)) {
                        queue.push_back(map.getPixel(nx, ny));
                        map.setPixel(4, nx, ny);
                    } else {
                        map.setPixel(1, nx, ny);
                    }
                }
            if (!confirmed) {
                // p is still at the front of the queue, so queue plus small counts every region
                // pixel found so far. With responseSize 2, a lone pixel gives 1 + 0 and goes into
                // small, while a diagonal pair gives 2 + 0 and is confirmed at once.
                if (int64_t(queue.size() + small.size()) >= s.responseSize) {
                    confirmed = true;
                    small.clear();
                } else {
                    small.push_back(p);
                }
            }
            queue.pop_front();
        }
        if (!confirmed)
            for (const pixelRef &q : small)
                map.setPixel(1, int64_t(q->x), int64_t(q->y));
    }

    std::vector<uint8_t> run()
    {
        for (int64_t y = 0;; ++y) {
            if (y > s.height - 1)
                break;
            // Progress comes before the working-area check, so the first row past the area still
            // reports if it is a multiple of 50. Row 50 of 120 gives floor(31.25) = 31.
            if (y % 50 == 0)
                progress.push_back(int64_t(std::floor(double(y) / double(s.height) * 75)));
            if (s.top + y > s.workingHeight)
                break;
            bool differs = false;
            // A row whose bytes are all equal can hold no differing pixel, so skipping it loses
            // nothing; a region in the row next to it can still write 1 into it.
            for (int64_t i = 0; i < s.width * s.pixelByte; ++i)
                differs |= oldBand.getByte(y * s.width * s.pixelByte + i) != newBand.getByte(y * s.width * s.pixelByte + i);
            if (!differs)
                continue;
            // A cell tested here that does not differ stays 0; only grow() writes 1.
            for (int64_t x = 0; x <= s.width - 1; ++x)
                if (map.getByte(x, y) == 0 && pixel(x, y))
                    grow(x, y);
        }
        return *map.memory;
    }
};

scanSettings settingsOf(int64_t colorSpace, int64_t depth, int64_t size, int64_t pb, int64_t w, int64_t h,
                        int64_t top = 0, int64_t working = 1 << 30)
{
    return {colorSpace, depth, size, pb, w, h, top, working};
}

struct fastResult {
    std::vector<uint8_t> map;
    std::vector<int64_t> progress;
};

fastResult fastScan(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, const scanSettings &s)
{
    fastResult r{std::vector<uint8_t>(size_t(s.width * s.height), 0), {}};
    differenceScanner scanner(a.data(), b.data(), s);
    scanner.scan(r.map.data(), [&](int64_t p) { r.progress.push_back(p); });
    return r;
}

// A new band that differs from the old one in scattered clusters and single pixels.
std::vector<uint8_t> changedCopy(const std::vector<uint8_t> &a, int64_t w, int64_t h, int64_t pb, uint32_t seed)
{
    std::vector<uint8_t> b = a;
    const std::vector<uint8_t> r = fixtureBytes(seed, size_t(w * h));
    // About 40 in 256 pixels change, and each of their channels moves by at least 1 modulo 256. An
    // odd r such as 7 adds 7 to every channel; an even one such as 8 adds 1, 2, 3 and so on.
    for (int64_t i = 0; i < w * h; ++i)
        if (r[size_t(i)] < 40)
            for (int64_t c = 0; c < pb; ++c)
                b[size_t(i * pb + c)] = uint8_t(b[size_t(i * pb + c)] + (r[size_t(i)] % 2 ? r[size_t(i)] : 1 + c));
    return b;
}

std::vector<uint8_t> band(int64_t w, int64_t h, int64_t pb, uint8_t value)
{
    return std::vector<uint8_t>(size_t(w * h * pb), value);
}

} // namespace

TEST(differenceScan, equalsThePixelByPixelScan)
{
    const int64_t w = 53, h = 120;
    uint32_t seed = 11;
    for (int64_t colorSpace : {1, 2, 3, 4, 7})
        for (int64_t pb : {3, 4})
            for (int64_t depth : {0, 1, 5, 30})
                for (int64_t size : {0, 1, 2, 5, 40}) {
                    if (colorSpace == 4 && pb == 3)
                        continue;
                    SCOPED_TRACE(testing::Message() << "space " << colorSpace << " pb " << pb << " depth " << depth
                                                    << " size " << size);
                    std::vector<uint8_t> a = fixtureBytes(seed++, size_t(w * h * pb));
                    // Smooth rows, so that many rows are equal in both bands.
                    for (int64_t y = 0; y < h; ++y)
                        if (y % 3)
                            std::fill(a.begin() + y * w * pb, a.begin() + (y + 1) * w * pb, uint8_t(y));
                    std::vector<uint8_t> b = changedCopy(a, w, h, pb, seed++);
                    for (int64_t y = 0; y < h; y += 4)
                        std::copy(a.begin() + y * w * pb, a.begin() + (y + 1) * w * pb, b.begin() + y * w * pb);
                    // Rows 0 to 97 lie in the area, since 200 + 97 equals the working height; rows
                    // 98 to 119 must stay 0 in both maps.
                    const scanSettings s = settingsOf(colorSpace, depth, size, pb, w, h, 200, 200 + 97);
                    literalScan reference(a, b, s);
                    const std::vector<uint8_t> expected = reference.run();
                    const fastResult got = fastScan(a, b, s);
                    EXPECT_EQ(got.map, expected);
                    EXPECT_EQ(got.progress, reference.progress);
                }
}

TEST(differenceScan, regionSizeAndDepthRules)
{
    // One CMYK band of 6 x 4; cells listed by index get the given new cyan byte.
    struct Case {
        const char *name;
        int64_t colorSpace, pb, depth, size;
        // Each entry needs exactly pb bytes, because all of them are copied over the pixel.
        std::vector<std::pair<int, std::vector<uint8_t>>> changes; // pixel index, new bytes
        std::vector<std::pair<int, uint8_t>> expected;             // pixel index, map value
    } cases[] = {
        {"size 1 keeps a single pixel", 4, 4, 1, 1, {{8, {60, 0, 0, 0}}}, {{8, 4}}},
        {"size 0 keeps a single pixel", 4, 4, 1, 0, {{8, {60, 0, 0, 0}}}, {{8, 4}}},
        {"size 2 drops a single pixel", 4, 4, 1, 2, {{8, {60, 0, 0, 0}}}, {{8, 1}}},
        {"size 2 keeps a diagonal pair", 4, 4, 1, 2, {{8, {60, 0, 0, 0}}, {15, {60, 0, 0, 0}}}, {{8, 4}, {15, 4}}},
        {"CMYK depth 1: 1 against 2 counts", 4, 4, 1, 1, {{8, {2, 0, 0, 0}}}, {{8, 4}}},
        {"CMYK depth 1: 0 against 1 is 0 % both", 4, 4, 1, 1, {{8, {0, 0, 0, 0}}}, {{8, 0}}},
        {"RGB depth 5: 12 counts", 3, 3, 5, 1, {{8, {13, 1, 1}}}, {{8, 4}}},
        {"RGB depth 5: 11 does not", 3, 3, 5, 1, {{8, {12, 1, 1}}}, {{8, 0}}},
        {"RGB depth 100 never", 3, 3, 100, 1, {{8, {255, 255, 255}}}, {{8, 0}}},
        {"depth 0: a byte no channel reads", 3, 4, 0, 1, {{8, {1, 1, 1, 9}}}, {{8, 4}}},
        {"grey reads byte 1 only", 2, 4, 1, 1, {{8, {200, 1, 200, 1}}, {9, {1, 9, 1, 1}}}, {{8, 1}, {9, 4}}},
        {"unknown colour space", 5, 4, 0, 1, {{8, {200, 200, 200, 200}}}, {{8, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t w = 6, h = 4;
        const std::vector<uint8_t> a = band(w, h, c.pb, 1);
        std::vector<uint8_t> b = a;
        for (const auto &[index, bytes] : c.changes)
            std::copy(bytes.begin(), bytes.end(), b.begin() + index * c.pb);
        const fastResult r = fastScan(a, b, settingsOf(c.colorSpace, c.depth, c.size, c.pb, w, h));
        // Only the listed cells are checked, as a region also leaves 1 in its neighbours. In the
        // grey case cell 8 keeps its byte 1 and starts no region, but gets 1 when cell 9 grows.
        for (const auto &[index, value] : c.expected)
            EXPECT_EQ(r.map[size_t(index)], value) << "cell " << index;
        if (c.colorSpace == 5) {
            EXPECT_EQ(r.map, std::vector<uint8_t>(size_t(w * h), 0));
        }
    }
}

TEST(differenceScan, workingAreaAndProgress)
{
    // The band's row on page row A is still scanned, the next is not and regions stop there.
    const int64_t w = 4, h = 10, top = 100, area = 104;
    std::vector<uint8_t> a = band(w, h, 4, 0), b = a;
    for (int64_t y = 0; y < h; ++y)
        b[size_t(y * w * 4)] = 200; // column 0 changed on every row
    const fastResult r = fastScan(a, b, settingsOf(4, 1, 1, 4, w, h, top, area));
    // Rows 0 to 4 satisfy 100 + y <= 104 and are kept; row 5 must be 0 and not 1, as growth may
    // not even test it.
    for (int64_t y = 0; y < h; ++y)
        EXPECT_EQ(r.map[size_t(y * w)], y <= area - top ? 4 : 0) << y;

    // Equal bands still report every 50 rows: row 50 gives floor(3.75) = 3 and row 950, the last,
    // gives 71.
    const fastResult big = fastScan(band(2, 1000, 4, 0), band(2, 1000, 4, 0), settingsOf(4, 1, 1, 4, 2, 1000));
    EXPECT_EQ(big.progress, (std::vector<int64_t>{0, 3, 7, 11, 15, 18, 22, 26, 30, 33, 37, 41, 45, 48, 52, 56, 60,
                                                  63, 67, 71}));
    // With no rows there is not even the report for row 0.
    const fastResult none = fastScan({}, {}, settingsOf(4, 1, 1, 4, 2, 0));
    EXPECT_TRUE(none.progress.empty());
}
