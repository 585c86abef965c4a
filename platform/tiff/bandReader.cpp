#include "platform/tiff/bandReader.h"

#include "platform/tiff/tiffHandle.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// libtiff prints to stderr by default; the system reports through its own results.
void silenceLibtiff()
{
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)done;
}

// One stored row of a one-sample image as R, G, B, A: R = G = B the grey with
// zero black, A full.
void greyRowAsRgba(const uint8_t *stored, int64_t width, bool oneBit, bool zeroIsWhite, uint8_t *out)
{
    const uint8_t turn = zeroIsWhite ? 0xFF : 0x00;
    for (int64_t x = 0; x < width; ++x, out += 4) {
        const uint8_t value = oneBit ? (((stored[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFF : 0x00) : stored[x];
        out[0] = out[1] = out[2] = uint8_t(value ^ turn);
        out[3] = 0xFF;
    }
}

} // namespace

struct tiffBandReader::handle {
    tiffHandle tif;
};

tiffBandReader::tiffBandReader() = default;
tiffBandReader::~tiffBandReader() = default;

void tiffBandReader::close()
{
    tiff.reset();
    imageWidth = imageHeight = 0;
    samplesPerPixel = deliveredBytes = bitsPerSample = 0;
    zeroIsWhite = false;
}

bool tiffBandReader::open(const QString &path)
{
    close();
    silenceLibtiff();
    // Opening a FIFO or a device would wait for a writer: only regular files are rasters.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    TIFF *raw = TIFFOpen(QFile::encodeName(path).constData(), "rm");
    if (!raw)
        return false;
    auto h = std::make_unique<handle>();
    h->tif.reset(raw);

    uint32_t w = 0, l = 0;
    uint16_t spp = 1, bps = 1, planar = PLANARCONFIG_CONTIG, photometric = 0;
    uint16_t extraCount = 0;
    uint16_t *extraTypes = nullptr;
    if (!TIFFGetField(raw, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(raw, TIFFTAG_IMAGELENGTH, &l))
        return false;
    TIFFGetFieldDefaulted(raw, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(raw, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(raw, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(raw, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    if (!TIFFGetField(raw, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = 0xFFFF;

    imageWidth = w;
    imageHeight = l;
    samplesPerPixel = spp;
    deliveredBytes = 0;
    if (w == 0 || l == 0 || extraCount != 0) {
        // refused below: deliveredBytes stays 0
    } else if (spp == 1 && (bps == 8 || bps == 1) && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(raw)
               && (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
               && TIFFScanlineSize64(raw) == (bps == 1 ? (uint64_t(w) + 7) / 8 : uint64_t(w))) {
        deliveredBytes = 4;
        bitsPerSample = bps;
        zeroIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    } else if ((spp == 3 || spp == 4) && bps == 8 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(raw)
               && photometric == (spp == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED)
               && TIFFScanlineSize64(raw) == uint64_t(w) * spp) {
        deliveredBytes = spp;
    }
    tiff = std::move(h);
    return true;
}

bool tiffBandReader::readRows(int64_t first, int64_t count, const rowSink &take)
{
    return readRowsInPlace(first, count, nullptr, take);
}

bool tiffBandReader::readRowsInPlace(int64_t first, int64_t count, const rowPlace &where, const rowSink &take)
{
    if (!tiff || deliveredBytes == 0 || first < 0 || count < 0 || first > imageHeight - count)
        return false;
    if (count == 0)
        return true;
    return samplesPerPixel == 1 ? readGrey(first, count, take) : readScanlines(first, count, where, take);
}

bool tiffBandReader::readScanlines(int64_t first, int64_t count, const rowPlace &where, const rowSink &take)
{
    TIFF *t = tiff->tif.get();
    // Compressed strips decode only from their start: begin at the strip's first row.
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const int64_t stripRows = std::clamp<int64_t>(rowsPerStrip, 1, imageHeight);
    const int64_t start = first - first % stripRows;
    std::vector<uint8_t> row(size_t(imageWidth) * size_t(deliveredBytes));
    for (int64_t y = start; y < first + count; ++y) {
        uint8_t *target = y >= first && where ? where(y) : row.data();
        if (TIFFReadScanline(t, target, uint32_t(y), 0) < 0)
            return false;
        if (y >= first && !where)
            take(y, row.data());
    }
    return true;
}

bool tiffBandReader::readGrey(int64_t first, int64_t count, const rowSink &take)
{
    std::vector<uint8_t> rgba(size_t(imageWidth) * 4);
    return readScanlines(first, count, nullptr, [&](int64_t row, const uint8_t *stored) {
        greyRowAsRgba(stored, imageWidth, bitsPerSample == 1, zeroIsWhite, rgba.data());
        take(row, rgba.data());
    });
}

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
