#include "markComposition.h"

#include "engine/pictureOperations.h"
#include "platform/edges/edgeOutline.h"
#include "platform/png/pngCodec.h"
#include "shared/parallelRows.h"

#include <QColor>
#include <QThread>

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

// The first byte from `from` on that is not `value`, or `end`; eight bytes
// are looked at a time.
int64_t runEnd(const uint8_t *row, uint8_t value, int64_t from, int64_t end)
{
    uint64_t eight;
    std::memset(&eight, value, sizeof eight);
    int64_t x = from;
    for (; x + 8 <= end; x += 8) {
        uint64_t word;
        std::memcpy(&word, row + x, sizeof word);
        if (word != eight)
            break;
    }
    while (x < end && row[x] == value)
        ++x;
    return x;
}

// The first byte from `from` on that is not white, or `end`.
int64_t nextNonWhite(const uint8_t *row, int64_t from, int64_t end)
{
    return runEnd(row, white, from, end);
}

// Bytes through a table that keeps white white: white stretches are set at
// once, the bytes between them looked up.
void tableRun(const uint8_t *from, uint8_t *to, int64_t bytes, const uint8_t *table)
{
    if (table[white] != white) {
        for (int64_t i = 0; i < bytes; ++i)
            to[i] = table[from[i]];
        return;
    }
    for (int64_t i = 0; i < bytes;) {
        const int64_t inked = nextNonWhite(from, i, bytes);
        std::memset(to + i, white, size_t(inked - i));
        for (i = inked; i < bytes && from[i] != white; ++i)
            to[i] = table[from[i]];
    }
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

namespace {

// The height a PNG declares in its header; False when the data is no PNG.
bool pngHeight(const QByteArray &png, int64_t &height)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 24 || std::memcmp(png.constData(), signature, 8) != 0
        || std::memcmp(png.constData() + 12, "IHDR", 4) != 0)
        return false;
    const auto *h = reinterpret_cast<const uint8_t *>(png.constData()) + 20;
    height = (int64_t(h[0]) << 24) | (int64_t(h[1]) << 16) | (int64_t(h[2]) << 8) | int64_t(h[3]);
    return true;
}

// The number of bands each page row lies in, for bands of the given heights at
// their first rows; rows outside the page are not counted.
std::vector<uint8_t> bandsPerRow(const std::vector<int64_t> &tops, const std::vector<int64_t> &heights,
                                 int64_t pageHeight)
{
    std::vector<uint8_t> count(size_t(std::max<int64_t>(pageHeight, 0)), 0);
    for (size_t j = 0; j < tops.size(); ++j) {
        for (int64_t y = std::max<int64_t>(tops[j], 0); y < std::min(pageHeight, tops[j] + heights[j]); ++y)
            count[size_t(y)] = uint8_t(std::min(int(count[size_t(y)]) + 1, 2));
    }
    return count;
}

// White leaves a value as it is: only the others are multiplied in.
void multiplyRow(const uint8_t *in, uint8_t *out, int64_t values)
{
    for (int64_t i = nextNonWhite(in, 0, values); i < values; i = nextNonWhite(in, i + 1, values))
        out[i] = multiply(out[i], in[i]);
}

} // namespace

