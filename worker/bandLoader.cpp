/*
 * Allocates the band filled with background, works out which raster columns and rows overlap it,
 * and copies just those bytes over the fill. The overlap is fixed before reading starts, and the
 * row callbacks rely on it, doing no bounds checks of their own. The caller gets either a finished
 * band or an exception.
 */
#include "worker/bandLoader.h"

#include "platform/tiff/bandReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// A failed read is tried again this many times in all.
constexpr int readAttempts = 3;

int64_t checkedProduct(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &r))
        throw std::length_error("band raster: size out of range");
    return r;
}

} // namespace

memoryBlock loadBandRaster(const bandPlacement &p)
{
    tiffBandReader reader;
    if (!reader.open(p.path))
        throw std::runtime_error("band raster: no readable TIFF file");
    const int64_t pb = reader.pixelBytes();
    // The zero test matters because a placement's pixelByte defaults to 0 and would otherwise
    // match.
    if (pb == 0 || pb != p.pixelByte)
        throw std::runtime_error("band raster: layout not taken");

    const int64_t W = reader.width();
    const int64_t H = reader.height();
    const int64_t P = p.pageWidth;
    const int64_t rowBytes = checkedProduct(P, pb);
    const int64_t total = checkedProduct(rowBytes, p.bandRows);
    auto block = std::make_shared<std::vector<uint8_t>>(size_t(total), reader.samples() == 4 ? 0x00 : 0xFF);

    // Columns of the raster that land on the page, and where.
    int64_t destinationColumn = 0, sourceColumn = 0, n = 0;
    // On a page 100 wide, a raster 80 wide at offset 30 gives 70 columns from page column 30; at
    // offset -10 it loses its first 10 columns and gives 70 from column 0.
    if (p.offsetX >= 0) {
        destinationColumn = p.offsetX;
        n = p.offsetX + W > P ? P - p.offsetX : W;
    } else {
        sourceColumn = -p.offsetX;
        n = W + p.offsetX > P ? P : W + p.offsetX;
    }
    // Raster rows that land in the band.
    const int64_t first = std::max<int64_t>(0, p.bandTop - p.offsetY);
    // With bandTop 100, bandRows 50, offsetY 20 and H 200, raster rows 80 to 129 are read, and row
    // 80 lands in band row 0.
    const int64_t last = std::min<int64_t>(H, p.bandTop + p.bandRows - p.offsetY);
    if (n <= 0 || first >= last)
        return block;

    uint8_t *const band = block->data();
    const size_t copyBytes = size_t(n * pb);
    const size_t sourceByte = size_t(sourceColumn * pb);
    const size_t destinationByte = size_t(destinationColumn * pb);
    const auto place = [&](int64_t row, const uint8_t *pixels) {
        const int64_t bandRow = row + p.offsetY - p.bandTop;
        std::memcpy(band + size_t(bandRow) * size_t(rowBytes) + destinationByte, pixels + sourceByte, copyBytes);
    };
    // A row that lands whole on the page is read straight into the band.
    const bool wholeRows = sourceColumn == 0 && n == W;
    const auto rowStart = [&](int64_t row) {
        return band + size_t(row + p.offsetY - p.bandTop) * size_t(rowBytes) + destinationByte;
    };
    // A new attempt starts again at the first row and writes to the same places, so a partly
    // filled block needs no reset.
    for (int attempt = 1; attempt <= readAttempts; ++attempt) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (wholeRows ? reader.readRowsInPlace(first, last - first, rowStart, place)
                      : reader.readRows(first, last - first, place))
            return block;
    }
    throw std::runtime_error("band raster: rows could not be read");
}
