#pragma once

#include "shared/pixelObject.h"

#include <QString>

#include <cstdint>

// Where one version's page raster lies on the common page, and the band to cut.
struct bandPlacement {
    QString path;
    int64_t offsetX = 0;
    int64_t offsetY = 0;
    int64_t pageWidth = 0;
    int64_t bandTop = 0;   // first page row of the band
    int64_t bandRows = 0;
    int64_t pixelByte = 0;
};

// The band of the common page with this version's raster placed on it:
// pageWidth x bandRows pixels of pixelByte bytes, background 0 for a CMYK
// file and 0xFF otherwise. Only the raster rows that fall into the band are
// read. Throws std::runtime_error when the file is missing, not a TIFF, of a
// layout the worker does not take, of another pixelByte, or fails to read.
memoryBlock loadBandRaster(const bandPlacement &placement);
