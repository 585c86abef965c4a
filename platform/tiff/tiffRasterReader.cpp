#include "tiffRasterReader.h"

#include "platform/tiff/tiffHandle.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Samples a pixel of the rasters read at most: CMYK, or RGB and an alpha.
constexpr size_t mostSamples = 4;
// A tile may exceed the image rounded up to whole tiles of 16 pixels, up to this side.
constexpr uint64_t largestSpareTileSide = 4096;

uint64_t roundedUp16(uint64_t v) { return (v + 15) / 16 * 16; }

// A tile larger than the image needs has nothing in it but padding; one that
// large is refused, so that a few bytes of header cannot ask for a huge tile.
bool tileSidesFit(uint32_t tileWidth, uint32_t tileLength, uint32_t width, uint32_t height)
{
    return tileWidth > 0 && tileLength > 0
        && tileWidth <= std::max(roundedUp16(width), largestSpareTileSide)
        && tileLength <= std::max(roundedUp16(height), largestSpareTileSide);
}

// Every strip or tile the directory declares lies inside the file, and an
// uncompressed one holds all its rows. A header that declares a large page
// over a few bytes is refused before a page-size picture is made for it.
bool strilesInsideFile(TIFF *tif, uint64_t fileSize, const tiffRasterLayout &l)
{
    const bool tiled = TIFFIsTiled(tif) != 0;
    if (tiled && !tileSidesFit(l.tileWidth, l.tileLength, l.width, l.height))
        return false;
    const uint32_t striles = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    uint64_t *offsets = nullptr;
    uint64_t *counts = nullptr;
    const uint32_t offsetTag = tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS;
    const uint32_t countTag = tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS;
    if (striles == 0 || !TIFFGetField(tif, offsetTag, &offsets) || !TIFFGetField(tif, countTag, &counts) || !offsets
        || !counts)
        return false;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const uint64_t stripRows = std::clamp<uint64_t>(l.rowsPerStrip, 1, std::max<uint32_t>(l.height, 1));
    const uint64_t stripsPerPlane = (uint64_t(l.height) + stripRows - 1) / stripRows;
    const uint64_t tileBytes = tiled ? uint64_t(TIFFTileSize64(tif)) : 0;
    for (uint32_t s = 0; s < striles; ++s) {
        if (counts[s] == 0 || offsets[s] > fileSize || counts[s] > fileSize - offsets[s])
            return false;
        if (compression != COMPRESSION_NONE)
            continue;
        if (tiled) {
            if (tileBytes == 0 || counts[s] < tileBytes)
                return false;
        } else if (stripsPerPlane > 0) {
            const uint64_t first = (s % stripsPerPlane) * stripRows;
            const uint64_t rows = std::min<uint64_t>(stripRows, l.height - first);
            if (counts[s] < uint64_t(TIFFVStripSize64(tif, uint32_t(rows))))
                return false;
        }
    }
    return true;
}

// Where one sample of every pixel of a stored row lies: at base + x * step.
struct sampleRun {
    const uint8_t *base = nullptr;
    size_t step = 0;
};

// One row of colour samples interleaved, an alpha laid onto white:
// associated alpha has the colour already scaled by it.
void composeRow(const sampleRun *colour, int colourSamples, const sampleRun *alpha, uint16_t alphaKind,
                int64_t width, uint8_t *out)
{
    for (int64_t x = 0; x < width; ++x) {
        const uint32_t a = alpha ? alpha->base[size_t(x) * alpha->step] : 255;
        for (int c = 0; c < colourSamples; ++c, ++out) {
            const uint32_t v = colour[c].base[size_t(x) * colour[c].step];
            if (a == 255)
                *out = uint8_t(v);
            else if (alphaKind == EXTRASAMPLE_ASSOCALPHA)
                *out = uint8_t(std::min<uint32_t>(255, v + 255 - a));
            else
                *out = uint8_t((v * a + 255 * (255 - a) + 127) / 255);
        }
    }
}

} // namespace

// The open file and what reading its rows needs. Rows stored as they are
// given go straight from libtiff to the caller; others are assembled from
// stored rows (or rows of tiles), one plane a sample when they are in planes.
struct tiffRasterReader::rows {
    tiffHandle tif;
    bool direct = false;        // stored rows are the rows given
    bool copied = false;        // the assembled stored row is the row given
    bool separate = false;
    bool hasAlpha = false;      // the last sample, laid onto white
    int64_t storedRowBytes = 0; // of one plane
    // Strips: one handle a plane read (the first is `tif`), so that no plane's
    // strip is decoded again from its start for every row of another plane.
    std::vector<tiffHandle> planeHandles;
    std::vector<std::vector<uint8_t>> storedRows;
    // The row each handle reads next without seeking; -1 after a failure.
    std::vector<int64_t> nextRows;
    bool compressed = false;
    int64_t stripRows = 1;
    std::vector<uint8_t> skipped;
    // Tiles: the current row of tiles, assembled to whole stored rows.
    int64_t tilesAcross = 0;
    int64_t tileRowBytes = 0;
    std::vector<std::vector<uint8_t>> tileRowsOfPlanes;
    std::vector<uint8_t> tile;
    int64_t currentTileRow = -1;

