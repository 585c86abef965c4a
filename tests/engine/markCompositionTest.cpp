/*
 * Small pictures with marks at known pixels are taken through the stages of marking a page, and
 * each stage is compared with a slower whole-page calculation or with colours worked out by hand.
 * Bands are encoded as PNG and joined into a pagePictures, which must be allocated first; it holds
 * a grey frame picture, black where a block lies, and an RGB point picture. The outlines are then
 * drawn from the frame picture, and the composition puts tone, outlines and points on the display
 * picture. White means "nothing here" in all of these layers, and a page without marks has a null
 * outline picture.
 */
#include "engine/markComposition.h"
#include "engine/pictureOperations.h"
#include "platform/edges/edgeOutline.h"
#include "platform/png/pngCodec.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Encodes by handing out one row at a time. The conversion comes first because the callback copies
// three bytes a pixel, and going through constScanLine leaves out the row padding: at width 10 it
// copies 30 bytes of a 32-byte row.
QByteArray pngOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray png;
    encodeRgbPng(rgb.width(), rgb.height(),
                 [&](int64_t row, uint8_t *out) { std::copy_n(rgb.constScanLine(int(row)), rgb.width() * 3, out); },
                 png);
    return png;
}

// White is the start of every layer here because multiplying by 255 leaves the other factor as it
// is.
QImage whitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(Qt::white);
    return picture;
}

// A band's frame picture: black blocks of 2 x bs around page pixels, in band rows.
QImage bandFrame(int width, int top, int rows, int bs, const std::vector<QPoint> &pixels)
{
    QImage band = whitePicture(width, rows);
    QPainter painter(&band);
    // With bs 4 and top 0, the pixel (10, 5) gives columns 6 to 13 and rows 1 to 8: the block
    // reaches bs pixels to the left and up but bs - 1 to the right and down. The painter clips
    // what leaves the band.
    for (const QPoint &p : pixels)
        painter.fillRect(QRect(p.x() - bs, p.y() - bs - top, 2 * bs, 2 * bs), Qt::black);
    return band;
}

QImage bandPoints(int width, int top, int rows, const std::vector<QPoint> &pixels, QRgb colour)
{
    QImage band = whitePicture(width, rows);
    // Unlike fillRect, setPixel does not clip, so pixels outside the band's rows are left out
    // before the page row is turned into a band row.
    for (const QPoint &p : pixels)
        if (p.y() >= top && p.y() < top + rows)
            band.setPixel(p.x(), p.y() - top, colour);
    return band;
}

// The page picture the whole-page way: each band drawn into a white page and
// multiplied into the page.
QImage joinWholePages(const std::vector<std::pair<QImage, int>> &bands, int width, int height)
{
    QImage page = whitePicture(width, height);
    for (const auto &[band, top] : bands) {
        // A fresh white page for each band keeps the rows outside the band unchanged in the
        // multiplication.
        QImage drawn = whitePicture(width, height);
        // The painter is a temporary, so painting has ended before the picture is read in the next
        // statement.
        QPainter(&drawn).drawImage(0, top, band);
        page = combineMultiply(page, drawn);
    }
    return page;
}

// One band covering the whole page, with its points in red, goes through the same PNG and joining
// path as real bands. An empty pixel list gives a page without marks.
pagePictures joinedPage(int width, int height, int bs, const std::vector<QPoint> &pixels)
{
    pagePictures page;
    // A function that returns a value cannot use ASSERT, so a failure is recorded and the work
    // goes on.
    EXPECT_TRUE(page.allocate(width, height));
    const QImage frame = bandFrame(width, 0, height, bs, pixels);
    const QImage points = bandPoints(width, 0, height, pixels, qRgb(255, 0, 0));
    EXPECT_TRUE(page.joinBands({{pngOf(frame), pngOf(points), 0}}));
    return page;
}

