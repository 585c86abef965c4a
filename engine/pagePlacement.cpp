/*
 * Gives none, half or all of the free space on each axis as the raster's offset, by the reference
 * position.
 */
#include "pagePlacement.h"

#include <cmath>

pointRef placementOffset(double pageWidth, double pageHeight, double width, double height,
                         int64_t alignmentPoint, bool automatic)
{
    const double dx = pageWidth - width;
    const double dy = pageHeight - height;
    double x = 0;
    double y = 0;
    const int64_t position = automatic ? 0 : alignmentPoint;
    switch (position) {
    case 0: x = dx / 2; y = dy / 2; break;
    case 1: break;
    case 2: x = dx / 2; break;
    case 3: x = dx; break;
    case 4: y = dy / 2; break;
    case 5: x = dx; y = dy / 2; break;
    case 6: y = dy; break;
    case 7: x = dx / 2; y = dy; break;
    case 8: x = dx; y = dy; break;
    default: break;
    }
    // Halves round away from zero: a difference of 5 gives 3, one of -5 gives -3.
    return std::make_shared<pointObject>(std::round(x), std::round(y));
}
