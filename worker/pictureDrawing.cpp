/*
 * Turns the finished difference map into two palette pictures: coloured points on the differing
 * pixels, and black squares around them. One walk over the map colours the points and records
 * square centres; a second step widens those centres across and then down with sliding counts, so
 * the cost per pixel does not grow with the border size. The centres buffer links the two steps,
 * and the second overwrites it.
 */
#include "worker/pictureDrawing.h"

#include "shared/pixelObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr bandPicture::colour red{255, 0, 0};
constexpr bandPicture::colour green{0, 255, 0};
constexpr bandPicture::colour blue{0, 0, 255};
constexpr bandPicture::colour black{0, 0, 0};

int64_t ink(uint8_t b)
{
    // Built on the first call and kept, so later calls are a plain lookup.
    static const auto table = [] {
        std::array<int64_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = pixelObject::inkPercent(uint8_t(i));
        return t;
    }();
    return table[b];
}

} // namespace

// Compares a pixel's bytes in a with those in b; the sign picks the colour in the two-colour
// modes. In colour space 3 the byte sums are subtracted b from a, so 200,200,200 against
// 100,100,100 gives 300. In colour space 4 the ink sums are subtracted the other way round. Ties
// and unlisted colour spaces give 0, which the caller treats like a positive result.
int64_t inkDirection(const uint8_t *a, const uint8_t *b, int64_t colorSpace, int64_t pixelByte)
{
    switch (colorSpace) {
    case 3:
        return (int64_t(a[0]) + a[1] + a[2]) - (int64_t(b[0]) + b[1] + b[2]);
    case 4:
        if (pixelByte < 4)
            throw std::out_of_range("drawing: no black byte in a pixel");
        return (ink(b[0]) + ink(b[1]) + ink(b[2]) + ink(b[3])) - (ink(a[0]) + ink(a[1]) + ink(a[2]) + ink(a[3]));
    case 2:
    case 1:
        return ink(a[1]) - ink(b[1]);
    default:
        return 0;
    }
}

void walkDifferences(const uint8_t *map, int64_t width, int64_t height, const uint8_t *oldBand,
                     const uint8_t *newBand, const drawSettings &s, bandPicture &point,
                     std::vector<uint8_t> &centres, const std::function<void(int64_t)> &progress)
{
    const int64_t S = width * height;
    const int64_t R = width;
    uint8_t first = 0, second = 0;
    bool twoColours = false;
    // Palette entries are requested only when points are drawn.
    if (s.pointColorEnabled) {
        switch (s.pointColor) {
        case 0: case 3: first = point.paletteIndex(red); break;
        case 1: case 4: first = point.paletteIndex(blue); break;
        case 2: case 5: first = point.paletteIndex(green); break;
        case 6: first = point.paletteIndex(red); second = point.paletteIndex(green); twoColours = true; break;
        case 7: first = point.paletteIndex(green); second = point.paletteIndex(red); twoColours = true; break;
        default: first = point.paletteIndex(black); break;
        }
    }
    const bool framesDrawn = s.borderSize >= 1;
    int64_t n = 0;
    while (n < S) {
        const void *found = std::memchr(map + n, 4, size_t(S - n));
        if (!found)
            break;
        n = static_cast<const uint8_t *>(found) - map;
        // Reports only when a difference lies in the first column, so some rows pass without a
        // report. The walk covers 75 to 100 percent: halfway through the map gives 87.
        if (n % R == 0)
            progress(int64_t(75 + std::floor(double(n) / double(S) * 25)));
        // Kept apart because the skip below may move n before the centre is recorded.
        const int64_t pixel = n;
        if (s.pointColorEnabled) {
            uint8_t colour = first;
            if (twoColours) {
                const size_t offset = size_t(pixel) * size_t(s.pixelByte);
                colour = inkDirection(oldBand + offset, newBand + offset, s.colorSpace, s.pixelByte) >= 0 ? first
                                                                                                          : second;
            }
            point.indices[size_t(pixel)] = colour;
        } else if (framesDrawn) {
            // The squares of the cells skipped here lie inside the union of the two drawn.
            if (s.borderSize >= S - n)
                n = S - 1;
            else if (map[n + s.borderSize] == 4)
                n = n + s.borderSize - 1;
        }
        if (framesDrawn)
            centres[size_t(pixel)] = 1;
        ++n;
    }
}