bool pagePictures::joinBands(const std::vector<band> &bands)
{
    const int64_t width = frame.width();
    const int64_t height = frame.height();
    // A row that lies in one band only is multiplied into the page as its
    // band decodes; a row that several bands share is kept until every band
    // has decoded, then multiplied in band order, so each pixel is the same
    // product of the same factors in the same order as when all bands were
    // decoded first. The bands' pictures are never held whole.
    std::vector<int64_t> tops(bands.size());
    std::vector<int64_t> frameHeights(bands.size());
    std::vector<int64_t> pointHeights(bands.size());
    for (size_t j = 0; j < bands.size(); ++j) {
        tops[j] = bands[j].top;
        if (!pngHeight(bands[j].framePng, frameHeights[j]) || !pngHeight(bands[j].pointPng, pointHeights[j]))
            return false;
    }
    const std::vector<uint8_t> frameBands = bandsPerRow(tops, frameHeights, height);
    const std::vector<uint8_t> pointBands = bandsPerRow(tops, pointHeights, height);

    struct sharedRows {
        int64_t frameWidth = 0, pointWidth = 0;
        std::vector<int64_t> frameRows, pointRows;   // page rows, in order
        std::vector<uint8_t> frame;                  // grey, frameWidth a row
        std::vector<uint8_t> point;                  // RGB, 3 x pointWidth a row
    };
    std::vector<sharedRows> kept(bands.size());
    uint8_t *frameBits = frame.bits();
    uint8_t *pointBits = point.bits();
    const qsizetype frameStride = frame.bytesPerLine();
    const qsizetype pointStride = point.bytesPerLine();
    std::atomic<bool> broken{false};
    const bool done = forEachChunk(int64_t(bands.size()), 1, [&](int64_t first, int64_t end) {
        std::vector<uint8_t> grey;
        for (int64_t j = first; j < end && !broken; ++j) {
            sharedRows &mine = kept[size_t(j)];
            const int64_t top = tops[size_t(j)];
            const bool frameOk = decodeRgbPngRows(
                bands[size_t(j)].framePng,
                [&](int64_t w, int64_t h) {
                    mine.frameWidth = w;
                    grey.resize(size_t(w));
                    return h == frameHeights[size_t(j)];
                },
                [&](int64_t row, const uint8_t *rgb) {
                    const int64_t y = top + row;
                    if (y < 0 || y >= height)
                        return;
                    // White runs are most of a row: they are found and set eight pixels at a time.
                    for (int64_t x = 0; x < mine.frameWidth;) {
                        const int64_t end = nextNonWhite(rgb, x * 3, mine.frameWidth * 3) / 3;
                        std::memset(grey.data() + x, white, size_t(end - x));
                        if (end < mine.frameWidth)
                            grey[size_t(end)] = greyOf(rgb + end * 3);
                        x = end + 1;
                    }
                    if (frameBands[size_t(y)] > 1) {
                        mine.frameRows.push_back(y);
                        mine.frame.insert(mine.frame.end(), grey.begin(), grey.end());
                    } else {
                        multiplyRow(grey.data(), frameBits + y * frameStride, std::min(mine.frameWidth, width));
                    }
                });
            const bool pointOk = frameOk && decodeRgbPngRows(
                bands[size_t(j)].pointPng,
                [&](int64_t w, int64_t h) {
                    mine.pointWidth = w;
                    return h == pointHeights[size_t(j)];
                },
                [&](int64_t row, const uint8_t *rgb) {
                    const int64_t y = top + row;
                    if (y < 0 || y >= height)
                        return;
                    if (pointBands[size_t(y)] > 1) {
                        mine.pointRows.push_back(y);
                        mine.point.insert(mine.point.end(), rgb, rgb + mine.pointWidth * 3);
                    } else {
                        multiplyRow(rgb, pointBits + y * pointStride, std::min(mine.pointWidth, width) * 3);
                    }
                });
            if (!pointOk)
                broken = true;
        }
    });
    if (!done || broken)
        return false;
    // The shared rows, in band order; each thread takes page rows of its own.
    return forEachChunk(height, 64, [&](int64_t firstRow, int64_t endRow) {
        for (const sharedRows &mine : kept) {
            for (size_t i = 0; i < mine.frameRows.size(); ++i) {
                const int64_t y = mine.frameRows[i];
                if (y >= firstRow && y < endRow)
                    multiplyRow(mine.frame.data() + i * size_t(mine.frameWidth), frameBits + y * frameStride,
                                std::min(mine.frameWidth, width));
            }
            for (size_t i = 0; i < mine.pointRows.size(); ++i) {
                const int64_t y = mine.pointRows[i];
                if (y >= firstRow && y < endRow)
                    multiplyRow(mine.point.data() + i * size_t(mine.pointWidth) * 3, pointBits + y * pointStride,
                                std::min(mine.pointWidth, width) * 3);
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
    // Marks are noted per cell of `margin` pixels. A pixel whose neighbours
    // within the operation's reach are all white stays white, so a tile needs
    // the operation only within a margin of the marked cells in it or one cell
    // around it (which hold every mark within reach of the tile); the rest of
    // it keeps the white it starts with.
    const int cellColumns = (width + margin - 1) / margin;
    const int cellRows = (height + margin - 1) / margin;
    std::vector<uint8_t> cells(size_t(cellColumns * cellRows), 0);
    // Threads take whole cell rows, so no two write the same cell.
    forEachChunk(cellRows, 16, [&](int64_t firstCellRow, int64_t endCellRow) {
        for (int y = int(firstCellRow) * margin; y < std::min(height, int(endCellRow) * margin); ++y) {
            const uint8_t *line = frame.constScanLine(y);
            uint8_t *cellRow = cells.data() + (y / margin) * cellColumns;
            for (int x = int(nextNonWhite(line, 0, width)); x < width; x = int(nextNonWhite(line, x + 1, width)))
                cellRow[x / margin] = 1;
        }
    });
    std::vector<QRect> tiles;
    for (int top = 0; top < height; top += side) {
        for (int left = 0; left < width; left += side) {
            const QRect tile = QRect(left, top, side, side) & frame.rect();
            const int c0 = std::max(tile.left() / margin - 1, 0), c1 = std::min(tile.right() / margin + 1, cellColumns - 1);
            const int r0 = std::max(tile.top() / margin - 1, 0), r1 = std::min(tile.bottom() / margin + 1, cellRows - 1);
            int firstColumn = c1 + 1, lastColumn = c0 - 1, firstRow = r1 + 1, lastRow = r0 - 1;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    if (cells[size_t(r * cellColumns + c)] != 0) {
                        firstColumn = std::min(firstColumn, c);
                        lastColumn = std::max(lastColumn, c);
                        firstRow = std::min(firstRow, r);
                        lastRow = std::max(lastRow, r);
                    }
            if (lastColumn < firstColumn)
                continue;
            const QRect reached = QRect(QPoint((firstColumn - 1) * margin, (firstRow - 1) * margin),
                                        QPoint((lastColumn + 2) * margin - 1, (lastRow + 2) * margin - 1))
                                  & tile;
            if (!reached.isEmpty())
                tiles.push_back(reached);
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
    // Tiles do not overlap, so each thread writes pixels of its own. A tile
    // takes milliseconds and threads start and run unevenly: each takes the
    // next tile as it finishes one, rather than a share fixed beforehand.
    std::atomic<size_t> nextTile{0};
    const int64_t takers = std::min<int64_t>(int64_t(tiles.size()), std::max(QThread::idealThreadCount(), 1));
    const bool done = forEachChunk(takers, 1, [&](int64_t, int64_t) {
        std::vector<uint8_t> grey;
        for (size_t t = nextTile++; t < tiles.size() && !failed; t = nextTile++) {
            const QRect &tile = tiles[t];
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

namespace {

// A channel value under white of opacity alpha.
uint8_t washedValue(unsigned c, unsigned alpha)
{
    return uint8_t((c * (255 - alpha) + 255 * alpha + 127) / 255);
}

} // namespace

QImage washedPicture(const QImage &display, const markSettings &settings)
{
    const QImage source = display.format() == QImage::Format_RGB888 ? display
                                                                    : display.convertToFormat(QImage::Format_RGB888);
    if (source.isNull())
        return QImage();
    QImage result(source.size(), QImage::Format_RGB888);
    if (result.isNull())
        return QImage();
    // The tone of a white frame value, the same for every pixel of the page.
    const unsigned alpha = colorizeTable(settings.stepDepth)[white];
    std::array<uint8_t, 256> washed{};
    for (unsigned c = 0; c < 256; ++c)
        washed[c] = washedValue(c, alpha);
    const qsizetype rowBytes = qsizetype(result.width()) * 3;
    uint8_t *resultBits = result.bits();
    const qsizetype stride = result.bytesPerLine();
    const bool done = forEachChunk(result.height(), 32, [&](int64_t firstRow, int64_t endRow) {
        for (int y = int(firstRow); y < int(endRow); ++y) {
            tableRun(source.constScanLine(y), resultBits + y * stride, rowBytes, washed.data());
        }
    });
    return done ? result : QImage();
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
            washed[alpha * 256 + c] = washedValue(c, alpha);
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
            // A frame row is long runs of one value: each run takes its
            // table once, and a run at full strength is the page as it is.
            for (int x = 0; x < width;) {
                const uint8_t value = frameRow[x];
                const int end = int(runEnd(frameRow, value, x + 1, width));
                const unsigned alpha = tone[value];
                const size_t bytes = size_t(end - x) * 3;
                if (alpha == 0) {
                    std::memcpy(out + x * 3, in + x * 3, bytes);
                } else {
                    tableRun(in + x * 3, out + x * 3, int64_t(bytes), washed.data() + alpha * 256);
                }
                x = end;
            }
            if (drawOutlines) {
                const uint8_t *line = outlines.constScanLine(y);
                for (int x = int(nextNonWhite(line, 0, width)); x < width; x = int(nextNonWhite(line, x + 1, width))) {
                    const unsigned a = line[x];
                    uint8_t *c = out + x * 3;
                    for (int i = 0; i < 3; ++i)
                        c[i] = uint8_t(colour[size_t(i)] + (255 - colour[size_t(i)]) * a / 255);
                }
            }
            if (settings.pointColorEnabled) {
                const uint8_t *pointRow = page.point.constScanLine(y);
                for (int x = int(nextNonWhite(pointRow, 0, width * 3) / 3); x < width;
                     x = int(nextNonWhite(pointRow, (x + 1) * 3, width * 3) / 3)) {
                    const uint8_t *p = pointRow + x * 3;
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