TEST(markComposition, bandsJoinedRowByRowEqualTheWholePageJoin)
{
    const int width = 50, height = 90, bs = 4;
    // The bands cover rows 0 to 35, 27 to 66 and 58 to 89. Rows 28 and 30 lie in the first overlap
    // and row 60 in the second; (5, 89) is in the last row and (0, 44) in the first column.
    const std::vector<QPoint> pixels{{10, 5}, {30, 28}, {31, 30}, {45, 60}, {5, 89}, {0, 44}};
    // Three overlapping bands, as the splitting cuts them.
    const std::pair<int, int> rows[] = {{0, 36}, {27, 40}, {58, 32}};
    std::vector<std::pair<QImage, int>> frames, points;
    std::vector<pagePictures::band> bands;
    for (const auto &[top, count] : rows) {
        // A band draws blocks only for pixels in its own rows, clipped at its edge: the block of
        // (45, 60) spans rows 56 to 63, and the third band holds it from 58 on.
        std::vector<QPoint> seen;
        for (const QPoint &p : pixels)
            if (p.y() >= top && p.y() < top + count)
                seen.push_back(p);
        frames.emplace_back(bandFrame(width, top, count, bs, seen), top);
        // The middle band is blue so that the overlaps tell multiplying from overwriting: red by
        // blue gives black at (30, 28), whereas an overwritten pixel would stay red or blue.
        points.emplace_back(bandPoints(width, top, count, seen, top == 27 ? qRgb(0, 0, 255) : qRgb(255, 0, 0)), top);
        bands.push_back({pngOf(frames.back().first), pngOf(points.back().first), top});
    }
    pagePictures page;
    ASSERT_TRUE(page.allocate(width, height));
    ASSERT_TRUE(page.joinBands(bands));
    // The joined frame is kept in grey, so the RGB reference is converted before the comparison;
    // the points keep their colours.
    EXPECT_EQ(page.frame, joinWholePages(frames, width, height).convertToFormat(QImage::Format_Grayscale8));
    EXPECT_EQ(page.point, joinWholePages(points, width, height));
}

TEST(markComposition, aBrokenBandPictureIsRefused)
{
    pagePictures page;
    ASSERT_TRUE(page.allocate(10, 10));
    // The first band is good, so one unreadable picture is enough to refuse the whole join.
    EXPECT_FALSE(page.joinBands({{pngOf(whitePicture(10, 4)), pngOf(whitePicture(10, 4)), 0}, {"not a png", pngOf(whitePicture(10, 4)), 4}}));
    // A picture whose header reads but whose rows stop short.
    const QByteArray whole = pngOf(whitePicture(10, 4));
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also damages the chunk before it.
    // Here it is the point picture that is cut.
    EXPECT_FALSE(page.joinBands({{pngOf(whitePicture(10, 4)), whole.left(whole.size() - 20), 0}}));
}

