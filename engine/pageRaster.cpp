#include "pageRaster.h"

#include "platform/raster/cmykDisplayTransform.h"
#include "shared/parallelRows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

int64_t pageRaster::open(const QString &path)
{
    kind_ = rasterKind();
    path_ = path;
    if (!reader_.open(path))
        return unreadable;
    if (!classifyRaster(reader_.layout(), kind_) || !rowFits()) {
        reader_.close();
        return unreadable;
    }
    return ok;
}

// The row the reader gives must be exactly what the classification says it
// holds; a reader that disagrees would otherwise copy past the row.
bool pageRaster::rowFits() const
{
    const int64_t w = width();
    const int64_t samples = kind_.colorSpace == colorSpaceCmyk ? 4 : kind_.colorSpace == colorSpaceRgb ? 3 : 1;
    const int64_t expected = reader_.layout().bitsPerSample == 1 ? (w + 7) / 8 : w * samples;
    return reader_.rowSamples() == samples && reader_.rowBytes() == expected;
}

// Reads the raster's rows in order into `row` and hands each one that lands on
// the page to `place` with its page row and the raster columns that fit.
template <typename Place>
int64_t pageRaster::visitPageRows(std::vector<uint8_t> &row, int64_t pageWidth, int64_t pageHeight, int64_t x0,
                                  int64_t y0, Place place)
{
    const int64_t firstColumn = std::max<int64_t>(0, -x0);
    const int64_t lastColumn = std::min<int64_t>(width(), pageWidth - x0);
    for (int64_t r = 0; r < height(); ++r) {
        const int64_t pageRow = y0 + r;
        if (pageRow >= pageHeight)
            break;
        if (!reader_.readRow(uint32_t(r), row.data()))
            return unreadable;
        if (pageRow >= 0 && lastColumn > firstColumn)
            place(pageRow, firstColumn, lastColumn);
    }
    return ok;
}

int64_t pageRaster::layCmyk(std::vector<uint8_t> &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0)
{
    std::vector<uint8_t> row;
    // A raster whose rows land whole on the page is read straight into it;
    // only one cut at the page's left or right edge needs a row in between.
    const bool wholeRows = x0 >= 0 && x0 + width() <= pageWidth;
    try {
        page.assign(size_t(pageWidth) * size_t(pageHeight) * 4, 0);
        row.resize(size_t(reader_.rowBytes()));
    } catch (const std::bad_alloc &) {
        page.clear();
        page.shrink_to_fit();
        return noPageBuffer;
    }
    if (wholeRows) {
        for (int64_t r = 0; r < height(); ++r) {
            const int64_t pageRow = y0 + r;
            if (pageRow >= pageHeight)
                break;
            uint8_t *target = pageRow >= 0 ? page.data() + size_t((pageRow * pageWidth + x0) * 4) : row.data();
            if (!reader_.readRow(uint32_t(r), target))
                return unreadable;
        }
        return ok;
    }
    return visitPageRows(row, pageWidth, pageHeight, x0, y0,
                         [&](int64_t pageRow, int64_t firstColumn, int64_t lastColumn) {
                             std::memcpy(page.data() + size_t((pageRow * pageWidth + x0 + firstColumn) * 4),
                                         row.data() + size_t(firstColumn * 4),
                                         size_t((lastColumn - firstColumn) * 4));
                         });
}

