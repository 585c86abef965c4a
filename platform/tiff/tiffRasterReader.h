#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What a TIFF file's first directory says about its raster. The numbers are
// the TIFF format's own (photometric 0 min-is-white, 1 min-is-black, 2 RGB,
// 3 palette, 5 separated, 6 YCbCr, 8 CIELab; planar 1 contiguous, 2 separate;
// resolution unit 1 none, 2 inch, 3 centimetre; sample format 1 unsigned;
// extra-sample kinds 0 unspecified, 1 associated alpha, 2 unassociated alpha).
struct tiffRasterLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;   // colour samples and extra samples together
    uint16_t photometric = 0;
    uint16_t planarConfig = 1;
    uint16_t extraSamples = 0;
    uint16_t alpha = 0;             // kind of the first extra sample when it is an alpha, else 0
    uint16_t sampleFormat = 1;
    uint16_t inkSet = 1;
    bool tiled = false;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    bool hasXResolution = false;
    float xResolution = 0;
    uint16_t resolutionUnit = 2;
    uint32_t rowsPerStrip = 0;
};

// An RGB raster of four samples whose fourth is an alpha: read as RGB, the
// alpha laid onto white, since its bytes taken for ink would be no picture.
inline bool isRgbWithAlpha(const tiffRasterLayout &l)
{
    return l.photometric == 2 && l.samplesPerPixel == 4 && l.extraSamples == 1 && l.alpha != 0;
}

// One page raster opened for reading: the layout is read on open, pixels only
// when rows are asked for. Rasters of one sample of 1 or 8 bits and of three
// or four 8-bit samples without extra samples, and RGB with an alpha, are read
// in strips or tiles, samples interleaved or in planes; their rows come out
// as a file of interleaved samples in strips would store them, RGB with an
// alpha as RGB laid onto white. Every reader of page rows, the engine's and
// the worker's, reads them here.
class tiffRasterReader {
public:
    tiffRasterReader();
    ~tiffRasterReader();
    tiffRasterReader(const tiffRasterReader &) = delete;
    tiffRasterReader &operator=(const tiffRasterReader &) = delete;

    // False when the file cannot be opened or read as TIFF, or when its
    // directory declares pixels the file cannot hold.
    bool open(const QString &path);
    void close();
    bool isOpen() const;

    const tiffRasterLayout &layout() const { return layout_; }
    // Colour samples of a row as readRow gives it; 0 when the rows cannot be
    // read (other bit depths, sample formats or sample counts, one bit with
    // more than one sample, extra samples but RGB's alpha, YCbCr).
    int rowSamples() const { return rowSamples_; }
    // Bytes of one row as readRow gives it (rowSamples bytes a pixel, one bit
    // a pixel for a 1-bit raster); 0 when rowSamples is.
    int64_t rowBytes() const { return rowBytes_; }
    // Rows decoded together (a strip's, or a row of tiles'): a reader that
    // starts at a multiple of it decodes nothing it does not hand out.
    int64_t rowsPerRead() const;
    // Reads row `row` into `buffer` (rowBytes() long). Any row may be asked
    // for; rows asked in order are decoded once each.
    bool readRow(uint32_t row, uint8_t *buffer);
    // Where each stored row lies in the file, for a raster whose rows are
    // stored exactly as readRow gives them: uncompressed, 8-bit or 1-bit,
    // contiguous, no extra samples, in strips, bits in their usual order.
    // Empty for any other raster.
    std::vector<uint64_t> uncompressedRowOffsets() const;

private:
    struct rows;
    std::unique_ptr<rows> rows_;
    tiffRasterLayout layout_;
    int rowSamples_ = 0;
    int64_t rowBytes_ = 0;

    bool prepareRows(const QString &path);
};
