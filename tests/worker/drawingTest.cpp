/*
 * Checks the difference drawing against a slow reference and against cases worked out by hand. A
 * map byte of 4 marks a differing pixel. fastDrawing runs the real code and squareBySquare repeats
 * its walk with plain loops; both return a drawn, so the results can be compared field by field.
 * Map, pictures and centres share one index, y * w + x. The other tests pin down the skip rule,
 * the point colours, the extent of a square and the progress values.
 */
#include "worker/pictureDrawing.h"
#include "workerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using colour = bandPicture::colour;
constexpr colour white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

struct drawn {
    std::vector<colour> point, frame;
    std::vector<int64_t> progress;
};

std::vector<colour> pixelsOf(const bandPicture &p)
{
    std::vector<colour> out;
    for (int64_t y = 0; y < p.height; ++y)
        for (int64_t x = 0; x < p.width; ++x)
            out.push_back(p.pixel(x, y));
    return out;
}

drawn fastDrawing(const std::vector<uint8_t> &map, int64_t w, int64_t h, const std::vector<uint8_t> &a,
                  const std::vector<uint8_t> &b, const drawSettings &s)
{
    bandPicture point(w, h), frame(w, h);
    drawn d;
    drawBandPictures(map.data(), w, h, a.data(), b.data(), s, point, frame, [&](int64_t p) { d.progress.push_back(p); });
    d.point = pixelsOf(point);
    d.frame = pixelsOf(frame);
    return d;
}

// The walk as defined, one filled square per visited difference pixel.
drawn squareBySquare(const std::vector<uint8_t> &map, int64_t w, int64_t h, const std::vector<uint8_t> &a,
                     const std::vector<uint8_t> &b, const drawSettings &s)
{
    drawn d{std::vector<colour>(size_t(w * h), white), std::vector<colour>(size_t(w * h), white), {}};
    const int64_t S = w * h, bs = s.borderSize;
    // A pointColor outside 0 to 7 matches none of the tests below and leaves both colours black.
    colour first = black, second = black;
    const int64_t pc = s.pointColor;
    if (pc == 0 || pc == 3) first = red;
    if (pc == 1 || pc == 4) first = blue;
    if (pc == 2 || pc == 5) first = green;
    if (pc == 6) first = red, second = green;
    if (pc == 7) first = green, second = red;
    for (int64_t n = 0; n < S; ++n) {
        const auto it = std::find(map.begin() + n, map.end(), uint8_t(4));
        if (it == map.end())
            break;
        n = it - map.begin();
        // Progress is reported just for a visited pixel in column 0. With w = 1000 and 100 rows, n
        // = 40000 gives 75 + floor(0.4 * 25) = 85.
        if (n % w == 0)
            d.progress.push_back(int64_t(75 + std::floor(double(n) / double(S) * 25)));
        // Taken before the skip below moves n, so the square stays centred on the visited pixel.
        const int64_t x = n % w, y = n / w;
        if (s.pointColorEnabled) {
            const size_t o = size_t(n * s.pixelByte);
            // Only 6 and 7 look at the pixel bytes. A negative direction takes the second colour,
            // while zero stays with the first.
            d.point[size_t(n)] = (pc == 6 || pc == 7) && inkDirection(&a[o], &b[o], s.colorSpace, s.pixelByte) < 0 ? second : first;
        } else if (bs >= 1) {
            // The bounds test comes first because it keeps n + bs inside the map. n is set one
            // short since the loop adds 1: n = 7 with bs = 5 and a 4 at 12 continues at 12, but if
            // 12 is unmarked the walk goes on from 8. Setting n = S - 1 ends the loop.
            if (n + bs >= S)
                n = S - 1;
            else if (map[size_t(n + bs)] == 4)
                n = n + bs - 1;
        }
        // The square is half open, columns x - bs to x + bs - 1, clipped to the picture. bs = 2 at
        // x = 50 covers 48 to 51, and bs = 0 draws nothing.
        for (int64_t yy = std::max<int64_t>(0, y - bs); yy < std::min(h, y + bs); ++yy)
            for (int64_t xx = std::max<int64_t>(0, x - bs); xx < std::min(w, x + bs); ++xx)
                d.frame[size_t(yy * w + xx)] = black;
    }
    return d;
}

