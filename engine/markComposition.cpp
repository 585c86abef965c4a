#include "markComposition.h"

#include "engine/pictureOperations.h"
#include "platform/edges/edgeOutline.h"
#include "platform/png/pngCodec.h"

#include "engine/parallelRows.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t white = 255;

uint8_t greyOf(const uint8_t *rgb)
{
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2])
        return rgb[0];
    return uint8_t(qGray(rgb[0], rgb[1], rgb[2]));
}

uint8_t multiply(unsigned a, unsigned b)
{
    return uint8_t(a * b / 255);
}

std::array<uint8_t, 3> outlineColour(int64_t borderColor)
{
    switch (borderColor) {
    case 0:
        return {255, 0, 0};
    case 1:
        return {0, 0, 255};
    case 2:
        return {0, 255, 0};
    default:
        return {0, 0, 0};
    }
}

} // namespace

namespace {

// White in every 8-bit grey or RGB format is all bytes 255. A page-size
// picture's first touch costs as much as its filling: both run on all processors.
void fillWhiteOnAllProcessors(QImage &picture)
{
    uint8_t *const bits = picture.bits();
    const int64_t stride = picture.bytesPerLine();
    forEachChunk(picture.height(), 64, [&](int64_t first, int64_t end) {
        std::memset(bits + first * stride, 0xFF, size_t((end - first) * stride));
    });
}

} // namespace

bool pagePictures::allocate(int64_t width, int64_t height)
{
    if (width < 1 || height < 1 || width > 30000 || height > 30000)
        return false;
    frame = QImage(int(width), int(height), QImage::Format_Grayscale8);
    point = QImage(int(width), int(height), QImage::Format_RGB888);
    if (frame.isNull() || point.isNull())
        return false;
    fillWhiteOnAllProcessors(frame);
    fillWhiteOnAllProcessors(point);
    return true;
}

bool pagePictures::joinBands(const std::vector<band> &bands)
{
    struct decoded {
        int64_t frameWidth = 0, frameHeight = 0, pointWidth = 0, pointHeight = 0;
        std::vector<uint8_t> frame;   // grey
        std::vector<uint8_t> point;   // RGB
    };
    std::vector<decoded> pictures(bands.size());
    std::atomic<bool> broken{false};
    // Bands decode on threads of their own; the join then gives each thread
    // page rows of its own, so overlapping bands never meet on one row.
    const bool done = forEachChunk(int64_t(bands.size()), 1, [&](int64_t first, int64_t end) {
        for (int64_t j = first; j < end; ++j) {
            decoded &d = pictures[size_t(j)];
            std::vector<uint8_t> rgb;
            if (!decodeRgbPng(bands[size_t(j)].framePng, d.frameWidth, d.frameHeight, rgb)
                || !decodeRgbPng(bands[size_t(j)].pointPng, d.pointWidth, d.pointHeight, d.point)) {
                broken = true;
                return;
            }
            d.frame.resize(size_t(d.frameWidth * d.frameHeight));
            for (size_t i = 0; i < d.frame.size(); ++i)
                d.frame[i] = greyOf(rgb.data() + i * 3);
        }
    });
    if (!done || broken)
        return false;
    const int64_t width = frame.width();
    const int64_t height = frame.height();
    uint8_t *frameBits = frame.bits();
    uint8_t *pointBits = point.bits();
    const qsizetype frameStride = frame.bytesPerLine();
    const qsizetype pointStride = point.bytesPerLine();
    // Each band picture lies at its band's first row in its own size; what
    // falls outside the page is not drawn.
    return forEachChunk(height, 64, [&](int64_t firstRow, int64_t endRow) {
        for (size_t j = 0; j < bands.size(); ++j) {
            const decoded &d = pictures[j];
            const int64_t top = bands[j].top;
            for (int64_t y = std::max(firstRow, top); y < std::min(endRow, top + d.frameHeight); ++y) {
                const uint8_t *in = d.frame.data() + (y - top) * d.frameWidth;
                uint8_t *out = frameBits + y * frameStride;
                const int64_t columns = std::min(d.frameWidth, width);
                for (int64_t x = 0; x < columns; ++x)
                    if (in[x] != white)
                        out[x] = multiply(out[x], in[x]);
            }
            for (int64_t y = std::max(firstRow, top); y < std::min(endRow, top + d.pointHeight); ++y) {
                const uint8_t *in = d.point.data() + (y - top) * d.pointWidth * 3;
                uint8_t *out = pointBits + y * pointStride;
                const int64_t values = std::min(d.pointWidth, width) * 3;
                for (int64_t i = 0; i < values; ++i)
                    if (in[i] != white)
                        out[i] = multiply(out[i], in[i]);
            }
        }
    });
}

