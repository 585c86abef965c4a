#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What a TIFF file's first directory says about its raster. The numbers are
// the TIFF format's own (photometric 0 min-is-white, 1 min-is-black, 2 RGB,
// 3 palette, 5 separated, 6 YCbCr, 8 CIELab; planar 1 contiguous, 2 separate;
// resolution unit 1 none, 2 inch, 3 centimetre; sample format 1 unsigned).
struct tiffRasterLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t photometric = 0;
    uint16_t planarConfig = 1;
    uint16_t extraSamples = 0;
    uint16_t sampleFormat = 1;
    uint16_t inkSet = 1;
    bool tiled = false;
    bool hasXResolution = false;
    float xResolution = 0;
    uint16_t resolutionUnit = 2;
    uint32_t rowsPerStrip = 0;
};

// One page raster opened for reading: the layout is read on open, pixels only
// when rows are asked for, top row first.
class tiffRasterReader {
public:
    tiffRasterReader();
    ~tiffRasterReader();
    tiffRasterReader(const tiffRasterReader &) = delete;
    tiffRasterReader &operator=(const tiffRasterReader &) = delete;

    // False when the file cannot be opened or read as TIFF.
    bool open(const QString &path);
    void close();
    bool isOpen() const;

    const tiffRasterLayout &layout() const { return layout_; }
    // Bytes of one stored row as the file holds it (contiguous samples).
    int64_t rowBytes() const;
    // Reads stored row `row` into `buffer` (rowBytes() long). Rows must be
    // asked in order from 0, or from the first row of a strip on: compressed
    // strips cannot be read backwards nor entered in the middle.
    bool readRow(uint32_t row, uint8_t *buffer);
    // Where each stored row lies in the file, for a raster whose rows are
    // stored as they are read: uncompressed, contiguous, in strips, bits in
    // their usual order. Empty for any other raster.
    std::vector<uint64_t> uncompressedRowOffsets() const;

private:
    struct handleCloser {
        void operator()(void *handle) const;
    };
    std::unique_ptr<void, handleCloser> handle_;
    tiffRasterLayout layout_;
};