    TIFF *planeTif(size_t p) const { return p == 0 ? tif.get() : planeHandles[p - 1].get(); }
    bool readStoredRow(size_t plane, uint32_t row, uint16_t sample, uint8_t *buffer);
    bool loadTileRow(const tiffRasterLayout &l, int64_t tileRow);
};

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
    auto r = std::make_unique<rows>();
    r->tif.reset(TIFFOpen(QFile::encodeName(path).constData(), "rm"));
    TIFF *tif = r->tif.get();
    if (!tif)
        return false;

    tiffRasterLayout l;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samplesPerPixel);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        l.photometric = 0xFFFF; // absent: nothing the engine can classify
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planarConfig);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &l.inkSet);
    uint16_t extraCount = 0;
    uint16_t *extraKinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds)) {
        l.extraSamples = extraCount;
        if (extraKinds && extraCount > 0
            && (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA))
            l.alpha = extraKinds[0];
    }
    l.tiled = TIFFIsTiled(tif) != 0;
    if (l.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.tileLength);
    }
    float xres = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres)) {
        l.hasXResolution = true;
        l.xResolution = xres;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &l.resolutionUnit);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
    if (!strilesInsideFile(tif, uint64_t(QFileInfo(path).size()), l))
        return false;
    rows_ = std::move(r);
    layout_ = l;
    if (!prepareRows(path)) {
        close();
        return false;
    }
    return true;
}

// Decides the form the rows are given in and what reading them takes. False
// only when a plane's own handle cannot be had; a layout whose rows cannot be
// given leaves rowSamples 0.
bool tiffRasterReader::prepareRows(const QString &path)
{
    rows &r = *rows_;
    const tiffRasterLayout &l = layout_;
    TIFF *tif = r.tif.get();
    rowSamples_ = 0;
    rowBytes_ = 0;
    const int samples = l.samplesPerPixel;
    const bool alpha = isRgbWithAlpha(l);
    if (l.width == 0 || l.height == 0 || l.sampleFormat != SAMPLEFORMAT_UINT || l.photometric == PHOTOMETRIC_YCBCR
        || (samples != 1 && samples != 3 && samples != 4) || (l.extraSamples != 0 && !alpha))
        return true;
    if (l.bitsPerSample != 8 && !(l.bitsPerSample == 1 && samples == 1))
        return true;

    r.separate = l.planarConfig == PLANARCONFIG_SEPARATE && samples > 1;
    r.hasAlpha = alpha;
    const int colour = alpha ? samples - 1 : samples;
    const int samplesInPlane = r.separate ? 1 : samples;
    r.storedRowBytes = int64_t((uint64_t(l.width) * uint64_t(samplesInPlane) * l.bitsPerSample + 7) / 8);
    const int64_t givenBytes = l.bitsPerSample == 1 ? r.storedRowBytes : int64_t(l.width) * colour;
    // Colour samples alone, interleaved: stored rows are given rows.
    r.copied = !alpha && !r.separate;
    r.direct = r.copied && !l.tiled;
    if (!l.tiled && int64_t(TIFFScanlineSize64(tif)) != r.storedRowBytes)
        return true;

    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    r.compressed = compression != COMPRESSION_NONE;
    r.stripRows = rowsPerRead();
    const size_t planes = r.separate ? size_t(samples) : 1;
    r.nextRows.assign(planes, 0);
    if (l.tiled) {
        r.tilesAcross = (int64_t(l.width) + l.tileWidth - 1) / l.tileWidth;
        r.tileRowBytes = int64_t((uint64_t(l.tileWidth) * uint64_t(samplesInPlane) * l.bitsPerSample + 7) / 8);
        if (r.tileRowBytes * int64_t(l.tileLength) != int64_t(TIFFTileSize64(tif)))
            return true;
        r.tileRowsOfPlanes.resize(planes);
    } else if (!r.direct) {
        for (size_t p = 1; p < planes; ++p) {
            tiffHandle h(TIFFOpen(QFile::encodeName(path).constData(), "rm"));
            uint32_t w = 0, h2 = 0;
            if (!h || !TIFFGetField(h.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.get(), TIFFTAG_IMAGELENGTH, &h2)
                || w != l.width || h2 != l.height || TIFFIsTiled(h.get()))
                return false;
            r.planeHandles.push_back(std::move(h));
        }
        r.storedRows.resize(planes);
    }
    rowSamples_ = colour;
    rowBytes_ = givenBytes;
    return true;
}

