/*
 * Loads one page of a PDF or TIFF as a preview picture and fills in whatever is missing on either
 * side. loadPreviewFile picks the reader by file name; failures come back as a page without a
 * picture, not as an exception. The page size stays that of the full page even when the picture is
 * reduced. The two complete functions then work on the pair of sides, so that drawing has a
 * picture and a resolution for both.
 */
#include "ui/offset/pagePreviews.h"

#include "engine/rasterClassification.h"
#include "platform/pdf/pdfPagePreview.h"
#include "platform/tiff/tiffRasterReader.h"
#include "shared/fileTypeSets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The TIFF's horizontal resolution as pixels per inch, 0 when it gives none.
int64_t tiffDpi(const tiffRasterLayout &layout)
{
    // Written as a negated comparison so that NaN counts as unknown too.
    if (!layout.hasXResolution || !(layout.xResolution > 0))
        return 0;
    return rasterDpi(layout);
}

// Decodes the raster once, keeping every `step`-th row and column, into RGB.
QImage decodeTiff(tiffRasterReader &reader, const rasterKind &kind, int maxSide)
{
    const tiffRasterLayout &layout = reader.layout();
    const int64_t longer = std::max<int64_t>(layout.width, layout.height);
    // Rounded up so that the result fits: a longer side of 10000 with maxSide 4000 gives step 3
    // and 3334 pixels.
    const int64_t step = std::max<int64_t>(1, (longer + maxSide - 1) / maxSide);
    const int64_t outWidth = (int64_t(layout.width) + step - 1) / step;
    const int64_t outHeight = (int64_t(layout.height) + step - 1) / step;
    QImage picture(int(outWidth), int(outHeight), QImage::Format_RGB888);
    if (picture.isNull())
        return {};
    std::vector<uint8_t> row;
    try {
        row.resize(size_t(reader.rowBytes()));
    } catch (const std::bad_alloc &) {
        return {};
    }
    const bool oneBit = layout.bitsPerSample == 1;
    const bool zeroIsWhite = layout.photometric == 0;
    for (uint32_t y = 0; y < layout.height; ++y) {
        // Compressed strips read forwards only: every row is decoded, one in
        // `step` is kept.
        if (!reader.readRow(y, row.data()))
            return {};
        if (y % step != 0)
            continue;
        uint8_t *out = picture.scanLine(int(y / step));
        // Counting output pixels keeps x inside the row, since the last x is (outWidth - 1) *
        // step.
        for (int64_t x = 0, ox = 0; ox < outWidth; x += step, ++ox, out += 3) {
            if (kind.colorSpace == colorSpaceCmyk) {
                const uint8_t *p = row.data() + x * 4;
                // Black dims all three channels: cyan 51 with black 102 gives 204 * 153 / 255 =
                // 122 for red.
                const int white = 255 - p[3];
                out[0] = uint8_t((255 - p[0]) * white / 255);
                out[1] = uint8_t((255 - p[1]) * white / 255);
                out[2] = uint8_t((255 - p[2]) * white / 255);
            } else if (kind.colorSpace == colorSpaceRgb) {
                const uint8_t *p = row.data() + x * 3;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            } else {
                // One-bit pixels are packed from the highest bit down: x = 10 is bit 5 of byte 1.
                uint8_t value = oneBit ? (((row[size_t(x >> 3)] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[size_t(x)];
                if (zeroIsWhite)
                    value = uint8_t(255 - value);
                out[0] = out[1] = out[2] = value;
            }
        }
    }
    return picture;
}

previewFile loadTiff(const QString &path, int maxSide)
{
    previewFile file;
    tiffRasterReader reader;
    rasterKind kind;
    if (!reader.open(path) || !classifyRaster(reader.layout(), kind) || reader.layout().width == 0 ||
        reader.layout().height == 0)
        return file;
    file.dpi = tiffDpi(reader.layout());
    file.pageCount = 1;
    try {
        // A failed decode leaves the picture null, which marks the side as missing.
        file.page.picture = decodeTiff(reader, kind, maxSide);
    } catch (const std::bad_alloc &) {
        file.page.picture = QImage();
    }
    file.page.size = QSizeF(reader.layout().width, reader.layout().height);
    // Clearing the resolution lets completePreviewDpis take the other side's value.
    if (!file.page.present())
        file.dpi = 0;
    return file;
}

previewFile loadPdf(const QString &path, int64_t page, int maxSide)
{
    previewFile file;
    // The range is checked before narrowing to int; page 1 becomes index 0, and a number out of
    // range becomes -1.
    const int index = page < 1 || page > std::numeric_limits<int>::max() ? -1 : int(page - 1);
    const pdfPagePreview preview = renderPdfPagePreview(path, index, maxSide);
    file.pageCount = preview.pageCount;
    file.dpi = 72;
    if (!preview.picture.isNull()) {
        file.page.picture = preview.picture;
        file.page.size = QSizeF(preview.pageWidth, preview.pageHeight);
    }
    return file;
}

} // namespace

int64_t previewFileDpi(const QString &path)
{
    if (path.isEmpty())
        return 0;
    if (isPreviewPdf(path))
        return 72;
    if (!isPreviewTiff(path))
        return 0;
    // Opening the reader gives the layout, so no row is decoded for this.
    tiffRasterReader reader;
    rasterKind kind;
    if (!reader.open(path) || !classifyRaster(reader.layout(), kind))
        return 0;
    return tiffDpi(reader.layout());
}

bool isPreviewPdf(const QString &path)
{
    openFileTypesBuild();
    return openTypePdf()->matchesFileName(path);
}

bool isPreviewTiff(const QString &path)
{
    openFileTypesBuild();
    return openTypeTiff()->matchesFileName(path);
}

previewFile loadPreviewFile(const QString &path, int64_t page, int maxSide)
{
    if (path.isEmpty())
        return {};
    if (isPreviewPdf(path))
        return loadPdf(path, page, maxSide);
    if (isPreviewTiff(path))
        return loadTiff(path, maxSide);
    return {};
}

previewPage blankPreviewPage(QSizeF size)
{
    // One pixel is enough to make present() true, while the size carries the page's dimensions.
    QImage white(1, 1, QImage::Format_RGB888);
    white.fill(Qt::white);
    return {white, size};
}

std::vector<previewPage> completePreviewPages(std::vector<previewPage> pages, QSizeF blankSize)
{
    // Added pages have no picture and so count as missing. Beyond two, extra pages are only
    // touched when both of the first two are missing; then all turn blank.
    if (pages.size() < 2)
        pages.resize(2);
    if (!pages[0].present() && !pages[1].present()) {
        for (previewPage &page : pages)
            page = blankPreviewPage(blankSize);
    } else if (!pages[1].present()) {
        pages[1] = blankPreviewPage(pages[0].size);
    } else if (!pages[0].present()) {
        pages[0] = blankPreviewPage(pages[1].size);
    }
    return pages;
}

std::vector<int64_t> completePreviewDpis(std::vector<int64_t> dpis)
{
    if (dpis.size() < 2)
        dpis.resize(2, 0);
    // Zero means unknown: {0, 300} becomes {300, 300}, and {0, 0} becomes {150, 150}.
    if (dpis[0] == 0 && dpis[1] == 0) {
        dpis[0] = dpis[1] = 150;
    } else if (dpis[1] == 0) {
        dpis[1] = dpis[0];
    } else if (dpis[0] == 0) {
        dpis[0] = dpis[1];
    }
    return dpis;
}