drawSettings settings(bool points, int64_t pointColor, int64_t borderSize, int64_t colorSpace = 4, int64_t pb = 4)
{
    return {points, pointColor, borderSize, colorSpace, pb};
}

} // namespace

TEST(pictureDrawing, frameDilationEqualsTheSquareBySquareDrawing)
{
    const int64_t w = 47, h = 31;
    uint32_t seed = 3;
    // Density 0 leaves just the fixed run below, 256 marks every pixel because a byte is always
    // smaller, and bs = 60 exceeds both sides of the picture.
    for (int density : {0, 2, 20, 120, 256})
        for (int64_t bs : {0, 1, 2, 3, 5, 20, 60})
            for (bool points : {false, true}) {
                SCOPED_TRACE(testing::Message() << "density " << density << " bs " << bs << " points " << points);
                const std::vector<uint8_t> r = fixtureBytes(seed++, size_t(w * h));
                std::vector<uint8_t> map(size_t(w * h), 0);
                for (size_t i = 0; i < map.size(); ++i)
                    map[i] = r[i] < density ? 4 : (r[i] % 3 == 0 ? 1 : 0);
                // Runs along rows exercise the skip when points are off.
                for (int64_t x = 3; x < 40; ++x)
                    map[size_t(10 * w + x)] = 4;
                const std::vector<uint8_t> a = fixtureBytes(seed++, size_t(w * h * 4));
                const std::vector<uint8_t> b = fixtureBytes(seed++, size_t(w * h * 4));
                const drawSettings s = settings(points, 6, bs);
                const drawn got = fastDrawing(map, w, h, a, b, s);
                const drawn expected = squareBySquare(map, w, h, a, b, s);
                EXPECT_EQ(got.frame, expected.frame);
                EXPECT_EQ(got.point, expected.point);
                EXPECT_EQ(got.progress, expected.progress);
            }
}

TEST(pictureDrawing, skipRuleDrawsEveryFifthSquareOfARun)
{
    const int64_t w = 40, h = 1, c = 7;
    std::vector<uint8_t> map(size_t(w), 0);
    for (int64_t x = c; x < c + 12; ++x)
        map[size_t(x)] = 4;
    bandPicture point(w, h);
    std::vector<uint8_t> centres(size_t(w), 0);
    // The walk visits 7, 12 and 17; then 22 is unmarked, so it steps to 18, and 23 is unmarked
    // too, which ends the run. With points off no pixel bytes are needed, so both pages are null.
    walkDifferences(map.data(), w, h, nullptr, nullptr, settings(false, 0, 5), point, centres, [](int64_t) {});
    std::vector<int64_t> marked;
    for (int64_t x = 0; x < w; ++x)
        if (centres[size_t(x)])
            marked.push_back(x);
    EXPECT_EQ(marked, (std::vector<int64_t>{c, c + 5, c + 10, c + 11}));
    EXPECT_EQ(pixelsOf(point), std::vector<colour>(size_t(w), white));

    const std::vector<uint8_t> pixels(size_t(w * 4), 0);
    // Clears the marks of the first walk, so the count below covers the second alone. Points on
    // turns the skip off, hence all 12 pixels become centres.
    std::fill(centres.begin(), centres.end(), 0);
    walkDifferences(map.data(), w, h, pixels.data(), pixels.data(), settings(true, 0, 5), point, centres, [](int64_t) {});
    EXPECT_EQ(std::count(centres.begin(), centres.end(), 1), 12);
}

