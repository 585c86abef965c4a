/*
 * Delivers TIFF rows in a few fixed pixel forms, either band by band through tiffBandReader or as
 * a whole image through readWholeTiffImage. open settles how pixels are delivered, and the row
 * methods then follow that choice until close resets it. Both routes expand one-sample rows with
 * greyRowAsRgba, so grey and 1-bit images come out under the same rule.
 */
#include "platform/tiff/bandReader.h"

#include "platform/tiff/tiffHandle.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// One row of a one-sample image as R, G, B, A: R = G = B the grey with zero
// black, A full.
void greyRowAsRgba(const uint8_t *stored, int64_t width, bool oneBit, bool zeroIsWhite, uint8_t *out)
{
    // XOR with 0xFF inverts a sample: under zero-is-white a stored 0 becomes 255 and a stored 200
    // becomes 55.
    const uint8_t turn = zeroIsWhite ? 0xFF : 0x00;
    for (int64_t x = 0; x < width; ++x, out += 4) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
        const uint8_t value = oneBit ? (((stored[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFF : 0x00) : stored[x];
        out[0] = out[1] = out[2] = uint8_t(value ^ turn);
        out[3] = 0xFF;
    }
}

} // namespace

tiffBandReader::tiffBandReader() = default;
tiffBandReader::~tiffBandReader() = default;

void tiffBandReader::close()
{
    raster.close();
    deliveredBytes = 0;
    oneBit = zeroIsWhite = false;
}

// True means only that the file was read as TIFF: for a layout outside the cases below
// deliveredBytes stays 0, and the row methods then refuse to read.
bool tiffBandReader::open(const QString &path)
{
    close();
    if (path.isEmpty() || !raster.open(path))
        return false;
    const tiffRasterLayout &l = raster.layout();
    const int samples = raster.rowSamples();
    if (samples == 1 && (l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE)) {
        deliveredBytes = 4;
        oneBit = l.bitsPerSample == 1;
        zeroIsWhite = l.photometric == PHOTOMETRIC_MINISWHITE;
    } else if ((samples == 3 && l.photometric == PHOTOMETRIC_RGB)
               || (samples == 4 && l.photometric == PHOTOMETRIC_SEPARATED)) {
        deliveredBytes = samples;
    }
    return true;
}

// With no place given, each row goes through take. The order rule of readRow holds here too, so in
// a compressed file a band starts at a strip's first row or carries on from the last row read.
bool tiffBandReader::readRows(int64_t first, int64_t count, const rowSink &take)
{
    return readRowsInPlace(first, count, nullptr, take);
}

bool tiffBandReader::readRowsInPlace(int64_t first, int64_t count, const rowPlace &where, const rowSink &take)
{
    // Subtracting count instead of adding it to first cannot overflow: with 100 rows, first 90 and
    // count 11 give 90 > 89 and are refused.
    if (deliveredBytes == 0 || first < 0 || count < 0 || first > height() - count)
        return false;
    if (count == 0)
        return true;
    const bool grey = raster.rowSamples() == 1;
    std::vector<uint8_t> row(size_t(raster.rowBytes()));
    std::vector<uint8_t> rgba(grey ? size_t(width()) * 4 : 0);
    for (int64_t y = first; y < first + count; ++y) {
        // Grey rows need expanding, so they pass through the scratch row even when where is given.
        uint8_t *target = where && !grey ? where(y) : row.data();
        if (!raster.readRow(uint32_t(y), target))
            return false;
        // A row read in place is not announced through take. After a failed read, the rows before
        // it have already been delivered.
        if (target != row.data())
            continue;
        if (grey) {
            greyRowAsRgba(row.data(), width(), oneBit, zeroIsWhite, rgba.data());
            take(y, rgba.data());
        } else {
            take(y, row.data());
        }
    }
    return true;
}

// For a one-sample file samples is set to 1 although pixels holds 4 bytes a pixel. The sizes are
// set before any row is read, so on false the outputs may be partly filled.
bool readWholeTiffImage(const QString &path, int64_t &width, int64_t &height, int &samples,
                        std::vector<uint8_t> &pixels)
{
    silenceLibtiff();
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
    if (!tif)
        return false;
    uint32_t w = 0, l = 0;
    uint16_t spp = 1;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &l))
        return false;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    width = w;
    height = l;
    samples = spp;
    if (spp == 1) {
        uint16_t bps = 1, photometric = PHOTOMETRIC_MINISWHITE;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
        std::vector<uint8_t> stored(size_t(TIFFScanlineSize(tif.get())));
        pixels.assign(size_t(w) * l * 4, 0);
        for (uint32_t y = 0; y < l; ++y) {
            if (TIFFReadScanline(tif.get(), stored.data(), y, 0) < 0)
                return false;
            greyRowAsRgba(stored.data(), w, bps == 1, photometric == PHOTOMETRIC_MINISWHITE,
                          pixels.data() + size_t(y) * w * 4);
        }
        return true;
    }
    const tmsize_t line = TIFFScanlineSize(tif.get());
    pixels.assign(size_t(line) * l, 0);
    for (uint32_t y = 0; y < l; ++y)
        if (TIFFReadScanline(tif.get(), pixels.data() + size_t(y) * size_t(line), y, 0) < 0)
            return false;
    return true;
}