void tiffRasterReader::close()
{
    rows_.reset();
    layout_ = tiffRasterLayout();
    rowSamples_ = 0;
    rowBytes_ = 0;
}

bool tiffRasterReader::isOpen() const { return rows_ != nullptr; }

int64_t tiffRasterReader::rowsPerRead() const
{
    const int64_t height = std::max<int64_t>(layout_.height, 1);
    return std::clamp<int64_t>(layout_.tiled ? layout_.tileLength : layout_.rowsPerStrip, 1, height);
}

std::vector<uint64_t> tiffRasterReader::uncompressedRowOffsets() const
{
    if (!rows_ || !rows_->direct || rowSamples_ == 0 || layout_.height < 1)
        return {};
    TIFF *tif = rows_->tif.get();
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

bool tiffRasterReader::rows::readStoredRow(size_t plane, uint32_t row, uint16_t sample, uint8_t *buffer)
{
    TIFF *t = planeTif(plane);
    int64_t &next = nextRows[plane];
    const int64_t stripStart = int64_t(row) - int64_t(row) % stripRows;
    if (compressed && int64_t(row) != next && int64_t(row) != stripStart) {
        // A compressed strip decodes only forwards from its start: the rows
        // before this one are decoded and dropped.
        skipped.resize(size_t(storedRowBytes));
        for (int64_t r = next > stripStart && next < int64_t(row) ? next : stripStart; r < int64_t(row); ++r)
            if (TIFFReadScanline(t, skipped.data(), uint32_t(r), sample) != 1) {
                next = -1;
                return false;
            }
    }
    if (TIFFReadScanline(t, buffer, row, sample) != 1) {
        next = -1;
        return false;
    }
    next = int64_t(row) + 1;
    return true;
}

bool tiffRasterReader::rows::loadTileRow(const tiffRasterLayout &l, int64_t tileRow)
{
    if (tileRow == currentTileRow)
        return true;
    currentTileRow = -1;
    const size_t stride = size_t(tilesAcross * tileRowBytes);
    tile.resize(size_t(tileRowBytes) * l.tileLength);
    for (size_t p = 0; p < tileRowsOfPlanes.size(); ++p) {
        std::vector<uint8_t> &plane = tileRowsOfPlanes[p];
        plane.resize(stride * l.tileLength);
        const uint16_t sample = separate ? uint16_t(p) : 0;
        for (int64_t tx = 0; tx < tilesAcross; ++tx) {
            if (TIFFReadTile(tif.get(), tile.data(), uint32_t(tx * l.tileWidth), uint32_t(tileRow * l.tileLength), 0,
                             sample)
                < 0)
                return false;
            for (uint32_t y = 0; y < l.tileLength; ++y)
                std::memcpy(plane.data() + y * stride + size_t(tx * tileRowBytes), tile.data() + y * size_t(tileRowBytes),
                            size_t(tileRowBytes));
        }
    }
    currentTileRow = tileRow;
    return true;
}

bool tiffRasterReader::readRow(uint32_t row, uint8_t *buffer)
{
    if (!rows_ || rowSamples_ == 0 || row >= layout_.height)
        return false;
    rows &r = *rows_;
    if (r.direct) {
        try {
            return r.readStoredRow(0, row, 0, buffer);
        } catch (const std::bad_alloc &) {
            return false;
        }
    }

    // The stored row of each plane read, whole.
    const uint8_t *stored[mostSamples] = {};
    const size_t samples = layout_.samplesPerPixel;
    const size_t planes = r.separate ? samples : 1;
    try {
        if (layout_.tiled) {
            if (!r.loadTileRow(layout_, row / layout_.tileLength))
                return false;
            const size_t offset = size_t(row % layout_.tileLength) * size_t(r.tilesAcross * r.tileRowBytes);
            for (size_t p = 0; p < planes; ++p)
                stored[p] = r.tileRowsOfPlanes[p].data() + offset;
        } else {
            for (size_t p = 0; p < planes; ++p) {
                r.storedRows[p].resize(size_t(r.storedRowBytes));
                const uint16_t sample = r.separate ? uint16_t(p) : 0;
                if (!r.readStoredRow(p, row, sample, r.storedRows[p].data()))
                    return false;
                stored[p] = r.storedRows[p].data();
            }
        }
    } catch (const std::bad_alloc &) {
        r.currentTileRow = -1;
        return false;
    }
    if (r.copied) {
        std::memcpy(buffer, stored[0], size_t(rowBytes_));
        return true;
    }
    sampleRun runs[mostSamples];
    for (size_t k = 0; k < samples; ++k)
        runs[k] = r.separate ? sampleRun{stored[k], 1} : sampleRun{stored[0] + k, samples};
    composeRow(runs, rowSamples_, r.hasAlpha ? &runs[rowSamples_] : nullptr, layout_.alpha, layout_.width, buffer);
    return true;
}
