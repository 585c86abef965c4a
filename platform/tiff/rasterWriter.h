#pragma once

#include <QString>

#include <cstdint>

// How a raster file is laid out when written.
struct tiffWriteLayout {
    enum colour { grey, rgb, cmyk };
    int64_t width = 0;
    int64_t height = 0;
    colour photometric = cmyk;
    int samples = 4;            // including extra samples
    int bitsPerSample = 8;
    int extraSamples = 0;       // trailing samples beyond the colour samples
    int firstExtraKind = 2;     // the first one's TIFF kind (0 unspecified, 1 associated alpha,
                                // 2 unassociated alpha); the others are unspecified (spot channels)
    bool separatePlanes = false;
    bool lzw = false;
    int64_t rowsPerStrip = 0;   // 0: libtiff's default strip size
    int64_t tileSide = 0;       // 0: strips; otherwise square tiles of this side (a multiple of 16)
    int orientation = 1;        // the Orientation tag; rows are written as given whatever it says
    bool zeroIsWhite = false;   // grey: min-is-white instead of min-is-black
};

// Writes pixels (rows top first, each ceil(width x samples x bits / 8) bytes,
// 16-bit samples in the machine's order; for separate planes, one whole plane
// after the other) as a one-image TIFF.
bool writeRasterTiff(const QString &path, const tiffWriteLayout &layout, const uint8_t *pixels);