TEST(pictureDrawing, pointColours)
{
    // Two pixels: 0 gains ink (or darkens), 1 loses it.
    struct Case {
        const char *name;
        int64_t colorSpace, pb, pointColor;
        std::vector<uint8_t> oldPixels, newPixels;
        // gained is expected at pixel 0 and lost at pixel 1. In the equal-sums case 10 + 20 + 30
        // matches 30 + 20 + 10, so pixel 0 keeps the first colour, while pixel 1 goes from 30 to
        // 110 and takes the second.
        colour gained, lost;
    } cases[] = {
        {"CMYK 6: more cyan red, less green", 4, 4, 6, {26, 0, 0, 0, 77, 0, 0, 0}, {77, 0, 0, 0, 26, 0, 0, 0}, red, green},
        {"CMYK 7 the other way", 4, 4, 7, {26, 0, 0, 0, 77, 0, 0, 0}, {77, 0, 0, 0, 26, 0, 0, 0}, green, red},
        {"RGB 6: darker red, lighter green", 3, 3, 6, {200, 200, 200, 10, 10, 10}, {100, 100, 100, 90, 10, 10}, red, green},
        {"RGB 6: equal sums are red", 3, 3, 6, {10, 20, 30, 10, 10, 10}, {30, 20, 10, 90, 10, 10}, red, green},
        {"grey 7", 2, 4, 7, {0, 200, 0, 255, 0, 10, 0, 255}, {0, 10, 0, 255, 0, 200, 0, 255}, green, red},
        {"0 red", 4, 4, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, red, red},
        {"4 blue", 4, 4, 4, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, blue, blue},
        {"5 green", 4, 4, 5, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, green, green},
        {"8 black", 4, 4, 8, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, black, black},
        {"-1 black", 4, 4, -1, {0, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, black, black},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> map{4, 4};
        const drawn d = fastDrawing(map, 2, 1, c.oldPixels, c.newPixels, settings(true, c.pointColor, 1, c.colorSpace, c.pb));
        EXPECT_EQ(d.point[0], c.gained);
        EXPECT_EQ(d.point[1], c.lost);
        const drawn off = fastDrawing(map, 2, 1, c.oldPixels, c.newPixels, settings(false, c.pointColor, 1, c.colorSpace, c.pb));
        EXPECT_EQ(off.point, std::vector<colour>(2, white));
    }
}

TEST(pictureDrawing, squaresAndProgressPoints)
{
    std::vector<uint8_t> map(size_t(12 * 12), 0);
    map[0] = 4;
    const std::vector<uint8_t> pixels(map.size() * 4, 0);
    // The square at (0, 0) would span -5 to 4 both ways; clipping leaves columns and rows 0 to 4.
    const drawn d = fastDrawing(map, 12, 12, pixels, pixels, settings(false, 0, 5));
    for (int64_t y = 0; y < 12; ++y)
        for (int64_t x = 0; x < 12; ++x)
            EXPECT_EQ(d.frame[size_t(y * 12 + x)], x < 5 && y < 5 ? black : white) << x << "," << y;

    std::vector<uint8_t> wide(size_t(1000 * 100), 0);
    wide[40000] = 4;     // column 0 of row 40
    wide[50001] = 4;     // column 1: no progress point
    const std::vector<uint8_t> widePixels(wide.size() * 4, 0);
    EXPECT_EQ(fastDrawing(wide, 1000, 100, widePixels, widePixels, settings(true, 0, 5)).progress,
              std::vector<int64_t>{85});
    // Filled with 1 rather than 0, which shows that a non-zero value other than 4 draws nothing
    // and reports no progress.
    const std::vector<uint8_t> empty(wide.size(), 1);
    const drawn blank = fastDrawing(empty, 1000, 100, widePixels, widePixels, settings(true, 0, 5));
    EXPECT_TRUE(blank.progress.empty());
    EXPECT_EQ(std::count(blank.frame.begin(), blank.frame.end(), white), 100000);
}
