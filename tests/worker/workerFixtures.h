#pragma once

#include "platform/tiff/rasterWriter.h"

#include <QString>

#include <cstdint>
#include <vector>

// Reproducible bytes for fixture rasters.
std::vector<uint8_t> fixtureBytes(uint32_t seed, size_t count);

// The band as a whole-page placement gives it: the raster read whole,
// placed row by row on a page buffer of the whole page, the band's rows cut out.
std::vector<uint8_t> wholePageBand(const QString &path, int64_t offsetX, int64_t offsetY, int64_t pageWidth,
                                   int64_t pageHeight, int64_t bandTop, int64_t bandRows, int64_t pixelByte);
