#pragma once

#include "shared/pointObject.h"

#include <cstdint>

// Where a raster of w x h pixels lies on a common page of pageWidth x
// pageHeight pixels: its top-left pixel, by the reference position (0 centre,
// 1 top left, 2 top, 3 top right, 4 left, 5 right, 6 bottom left, 7 bottom,
// 8 bottom right; anything else the top left) or centred when `automatic`.
// Halves round up, so a centred difference of 5 pixels gives 3.
pointRef placementOffset(double pageWidth, double pageHeight, double width, double height,
                         int64_t alignmentPoint, bool automatic);
