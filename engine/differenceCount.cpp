#include "differenceCount.h"

#include "shared/parallelRows.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr uint8_t black = 0;
constexpr uint8_t white = 255;

// Fills the 4-connected black area holding (x, y) white, one row span at a
// time, with a stack of its own: an area can cover most of a page.
void fillArea(uint8_t *map, int64_t width, int64_t height, int64_t x, int64_t y)
{
    std::vector<std::pair<int64_t, int64_t>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        uint8_t *row = map + sy * width;
        if (row[sx] != black)
            continue;
        int64_t left = sx, right = sx;
        while (left > 0 && row[left - 1] == black)
            --left;
        while (right + 1 < width && row[right + 1] == black)
            ++right;
        std::fill(row + left, row + right + 1, white);
        for (const int64_t ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            const uint8_t *next = map + ny * width;
            for (int64_t nx = left; nx <= right; ++nx) {
                if (next[nx] == black && (nx == left || next[nx - 1] != black))
                    seeds.emplace_back(nx, ny);
            }
        }
    }
}

} // namespace

int64_t getDifferenceCount(const QImage &frame, int64_t borderSize)
{
    if (frame.isNull())
        return 0;
    const QImage grey = frame.format() == QImage::Format_Grayscale8 ? frame
                                                                    : frame.convertToFormat(QImage::Format_Grayscale8);
    const int64_t width = grey.width();
    const int64_t height = grey.height();
    // Not cleared first: the threads below write every byte, each on rows of its own.
    const std::unique_ptr<uint8_t[]> map(new uint8_t[size_t(width * height)]);
    forEachChunk(height, 64, [&](int64_t first, int64_t end) {
        for (int64_t y = first; y < end; ++y) {
            const uint8_t *in = grey.constScanLine(int(y));
            uint8_t *out = map.get() + y * width;
            for (int64_t x = 0; x < width; ++x)
                out[x] = in[x] < 254 ? black : white;
        }
    });
    // A step below 1 would never advance.
    const int64_t step = std::max<int64_t>(borderSize, 1);
    int64_t count = 0;
    for (int64_t y = 1; y <= height - 1; y += step) {
        for (int64_t x = 1; x <= width - 1; x += step) {
            if (map[size_t(y * width + x)] == black) {
                fillArea(map.get(), width, height, x, y);
                ++count;
            }
        }
    }
    return count;
}
