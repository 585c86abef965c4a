#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// A small raster written with libtiff for a test. Rows are given as the
// file stores them (contiguous samples); empty data writes zero bytes.
struct tiffFixture {
    uint32_t width = 4;
    uint32_t height = 3;
    uint16_t bits = 8;
    uint16_t samples = 3;
    uint16_t photometric = 2;
    uint16_t planar = 1;
    uint16_t extraSamples = 0;
    uint16_t inkSet = 0;          // 0: tag not written
    bool tiled = false;
    bool uncompressed = false;    // the pixels stored as they are: pictures of one size are files of one size
    bool headerOnly = false;      // declares the size, writes a strip of one byte that decodes to nothing
    bool uncompressedStrip = false; // with headerOnly: that byte stored uncompressed, short of the strip's rows
    float xResolution = 300;      // <= 0: tag not written
    uint16_t resolutionUnit = 2;
    uint32_t rowsPerStrip = 2;
    uint16_t orientation = 0;     // 0: tag not written
    std::vector<uint8_t> data;

    // Bytes of one stored row.
    size_t rowBytes() const { return (size_t(width) * samples * bits + 7) / 8; }
    bool write(const QString &path) const;
};

// A TIFF of a few hundred bytes whose header declares an 8-bit page in one
// uncompressed strip (or one tile of tileSide pixels a side) that starts at
// the file's end: none of its pixels is there. With oneCodedByte the strip or
// tile is a single LZW-coded byte inside the file instead.
bool writeTiffOfNoPixels(const QString &path, uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                         uint32_t tileSide = 0, bool oneCodedByte = false);

// A file that is not a TIFF at all.
bool writeJunkFile(const QString &path);
