#pragma once

#include "platform/tiff/rasterWriter.h"

#include <QString>

#include <cstdint>
#include <vector>

// A way of storing a page raster other than the plain one (8-bit colour
// samples interleaved, in strips): one that must read as the plain file
// would, or one that must be refused.
struct storedLayout {
    const char *name;
    tiffWriteLayout::colour colour;
    int bits = 8;              // 1, 8 or 16
    bool planes = false;       // samples in separate planes
    int64_t tileSide = 0;      // 0: strips
    bool lzw = false;
    int alphaKind = 0;         // 0 none, 1 associated, 2 unassociated
    int spots = 0;             // unspecified extra samples after the alpha
    bool zeroIsWhite = false;  // grey: min-is-white
    int64_t rowsPerStrip = 5;
};

// The layouts the engine and the worker read besides the plain one.
const std::vector<storedLayout> &storedLayoutCases();
// Layouts they refuse: 16-bit samples, and sample counts other than 1, 3 and
// 4 or four that are not CMYK or RGB and an alpha.
const std::vector<storedLayout> &refusedLayoutCases();

// Pixels for a plain page of `layout`'s colour: colour samples of noise,
// one bit a pixel for a 1-bit layout.
std::vector<uint8_t> plainPixels(const storedLayout &layout, int64_t width, int64_t height, uint32_t seed);

// Writes `plain` (as plainPixels gives) in `layout`, alphas and spot channels
// of their own, to `path`; returns what the plain file of the same page
// holds for a layout that is read: the colour laid onto white by the alpha.
// Empty when the file cannot be written.
std::vector<uint8_t> writeStoredLayout(const QString &path, const storedLayout &layout, int64_t width,
                                       int64_t height, const std::vector<uint8_t> &plain, uint32_t seed);

// Writes `pixels` as the plain file: 8-bit interleaved colour samples (or one
// bit) in LZW strips of a few rows.
bool writePlainLayout(const QString &path, const storedLayout &layout, int64_t width, int64_t height,
                      const std::vector<uint8_t> &pixels);