int64_t pageRaster::drawCmykPicture(QImage &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0,
                                    const cmykDisplayTransform &transform)
{
    page = QImage(int(pageWidth), int(pageHeight), QImage::Format_RGB888);
    if (page.isNull())
        return noPicture;
    const uint8_t noInkCmyk[4] = {0, 0, 0, 0};
    uint8_t noInk[3] = {0, 0, 0};
    transform.convertRow(noInkCmyk, noInk, 1);
    const auto fillNoInk = [&noInk](uint8_t *out, int64_t pixels) {
        for (int64_t x = 0; x < pixels; ++x, out += 3)
            std::memcpy(out, noInk, 3);
    };
    // Row addresses are taken from one access on this thread: the threads below never touch the picture object.
    uint8_t *const pixels = page.bits();
    const int64_t rgbStride = page.bytesPerLine();
    const tiffRasterLayout layout = reader_.layout();
    const int64_t rowBytes = reader_.rowBytes();
    const int64_t firstColumn = std::max<int64_t>(0, -x0);
    const int64_t lastColumn = std::max(firstColumn, std::min<int64_t>(width(), pageWidth - x0));
    const int64_t stripRows = reader_.rowsPerRead();
    std::atomic<int64_t> failure{ok};
    const auto fail = [&failure](int64_t code) {
        int64_t none = ok;
        failure.compare_exchange_strong(none, code);
    };
    // A block never holds fewer rows than a strip or a row of tiles, so none is decoded more than twice.
    forEachChunk(pageHeight, std::max<int64_t>(64, stripRows), [&](int64_t first, int64_t end) {
        try {
            // Raster rows [rasterFirst, rasterEnd) land on the block's page rows.
            const int64_t rasterFirst = std::clamp<int64_t>(first - y0, 0, height());
            const int64_t rasterEnd = std::clamp<int64_t>(end - y0, 0, height());
            tiffRasterReader reader;
            std::vector<uint8_t> row;
            if (rasterFirst < rasterEnd) {
                try {
                    row.resize(size_t(rowBytes));
                } catch (const std::bad_alloc &) {
                    fail(noPageBuffer);
                    return;
                }
                if (!reader.open(path_) || reader.rowBytes() != rowBytes || reader.layout().width != layout.width
                    || reader.layout().height != layout.height) {
                    fail(unreadable);
                    return;
                }
                // Strips and rows of tiles are entered at their first row; the
                // block holding the page's top reads from the raster's first
                // row, as a reading in one pass would.
                const int64_t start = first == 0 ? 0 : rasterFirst - rasterFirst % stripRows;
                for (int64_t r = start; r < rasterFirst; ++r) {
                    if (!reader.readRow(uint32_t(r), row.data())) {
                        fail(unreadable);
                        return;
                    }
                }
            }
            for (int64_t y = first; y < end; ++y) {
                if (failure.load() != ok)
                    return;
                uint8_t *out = pixels + y * rgbStride;
                const int64_t r = y - y0;
                if (r < rasterFirst || r >= rasterEnd || lastColumn == firstColumn) {
                    if (r >= rasterFirst && r < rasterEnd && !reader.readRow(uint32_t(r), row.data())) {
                        fail(unreadable);
                        return;
                    }
                    fillNoInk(out, pageWidth);
                    continue;
                }
                if (!reader.readRow(uint32_t(r), row.data())) {
                    fail(unreadable);
                    return;
                }
                fillNoInk(out, x0 + firstColumn);
                transform.convertRow(row.data() + firstColumn * 4, out + (x0 + firstColumn) * 3,
                                     lastColumn - firstColumn);
                fillNoInk(out + (x0 + lastColumn) * 3, pageWidth - (x0 + lastColumn));
            }
        } catch (const std::bad_alloc &) {
            fail(noPageBuffer);
        } catch (...) {
            fail(unreadable);
        }
    });
    if (failure.load() != ok) {
        page = QImage();
        return failure.load();
    }
    return ok;
}

int64_t pageRaster::drawPicture(QImage &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0)
{
    page = QImage(int(pageWidth), int(pageHeight), QImage::Format_RGB888);
    if (page.isNull())
        return noPicture;
    page.fill(Qt::white);
    std::vector<uint8_t> row;
    try {
        row.resize(size_t(reader_.rowBytes()));
    } catch (const std::bad_alloc &) {
        page = QImage();
        return noPicture;
    }
    const tiffRasterLayout &layout = reader_.layout();
    const bool oneBit = layout.bitsPerSample == 1;
    // Zero is white for min-is-white rasters: their values are turned over.
    const bool zeroIsWhite = layout.photometric == 0;
    return visitPageRows(row, pageWidth, pageHeight, x0, y0,
                         [&](int64_t pageRow, int64_t firstColumn, int64_t lastColumn) {
                             uint8_t *out = page.scanLine(int(pageRow)) + (x0 + firstColumn) * 3;
                             if (kind_.colorSpace == colorSpaceRgb) {
                                 std::memcpy(out, row.data() + firstColumn * 3, size_t((lastColumn - firstColumn) * 3));
                                 return;
                             }
                             for (int64_t x = firstColumn; x < lastColumn; ++x, out += 3) {
                                 uint8_t value = oneBit ? (((row[size_t(x >> 3)] >> (7 - (x & 7))) & 1) ? 255 : 0)
                                                        : row[size_t(x)];
                                 if (zeroIsWhite)
                                     value = uint8_t(255 - value);
                                 out[0] = out[1] = out[2] = value;
                             }
                         });
}

QImage cmykDisplayPicture(const std::vector<uint8_t> &page, int64_t pageWidth, int64_t pageHeight,
                          const cmykDisplayTransform &transform)
{
    QImage picture(int(pageWidth), int(pageHeight), QImage::Format_RGB888);
    if (picture.isNull() || page.size() < size_t(pageWidth) * size_t(pageHeight) * 4)
        return QImage();
    // The conversion is the costliest step of loading a page: blocks of rows
    // go through the one transform on all processors at once.
    const int64_t rgbStride = picture.bytesPerLine();
    uint8_t *rgb = picture.bits();
    forEachChunk(pageHeight, 64, [&](int64_t first, int64_t end) {
        transform.convertRows(page.data() + size_t(first * pageWidth * 4), pageWidth * 4, rgb + first * rgbStride,
                              rgbStride, pageWidth, end - first);
    });
    return picture;
}