// The outlines the whole-page way: the edge operation on the whole frame picture, inverted.
QImage wholePageOutlines(const QImage &frame, double radius)
{
    const int width = frame.width(), height = frame.height();
    // Packed rows without padding, which is why the copies go row by row and later index with y *
    // width + x.
    std::vector<uint8_t> grey(size_t(width * height));
    for (int y = 0; y < height; ++y)
        std::copy_n(frame.constScanLine(y), width, grey.data() + y * width);
    // The operation works in place: grey goes in as the frame picture and comes out with bright
    // lines on black.
    EXPECT_TRUE(edgeGreyPicture(grey, width, height, radius));
    QImage layer(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            layer.scanLine(y)[x] = uint8_t(255 - grey[size_t(y * width + x)]);
    return layer;
}

TEST(markComposition, outlinesOnTilesNearMarksEqualTheWholePageOnes)
{
    struct edgeCase {
        const char *name;
        std::vector<QPoint> pixels;
    };
    // The page is 60 x 45 and the blocks reach 3 pixels. The corner blocks are cut off by the
    // page. The near places fill columns 11 to 16 and 17 to 22, so their blocks touch. With tiles
    // of 16, the block of (16, 16) spans 13 to 18 and crosses a border in both directions.
    const edgeCase cases[] = {
        {"one place inside", {{20, 15}}},
        {"places at the corners", {{0, 0}, {59, 44}}},
        {"a place at the left edge and one inside", {{1, 12}, {35, 30}}},
        {"places near each other", {{14, 14}, {20, 17}}},
        {"places on tile borders", {{16, 16}, {31, 8}, {47, 40}}},
        {"no place", {}},
    };
    for (const edgeCase &c : cases) {
        for (double radius : {1.0, 2.0, 3.0, 5.0}) {
            const pagePictures page = joinedPage(60, 45, 3, c.pixels);
            const QImage whole = wholePageOutlines(page.frame, radius);
            // Side 1 makes every pixel its own tile, 8 and 16 leave narrower tiles at the right
            // and bottom, and 1000 holds the page in one tile. The result must not depend on the
            // side.
            for (int tileSide : {1, 8, 16, 1000}) {
                SCOPED_TRACE(std::string(c.name) + ", radius " + std::to_string(radius) + ", tiles "
                             + std::to_string(tileSide));
                QImage tiled;
                ASSERT_TRUE(frameOutlines(page.frame, radius, tiled, tileSide));
                // Without marks no layer is made at all. The reference must then be fully white,
                // which shows that a null picture stands for the same result.
                if (c.pixels.empty()) {
                    EXPECT_TRUE(tiled.isNull());
                    QImage white(whole.size(), QImage::Format_Grayscale8);
                    white.fill(Qt::white);
                    EXPECT_EQ(whole, white);
                    continue;
                }
                EXPECT_EQ(tiled, whole);
            }
            // The lines lie along the blocks: the layer is not all white.
            bool dark = false;
            // Guards the comparison itself: two empty layers would also be equal.
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    dark = dark || whole.constScanLine(y)[x] < 128;
            EXPECT_EQ(dark, !c.pixels.empty());
        }
    }
}

// In the cases below the outline colour 0 gives red and 1 blue. The point colours are numbered
// separately: 0 draws red over the page, 3 multiplies red into it.
markSettings settingsOf(int64_t stepDepth, bool outlines, int64_t borderColor, bool points, int64_t pointColor)
{
    markSettings s;
    s.stepDepth = stepDepth;
    s.borderColorEnabled = outlines;
    s.borderColor = borderColor;
    s.pointColorEnabled = points;
    s.pointColor = pointColor;
    return s;
}

TEST(markComposition, toneOutlinesAndPointsOnTheDisplayPicture)
{
    const int bs = 4;
    const QPoint place(20, 15);
    const pagePictures page = joinedPage(40, 30, bs, {place});
    QImage outlines;
    ASSERT_TRUE(frameOutlines(page.frame, 2, outlines));
    QImage display(40, 30, QImage::Format_RGB888);
    display.fill(qRgb(40, 80, 120));
    // The block of (20, 15) covers columns 16 to 23 and rows 11 to 18. Thus inside lies in it
    // without being the marked pixel, beside is column 15, just outside where the outline runs,
    // and far is clear of both.
    const QPoint far(2, 27), inside(21, 15), beside(place.x() - bs - 1, place.y());

    struct toneCase {
        const char *name;
        markSettings settings;
        QRgb atFar, atInside, atBeside, atPlace;
    };
    // Washing c by g: (c x (255 - g) + 255 x g) / 255, g = 178 at 30, 255 at 0.
    const QRgb washed30 = qRgb(190, 202, 214);
    // At depth 30 the red channel 40 becomes (40 * 77 + 255 * 178) / 255 = 190. Blocks keep the
    // page colour at every depth, outlines cover the washed page, and points come on top.
    // Multiplied red keeps only the red channel, so (40, 80, 120) gives (40, 0, 0).
    const toneCase cases[] = {
        {"depth 100 leaves the page", settingsOf(100, false, 0, false, 0), qRgb(40, 80, 120), qRgb(40, 80, 120),
         qRgb(40, 80, 120), qRgb(40, 80, 120)},
        {"depth 0 whitens outside the blocks", settingsOf(0, false, 0, false, 0), qRgb(255, 255, 255),
         qRgb(40, 80, 120), qRgb(255, 255, 255), qRgb(40, 80, 120)},
        {"depth 30 washes to about 30 per cent", settingsOf(30, false, 0, false, 0), washed30, qRgb(40, 80, 120),
         washed30, qRgb(40, 80, 120)},
        {"blue outlines beside the block", settingsOf(30, true, 1, false, 0), washed30, qRgb(40, 80, 120),
         qRgb(0, 0, 255), qRgb(40, 80, 120)},
        {"an unknown frame colour draws black", settingsOf(30, true, 3, false, 0), washed30, qRgb(40, 80, 120),
         qRgb(0, 0, 0), qRgb(40, 80, 120)},
        {"red points drawn over", settingsOf(30, true, 0, true, 0), washed30, qRgb(40, 80, 120), qRgb(255, 0, 0),
         qRgb(255, 0, 0)},
        {"red points multiplied keep the page dark", settingsOf(30, false, 0, true, 3), washed30, qRgb(40, 80, 120),
         washed30, qRgb(40, 0, 0)},
    };
    for (const toneCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage result = composeMarkedPicture(display, page, outlines, c.settings);
        // Checked before the pixels are read, since the four places are valid only in a picture of
        // the display's size.
        ASSERT_EQ(result.size(), display.size());
        EXPECT_EQ(result.pixel(far), c.atFar);
        EXPECT_EQ(result.pixel(inside), c.atInside);
        EXPECT_EQ(result.pixel(beside), c.atBeside);
        EXPECT_EQ(result.pixel(place), c.atPlace);
    }
}

// White runs are skipped several pixels at a time: a lone mark at any
// column of a row, at the start, the end or across a skipped run's edge, is
// still joined, toned, outlined and pointed.
TEST(markComposition, aLoneMarkAtAnyColumnIsJoinedAndDrawn)
{
    // 37 is no multiple of 4, 8 or 16, so whatever number of those is taken at once, pixels remain
    // at the end of the row.
    const int width = 37, height = 3, row = 1;
    for (int column = 0; column < width; ++column) {
        SCOPED_TRACE(column);
        QImage frame = whitePicture(width, height);
        frame.setPixel(column, row, qRgb(0, 0, 0));
        QImage points = whitePicture(width, height);
        // The offsets 3, 5 and 7 wrap round the row (column 35 gives 3 here) and stay different
        // from each other and from the mark, so no two of them share a pixel.
        const int pointed = (column + 5) % width;
        points.setPixel(pointed, row, qRgb(255, 0, 0));
        pagePictures page;
        ASSERT_TRUE(page.allocate(width, height));
        ASSERT_TRUE(page.joinBands({{pngOf(frame), pngOf(points), 0}}));
        EXPECT_EQ(page.frame, frame.convertToFormat(QImage::Format_Grayscale8));
        EXPECT_EQ(page.point, points);

        QImage outlines(width, height, QImage::Format_Grayscale8);
        // The layer is made by hand rather than from the frame picture, so that a single dark
        // pixel stands alone.
        outlines.fill(255);
        const int outlined = (column + 3) % width;
        outlines.scanLine(row)[outlined] = 0;
        QImage display(width, height, QImage::Format_RGB888);
        display.fill(qRgb(40, 80, 120));
        // Depth 0: white outside the block, the page itself inside it.
        const QImage result = composeMarkedPicture(display, page, outlines, settingsOf(0, true, 1, true, 0));
        for (int x = 0; x < width; ++x) {
            const QRgb expected = x == pointed ? qRgb(255, 0, 0)
                : x == outlined                ? qRgb(0, 0, 255)
                : x == column                  ? qRgb(40, 80, 120)
                                               : qRgb(255, 255, 255);
            EXPECT_EQ(result.pixel(x, row), expected) << x;
        }

        // One inked pixel on white paper, washed at depth 30 (white stays white).
        QImage paper = whitePicture(width, height);
        const int inked = (column + 7) % width;
        paper.setPixel(inked, row, qRgb(40, 80, 120));
        const QRgb washed30 = qRgb(190, 202, 214);
        // The page still holds its point, but with points turned off it must not show. The null
        // picture is accepted in place of outlines.
        const QImage marked = composeMarkedPicture(paper, page, QImage(), settingsOf(30, false, 0, false, 0));
        // This washing takes no marks, so the ink, which lies outside the block, comes out the
        // same in both pictures.
        const QImage washed = washedPicture(paper, settingsOf(30, false, 0, false, 0));
        for (int x = 0; x < width; ++x) {
            const QRgb ink = x == inked ? (x == column ? qRgb(40, 80, 120) : washed30) : qRgb(255, 255, 255);
            EXPECT_EQ(marked.pixel(x, row), ink) << x;
            EXPECT_EQ(washed.pixel(x, row), x == inked ? washed30 : qRgb(255, 255, 255)) << x;
        }
    }
}

TEST(markComposition, aPageWithoutMarksIsWashedEverywhere)
{
    const pagePictures page = joinedPage(12, 9, 3, {});
    QImage outlines;
    ASSERT_TRUE(frameOutlines(page.frame, 2, outlines));
    EXPECT_TRUE(outlines.isNull());
    QImage display(12, 9, QImage::Format_RGB888);
    display.fill(qRgb(0, 0, 0));
    const QImage result = composeMarkedPicture(display, page, outlines, settingsOf(50, true, 0, true, 0));
    QImage expected(12, 9, QImage::Format_RGB888);
    // On a black page the wash formula leaves only its grey value: (0 + 255 * 128) / 255 = 128 for
    // depth 50. Outlines and points are enabled but have nothing to draw.
    expected.fill(qRgb(128, 128, 128));
    EXPECT_EQ(result, expected);

    // The washing of a page known to have no mark gives the same pictures,
    // for every tone depth, with or without outlines and points, on padded
    // rows and on a display picture of another format.
    QImage gradient(13, 9, QImage::Format_RGB888);
    // The factors keep red at 228 and green at 224 at most, and blue wraps at 256. A row of 13
    // pixels takes 39 bytes and is padded to 40.
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 19, y * 28, (x * y * 7) % 256));
    const pagePictures blank = joinedPage(13, 9, 3, {});
    for (const QImage &shown : {gradient, gradient.convertToFormat(QImage::Format_RGB32)}) {
        for (const markSettings &settings : {settingsOf(0, false, 0, false, 0), settingsOf(30, true, 1, true, 3),
                                             settingsOf(50, true, 0, true, 0), settingsOf(100, false, 0, true, 6)}) {
            SCOPED_TRACE(settings.stepDepth);
            // washedPicture may replace the full composition only while the two agree exactly, so
            // a change to the tone in one has to be made in the other.
            EXPECT_EQ(washedPicture(shown, settings), composeMarkedPicture(shown, blank, QImage(), settings));
        }
    }
}

} // namespace