void drawFrameSquares(std::vector<uint8_t> &centres, int64_t borderSize, bandPicture &frame)
{
    const int64_t W = frame.width;
    const int64_t H = frame.height;
    if (borderSize < 1 || W < 1 || H < 1)
        return;
    const uint8_t blackIndex = frame.paletteIndex(black);
    // A square larger than the picture covers it whole from any centre: clamp without changing the result.
    const int64_t bw = std::min(borderSize, W);
    const int64_t bh = std::min(borderSize, H);

    // Across: a cell is set when a centre of its row lies in columns x - b + 1 .. x + b.
    std::vector<uint8_t> rowHasMark(size_t(H), 0);
    // The row is overwritten while centres to its left must still leave the count, so the sums
    // read from a copy.
    std::vector<uint8_t> source(static_cast<size_t>(W));
    for (int64_t y = 0; y < H; ++y) {
        uint8_t *row = centres.data() + size_t(y * W);
        if (!std::memchr(row, 1, size_t(W)))
            continue;
        rowHasMark[size_t(y)] = 1;
        std::memcpy(source.data(), row, size_t(W));
        // Starts with the window of column 0, which is columns 0 to bw. With bw 2 and a centre in
        // column 5, the count is positive for x 3 to 6: a square is twice the border wide and
        // reaches one cell further left than right.
        int64_t count = 0;
        for (int64_t cx = 0; cx <= std::min(bw, W - 1); ++cx)
            count += source[size_t(cx)];
        for (int64_t x = 0; x < W; ++x) {
            row[x] = count > 0;
            if (x + 1 + bw < W)
                count += source[size_t(x + 1 + bw)];
            if (x + 1 - bw >= 0)
                count -= source[size_t(x + 1 - bw)];
        }
    }

    // Down: a pixel is black when a set cell of its column lies in rows y - b + 1 .. y + b.
    std::vector<uint32_t> count(size_t(W), 0);
    int64_t markedRows = 0;
    const auto addRow = [&](int64_t y, int sign) {
        if (!rowHasMark[size_t(y)])
            return;
        markedRows += sign;
        const uint8_t *row = centres.data() + size_t(y * W);
        // A sign of -1 wraps in uint32_t and so subtracts. Counts do not fall below 0, because a
        // row leaves only after it was added.
        for (int64_t x = 0; x < W; ++x)
            count[size_t(x)] += uint32_t(sign) * row[x];
    };
    for (int64_t cy = 0; cy <= std::min(bh, H - 1); ++cy)
        addRow(cy, 1);
    for (int64_t y = 0; y < H; ++y) {
        // Without a marked row in the window all column counts are 0, and the picture row keeps
        // its content.
        if (markedRows > 0) {
            uint8_t *out = frame.indices.data() + size_t(y * W);
            for (int64_t x = 0; x < W; ++x)
                if (count[size_t(x)] != 0)
                    out[x] = blackIndex;
        }
        // Moves the window on for the next row: with bh 2, row 5 used rows 4 to 7, so row 8 enters
        // and row 4 leaves.
        if (y + 1 + bh < H)
            addRow(y + 1 + bh, 1);
        if (y + 1 - bh >= 0)
            addRow(y + 1 - bh, -1);
    }
}

void drawBandPictures(const uint8_t *map, int64_t width, int64_t height, const uint8_t *oldBand,
                      const uint8_t *newBand, const drawSettings &settings, bandPicture &point, bandPicture &frame,
                      const std::function<void(int64_t)> &progress)
{
    // Must start all 0, as the walk only sets cells. The frame picture has to be of the map's
    // size, because the second step indexes this buffer by the frame's width and height.
    std::vector<uint8_t> centres(size_t(width * height), 0);
    walkDifferences(map, width, height, oldBand, newBand, settings, point, centres, progress);
    drawFrameSquares(centres, settings.borderSize, frame);
}
