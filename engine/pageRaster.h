#pragma once

#include "engine/brenkError.h"
#include "engine/rasterClassification.h"
#include "platform/tiff/tiffRasterReader.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class cmykDisplayTransform;

// One version's raster of a page: opened and classified from its header
// alone, decoded only when it is laid onto the common page.
class pageRaster {
public:
    // The error codes the steps below give, by what failed.
    enum : int64_t { ok = codeNone, unreadable = codeTiff, noPageBuffer = codeImageData, noPicture = codeMemory };

    // The file opens as TIFF and its layout is one the engine reads: else 19.
    int64_t open(const QString &path);
    void close() { reader_.close(); }

    const rasterKind &kind() const { return kind_; }
    int64_t width() const { return int64_t(reader_.layout().width); }
    int64_t height() const { return int64_t(reader_.layout().height); }
    int64_t dpi() const { return rasterDpi(reader_.layout()); }

    // CMYK: a zeroed (no ink) page buffer of pageWidth x pageHeight x 4 bytes
    // with raster row r on page row y0 + r from column x0; anything that would
    // fall outside the page is cut off. 21 when the buffer cannot be had, 19
    // when a row cannot be read.
    int64_t layCmyk(std::vector<uint8_t> &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0);

    // CMYK: the display picture of the page buffer layCmyk would give,
    // converted through `transform`, made without that buffer: blocks of page
    // rows are read by readers of their own and converted on all processors
    // at once. 3 when the picture cannot be had, 21 when a block's row
    // cannot, 19 when a row cannot be read.
    int64_t drawCmykPicture(QImage &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0,
                            const cmykDisplayTransform &transform);

    // RGB, grey, one-bit: a white 24-bit page picture with the raster drawn
    // unscaled at (x0, y0), cut at the page's edges. 3 when the picture cannot
    // be had, 19 when a row cannot be read.
    int64_t drawPicture(QImage &page, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0);

private:
    bool rowFits() const;
    template <typename Place>
    int64_t visitPageRows(std::vector<uint8_t> &row, int64_t pageWidth, int64_t pageHeight, int64_t x0, int64_t y0,
                          Place place);

    tiffRasterReader reader_;
    rasterKind kind_;
    QString path_;
};

// The display picture of a CMYK page buffer (pageWidth x pageHeight x 4
// bytes) through `transform`: 24-bit RGB, null when it cannot be allocated.
QImage cmykDisplayPicture(const std::vector<uint8_t> &page, int64_t pageWidth, int64_t pageHeight,
                          const cmykDisplayTransform &transform);
