/*
 * Checks how many separate places getDifferenceCount finds in a frame picture, where black blocks
 * on white mark the differing pixels. Frames are drawn by a helper from a list of pixels and a
 * block size, and the same size is then passed to the count. The later tests draw by hand to reach
 * the grey threshold and a very large area.
 */
#include "engine/differenceCount.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A white frame picture with black blocks of 2 x bs pixels around each pixel,
// drawn as the worker draws them.
QImage framePicture(int width, int height, int bs, const std::vector<QPoint> &pixels)
{
    QImage frame(width, height, QImage::Format_Grayscale8);
    frame.fill(Qt::white);
    for (const QPoint &p : pixels) {
        // Pixel 10 with size 5 covers 5 to 14; a block over the border is cut to the picture.
        const QRect block = QRect(p.x() - bs, p.y() - bs, 2 * bs, 2 * bs) & frame.rect();
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                frame.scanLine(y)[x] = 0;
    }
    return frame;
}

struct countCase {
    const char *name;
    int width, height, borderSize;
    std::vector<QPoint> pixels;
    int64_t count;
};

// Blocks at 10 and 20 cover 5 to 14 and 15 to 24: side by side they are one place, but diagonally,
// touching only at a corner, two. At size 1 a pixel in row 0 leaves a single black row at the
// border, which is not counted.
const countCase countCases[] = {
    {"white page", 80, 60, 5, {}, 0},
    {"two places far apart", 80, 60, 5, {{10, 10}, {40, 40}}, 2},
    {"columns far, rows near", 80, 60, 5, {{10, 10}, {21, 12}}, 2},
    {"blocks overlap", 80, 60, 5, {{10, 10}, {19, 19}}, 1},
    {"blocks share an edge", 80, 60, 5, {{10, 10}, {20, 10}}, 1},
    {"blocks touch only at a corner", 80, 60, 5, {{10, 10}, {20, 20}}, 2},
    {"place in the last row", 80, 60, 5, {{30, 59}}, 1},
    {"place in the last column", 80, 60, 5, {{79, 30}}, 1},
    {"place at the top left corner", 80, 60, 5, {{0, 0}}, 1},
    {"size 1, a place in row 0 only", 80, 60, 1, {{30, 0}}, 0},
    {"size 1, a place in column 0 only", 80, 60, 1, {{0, 30}}, 0},
    {"size 1, a place inside", 80, 60, 1, {{30, 30}}, 1},
};

TEST(differenceCount, placesOfTheTable)
{
    for (const countCase &c : countCases)
        EXPECT_EQ(getDifferenceCount(framePicture(c.width, c.height, c.borderSize, c.pixels), c.borderSize), c.count)
            << c.name;
}

TEST(differenceCount, aSinglePlaceCountsOnceWhereverItLies)
{
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(getDifferenceCount(framePicture(23, 23, 5, {{x, y}}), 5), 1) << x << "," << y;
}

TEST(differenceCount, greyBelowTheThresholdIsBlackAndTheInputStays)
{
    QImage frame = framePicture(40, 40, 3, {{20, 20}});
    frame.scanLine(5)[5] = 253;   // darker than 254: a place of its own
    frame.scanLine(30)[30] = 254; // not darker: nothing
    // A deep copy, so a change made in the frame's own buffer would show.
    const QImage before = frame.copy();
    EXPECT_EQ(getDifferenceCount(frame, 1), 2);
    EXPECT_EQ(frame, before);
}

TEST(differenceCount, aPageWideAreaIsFilledWithoutRecursion)
{
    // Odd rows are white but for one pixel, at the right end and the left end in turn, leaving a
    // single winding path of about 4.5 million pixels.
    QImage frame(3000, 3000, QImage::Format_Grayscale8);
    frame.fill(Qt::black);
    // A comb, so the fill winds through every row.
    for (int y = 1; y < 3000; y += 2)
        for (int x = (y % 4 == 1) ? 0 : 1; x < ((y % 4 == 1) ? 2999 : 3000); ++x)
            frame.scanLine(y)[x] = 255;
    EXPECT_EQ(getDifferenceCount(frame, 1), 1);
}

} // namespace
