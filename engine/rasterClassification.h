#pragma once

#include "platform/tiff/tiffRasterReader.h"

#include <cstdint>

// Colour space codes of a page raster, as the band job files and the header carry them.
enum : int64_t {
    colorSpaceOneBit = 1,
    colorSpaceGray = 2,
    colorSpaceRgb = 3,
    colorSpaceCmyk = 4,
};

struct rasterKind {
    int64_t colorSpace = 0;
    int64_t pixelByte = 0;
};

// The colour space and page-buffer pixel size of a raster, or false for a
// layout the engine and the worker cannot read: four 8-bit samples of CMYK
// ("separated" with the CMYK ink set), three of RGB or four of RGB and an
// alpha, or one sample of 1 or 8 bits (min-is-black grey, min-is-white
// one-bit); in strips or tiles, interleaved or in planes.
bool classifyRaster(const tiffRasterLayout &layout, rasterKind &kind);

// The raster's horizontal resolution in dots per inch, truncated; a missing or
// zero resolution counts as 72, and one given per centimetre is converted.
int64_t rasterDpi(const tiffRasterLayout &layout);

// Largest page side the engine handles, in pixels.
constexpr int64_t maximumPageSide = 30000;
