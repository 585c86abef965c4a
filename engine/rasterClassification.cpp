/*
 * Decides from a TIFF's tag values whether a page can be read, which colour space and pixel size
 * it gets, and what its resolution is. classifyRaster refuses unfit layouts before it chooses by
 * sample count, and writes `kind` only when it returns true; rasterDpi works independently of it
 * and always gives a positive number.
 */
#include "rasterClassification.h"

#include <cmath>

namespace {

enum : uint16_t {
    photometricMinIsWhite = 0,
    photometricMinIsBlack = 1,
    photometricRgb = 2,
    photometricSeparated = 5,
    sampleFormatUnsigned = 1,
    inkSetCmyk = 1,
    resolutionUnitCentimetre = 3,
};

} // namespace

bool classifyRaster(const tiffRasterLayout &layout, rasterKind &kind)
{
    const uint16_t bits = layout.bitsPerSample;
    if (bits != 1 && bits != 8)
        return false;
    if (layout.sampleFormat != sampleFormatUnsigned || layout.width == 0 || layout.height == 0
        || (bits == 1 && layout.samplesPerPixel != 1))
        return false;
    // Has to come before the refusal of extra samples, which would turn the alpha away; the pixel
    // size of 3 leaves the alpha out.
    if (isRgbWithAlpha(layout)) {
        kind = {colorSpaceRgb, 3};
        return true;
    }
    // Other extra samples (an alpha beside CMYK or grey, spot channels) are refused rather than misread.
    if (layout.extraSamples != 0)
        return false;
    switch (layout.samplesPerPixel) {
    case 4:
        if (layout.photometric != photometricSeparated || layout.inkSet != inkSetCmyk)
            return false;
        kind = {colorSpaceCmyk, 4};
        return true;
    case 3:
        if (layout.photometric != photometricRgb)
            return false;
        kind = {colorSpaceRgb, 3};
        return true;
    // The photometric value alone decides here, not the bit depth: an 8-bit min-is-white page also
    // becomes colorSpaceOneBit.
    case 1:
        if (layout.photometric == photometricMinIsBlack) {
            kind = {colorSpaceGray, 4};
            return true;
        }
        if (layout.photometric == photometricMinIsWhite) {
            kind = {colorSpaceOneBit, 4};
            return true;
        }
        return false;
    default:
        return false;
    }
}

int64_t rasterDpi(const tiffRasterLayout &layout)
{
    double resolution = layout.hasXResolution ? double(layout.xResolution) : 0;
    if (!std::isfinite(resolution) || resolution <= 0)
        return 72;
    if (layout.resolutionUnit == resolutionUnitCentimetre) {
        // 300 dpi stored per centimetre is 118.11..., which comes back a hair
        // under 300; a thousandth keeps such values on their whole number.
        resolution = resolution * 2.54 + 0.001;
    }
    // Keeps the cast below within int64_t, since converting a double beyond its range is
    // undefined.
    if (resolution >= 1e9)
        return 72;
    const auto dpi = int64_t(std::trunc(resolution));
    // A resolution of 0.5 truncates to 0 and so falls back to 72.
    return dpi > 0 ? dpi : 72;
}
