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

// Rows per RGBA read: bounds the temporary block whatever the band's size.
constexpr int64_t rgbaChunkRows = 256;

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
    samplesPerPixel = deliveredBytes = 0;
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
    } else if (spp == 1 && (bps == 8 || bps == 1)) {
        char message[1024];
        if (TIFFRGBAImageOK(raw, message))
            deliveredBytes = 4;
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
    return samplesPerPixel == 1 ? readRgba(first, count, take) : readScanlines(first, count, where, take);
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

bool tiffBandReader::readRgba(int64_t first, int64_t count, const rowSink &take)
{
    TIFF *t = tiff->tif.get();
    const int64_t chunk = std::min(count, rgbaChunkRows);
    std::vector<uint32_t> raster(size_t(imageWidth) * size_t(chunk));
    std::vector<uint8_t> row(size_t(imageWidth) * 4);
    for (int64_t y0 = first; y0 < first + count; y0 += chunk) {
        const int64_t rows = std::min(chunk, first + count - y0);
        char message[1024];
        TIFFRGBAImage image;
        if (!TIFFRGBAImageBegin(&image, t, 0, message))
            return false;
        // Top-left orientation gives the rows top first, as the reversed bottom-up read would.
        image.req_orientation = ORIENTATION_TOPLEFT;
        image.row_offset = int(y0);
        image.col_offset = 0;
        const int ok = TIFFRGBAImageGet(&image, raster.data(), uint32_t(imageWidth), uint32_t(rows));
        TIFFRGBAImageEnd(&image);
        if (!ok)
            return false;
        for (int64_t k = 0; k < rows; ++k) {
            const uint32_t *source = raster.data() + size_t(k) * size_t(imageWidth);
            uint8_t *out = row.data();
            for (int64_t x = 0; x < imageWidth; ++x) {
                const uint32_t abgr = source[x];
                out[0] = uint8_t(TIFFGetR(abgr));
                out[1] = uint8_t(TIFFGetG(abgr));
                out[2] = uint8_t(TIFFGetB(abgr));
                out[3] = uint8_t(TIFFGetA(abgr));
                out += 4;
            }
            take(y0 + k, row.data());
        }
    }
    return true;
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
        std::vector<uint32_t> raster(size_t(w) * l);
        if (!TIFFReadRGBAImage(tif.get(), w, l, raster.data(), 0))
            return false;
        pixels.assign(size_t(w) * l * 4, 0);
        for (uint32_t k = 0; k < l; ++k) {
            const uint32_t *source = raster.data() + size_t(l - 1 - k) * w;
            uint8_t *out = pixels.data() + size_t(k) * w * 4;
            for (uint32_t x = 0; x < w; ++x) {
                out[4 * x + 0] = uint8_t(TIFFGetR(source[x]));
                out[4 * x + 1] = uint8_t(TIFFGetG(source[x]));
                out[4 * x + 2] = uint8_t(TIFFGetB(source[x]));
                out[4 * x + 3] = uint8_t(TIFFGetA(source[x]));
            }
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
