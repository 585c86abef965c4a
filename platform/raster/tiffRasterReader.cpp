#include "tiffRasterReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

#include <tiffio.h>

namespace {

// libtiff would otherwise write every complaint about a damaged input to
// stderr; the engine reports a failed read through its own codes.
void silenceLibtiff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

TIFF *tiffOf(void *handle) { return static_cast<TIFF *>(handle); }

// Every strip the directory declares lies inside the file, and an
// uncompressed strip holds all its rows. A header that declares a large page
// over a few bytes is refused before a page-size picture is made for it.
bool stripsInsideFile(TIFF *tif, uint64_t fileSize, uint32_t height)
{
    if (TIFFIsTiled(tif))
        return true; // tiles are refused by the classification
    const uint32_t strips = TIFFNumberOfStrips(tif);
    uint64_t *offsets = nullptr;
    uint64_t *counts = nullptr;
    if (strips == 0 || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets)
        || !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
        return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const uint64_t stripRows = std::clamp<uint64_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));
    const uint64_t stripsPerPlane = (uint64_t(height) + stripRows - 1) / stripRows;
    for (uint32_t s = 0; s < strips; ++s) {
        if (counts[s] == 0 || offsets[s] > fileSize || counts[s] > fileSize - offsets[s])
            return false;
        if (compression == COMPRESSION_NONE && stripsPerPlane > 0) {
            const uint64_t first = (s % stripsPerPlane) * stripRows;
            const uint64_t rows = std::min<uint64_t>(stripRows, height - first);
            if (counts[s] < uint64_t(TIFFVStripSize64(tif, uint32_t(rows))))
                return false;
        }
    }
    return true;
}

} // namespace

void tiffRasterReader::handleCloser::operator()(void *handle) const
{
    TIFFClose(tiffOf(handle));
}

tiffRasterReader::tiffRasterReader() = default;
tiffRasterReader::~tiffRasterReader() = default;

bool tiffRasterReader::open(const QString &path)
{
    close();
    silenceLibtiff();
    // Opening a FIFO or a device would wait for a writer: only regular files are rasters.
    if (!QFileInfo(path).isFile())
        return false;
    // Read, not mapped: a page raster is read once, row by row, and mapping it
    // would hold the whole file in the process besides the page buffer.
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "rm");
    if (!tif)
        return false;
    handle_.reset(tif);

    tiffRasterLayout l;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height)) {
        close();
        return false;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samplesPerPixel);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = 0xFFFF; // absent: nothing the engine can classify
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planarConfig);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &l.inkSet);
    uint16_t extraCount = 0;
    uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds))
        l.extraSamples = extraCount;
    l.tiled = TIFFIsTiled(tif) != 0;
    float xres = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) {
        l.hasXResolution = true;
        l.xResolution = xres;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &l.resolutionUnit);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
    if (!stripsInsideFile(tif, uint64_t(QFileInfo(path).size()), l.height)) {
        close();
        return false;
    }
    layout_ = l;
    return true;
}

void tiffRasterReader::close()
{
    handle_.reset();
    layout_ = tiffRasterLayout();
}

bool tiffRasterReader::isOpen() const { return handle_ != nullptr; }

std::vector<uint64_t> tiffRasterReader::uncompressedRowOffsets() const
{
    TIFF *tif = tiffOf(handle_.get());
    if (!tif || layout_.tiled || layout_.planarConfig != PLANARCONFIG_CONTIG || layout_.height < 1)
        return {};
    uint16_t compression = COMPRESSION_NONE;
    uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fillOrder);
    if (compression != COMPRESSION_NONE || fillOrder != FILLORDER_MSB2LSB)
        return {};
    uint64_t *offsets = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) || !offsets)
        return {};
    const uint64_t stripRows = std::clamp<uint64_t>(layout_.rowsPerStrip, 1, layout_.height);
    const uint64_t rowBytes = uint64_t(TIFFScanlineSize64(tif));
    if (uint64_t(TIFFNumberOfStrips(tif)) < (layout_.height + stripRows - 1) / stripRows || rowBytes == 0)
        return {};
    // Every strip was found inside the file and whole on opening.
    std::vector<uint64_t> rows(layout_.height);
    for (uint64_t r = 0; r < layout_.height; ++r)
        rows[r] = offsets[r / stripRows] + (r % stripRows) * rowBytes;
    return rows;
}

int64_t tiffRasterReader::rowBytes() const
{
    if (!handle_)
        return 0;
    return int64_t(TIFFScanlineSize64(tiffOf(handle_.get())));
}

bool tiffRasterReader::readRow(uint32_t row, uint8_t *buffer)
{
    if (!handle_ || layout_.tiled || row >= layout_.height)
        return false;
    return TIFFReadScanline(tiffOf(handle_.get()), buffer, row, 0) == 1;
}