bool frameOutlines(const QImage &frame, double radius, QImage &layer, int tileSide)
{
    layer = QImage();
    if (frame.isNull())
        return false;
    const int width = frame.width();
    const int height = frame.height();
    // The edge operation reaches ceil(radius) pixels; two more keep a worked
    // region's border white, so the copies GraphicsMagick makes beyond it
    // match the white page there.
    const int margin = int(std::ceil(std::max(radius, 0.0))) + 2;
    const int side = std::max(tileSide, margin);
    // Marks are noted per cell of `margin` pixels; a tile needs the operation
    // when a marked cell lies in it or one cell around it, which covers every
    // mark within the margin of the tile.
    const int cellColumns = (width + margin - 1) / margin;
    const int cellRows = (height + margin - 1) / margin;
    std::vector<uint8_t> cells(size_t(cellColumns * cellRows), 0);
    // Threads take whole cell rows, so no two write the same cell.
    forEachChunk(cellRows, 16, [&](int64_t firstCellRow, int64_t endCellRow) {
        for (int y = int(firstCellRow) * margin; y < std::min(height, int(endCellRow) * margin); ++y) {
            const uint8_t *line = frame.constScanLine(y);
            uint8_t *cellRow = cells.data() + (y / margin) * cellColumns;
            for (int x = 0; x < width; ++x)
                if (line[x] != white)
                    cellRow[x / margin] = 1;
        }
    });
    std::vector<QRect> tiles;
    for (int top = 0; top < height; top += side) {
        for (int left = 0; left < width; left += side) {
            const QRect tile = QRect(left, top, side, side) & frame.rect();
            const int c0 = std::max(tile.left() / margin - 1, 0), c1 = std::min(tile.right() / margin + 1, cellColumns - 1);
            const int r0 = std::max(tile.top() / margin - 1, 0), r1 = std::min(tile.bottom() / margin + 1, cellRows - 1);
            bool near = false;
            for (int r = r0; r <= r1 && !near; ++r)
                for (int c = c0; c <= c1 && !near; ++c)
                    near = cells[size_t(r * cellColumns + c)] != 0;
            if (near)
                tiles.push_back(tile);
        }
    }
    if (tiles.empty())
        return true;
    layer = QImage(width, height, QImage::Format_Grayscale8);
    if (layer.isNull())
        return false;
    fillWhiteOnAllProcessors(layer);
    // GraphicsMagick refuses a picture narrower than its kernel, so a region
    // at a page edge takes more of the page beside it; more context changes
    // no pixel.
    const int kernel = 2 * margin + 1;
    uint8_t *layerBits = layer.bits();
    const qsizetype layerStride = layer.bytesPerLine();
    std::atomic<bool> failed{false};
    // Tiles do not overlap, so each thread writes pixels of its own.
    const bool done = forEachChunk(int64_t(tiles.size()), 4, [&](int64_t first, int64_t end) {
        std::vector<uint8_t> grey;
        for (int64_t t = first; t < end && !failed; ++t) {
            const QRect &tile = tiles[size_t(t)];
            QRect region = tile.adjusted(-margin, -margin, margin, margin) & frame.rect();
            if (region.width() < kernel)
                region = region.adjusted(-(kernel - region.width()), 0, kernel - region.width(), 0) & frame.rect();
            if (region.height() < kernel)
                region = region.adjusted(0, -(kernel - region.height()), 0, kernel - region.height()) & frame.rect();
            const int64_t regionWidth = region.width();
            grey.resize(size_t(regionWidth * region.height()));
            for (int y = 0; y < region.height(); ++y)
                std::copy_n(frame.constScanLine(region.top() + y) + region.left(), regionWidth,
                            grey.data() + y * regionWidth);
            if (!edgeGreyPicture(grey, regionWidth, region.height(), radius)) {
                failed = true;
                return;
            }
            for (int y = tile.top(); y <= tile.bottom(); ++y) {
                const uint8_t *in = grey.data() + (y - region.top()) * regionWidth + (tile.left() - region.left());
                uint8_t *out = layerBits + y * layerStride + tile.left();
                for (int x = 0; x < tile.width(); ++x)
                    out[x] = uint8_t(255 - in[x]);
            }
        }
    });
    if (!done || failed) {
        layer = QImage();
        return false;
    }
    return true;
}

QImage composeMarkedPicture(const QImage &display, const pagePictures &page, const QImage &outlines,
                            const markSettings &settings)
{
    if (display.isNull() || display.size() != page.frame.size())
        return QImage();
    const QImage source = display.format() == QImage::Format_RGB888 ? display
                                                                    : display.convertToFormat(QImage::Format_RGB888);
    QImage result(source.size(), QImage::Format_RGB888);
    if (source.isNull() || result.isNull())
        return QImage();
    // The tone layer is white whose opacity is the colorized frame value:
    // full strength of the page inside the blocks, washed out elsewhere.
    const std::array<uint8_t, 256> tone = colorizeTable(settings.stepDepth);
    std::vector<uint8_t> washed(256 * 256);
    for (unsigned alpha = 0; alpha < 256; ++alpha)
        for (unsigned c = 0; c < 256; ++c)
            washed[alpha * 256 + c] = uint8_t((c * (255 - alpha) + 255 * alpha + 127) / 255);
    const std::array<uint8_t, 3> colour = outlineColour(settings.borderColor);
    const bool drawOutlines = settings.borderColorEnabled && outlines.size() == result.size();
    const bool multiplyPoints = settings.pointColor >= 3 && settings.pointColor <= 5;
    const int width = result.width();
    // Raw rows taken once: the threads below only read these pictures or
    // write rows of their own.
    uint8_t *resultBits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const bool done = forEachChunk(result.height(), 32, [&](int64_t firstRow, int64_t endRow) {
        for (int y = int(firstRow); y < int(endRow); ++y) {
            uint8_t *out = resultBits + y * stride;
            const uint8_t *in = source.constScanLine(y);
            const uint8_t *frameRow = page.frame.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const uint8_t *table = washed.data() + tone[frameRow[x]] * 256;
                for (int i = 0; i < 3; ++i)
                    out[x * 3 + i] = table[in[x * 3 + i]];
            }
            if (drawOutlines) {
                const uint8_t *line = outlines.constScanLine(y);
                for (int x = 0; x < width; ++x) {
                    const unsigned a = line[x];
                    if (a == white)
                        continue;
                    uint8_t *c = out + x * 3;
                    for (int i = 0; i < 3; ++i)
                        c[i] = uint8_t(colour[size_t(i)] + (255 - colour[size_t(i)]) * a / 255);
                }
            }
            if (settings.pointColorEnabled) {
                const uint8_t *pointRow = page.point.constScanLine(y);
                for (int x = 0; x < width; ++x) {
                    const uint8_t *p = pointRow + x * 3;
                    if (p[0] == white && p[1] == white && p[2] == white)
                        continue;
                    uint8_t *c = out + x * 3;
                    for (int i = 0; i < 3; ++i)
                        c[i] = multiplyPoints ? multiply(c[i], p[i]) : p[i];
                }
            }
        }
    });
    if (!done)
        return QImage();
    return result;
}
