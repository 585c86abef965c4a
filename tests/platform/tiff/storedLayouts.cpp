/*
 * Supplies the page layouts for raster reader tests, makes noise pixels for them and writes them
 * as TIFF files through writeRasterTiff. A test takes a layout from one of the two lists, gets
 * colour samples from plainPixels and hands them to writeStoredLayout, which adds alpha and spot
 * samples and returns the pixels a reader should deliver. writePlainLayout writes such pixels in
 * the plain form for comparison. The noise depends only on the seed, so a failing case can be
 * repeated.
 */
#include "storedLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int colourSamples(const storedLayout &l)
{
    return l.colour == tiffWriteLayout::grey ? 1 : l.colour == tiffWriteLayout::rgb ? 3 : 4;
}

// Xorshift step that changes the caller's state in place. A state of 0 would stay 0, so callers
// must start from another value.
uint32_t nextNoise(uint32_t &state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Halves round away from zero, so 127.5 gives 128. The bounds are long because std::clamp needs
// one type and lround returns long.
uint8_t nearest(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

} // namespace

const std::vector<storedLayout> &storedLayoutCases()
{
    using c = tiffWriteLayout;
    // Values follow the field order of storedLayout, and fields left out keep their defaults. The
    // tail 0, 0, false, 7 means no alpha, no spots, not min-is-white, 7 rows a strip.
    static const std::vector<storedLayout> cases = {
        {"tiled RGB, tiles cut at the right and the bottom", c::rgb, 8, false, 16, true},
        {"tiled CMYK, uncompressed", c::cmyk, 8, false, 32, false},
        {"tiled CMYK in separate planes", c::cmyk, 8, true, 16, true},
        {"RGB strips in separate planes", c::rgb, 8, true, 0, true},
        {"CMYK strips in separate planes, uncompressed", c::cmyk, 8, true, 0, false, 0, 0, false, 7},
        {"RGBA, unassociated alpha", c::rgb, 8, false, 0, true, 2},
        {"RGBA, associated alpha", c::rgb, 8, false, 0, false, 1},
        {"RGBA in separate planes, tiled", c::rgb, 8, true, 16, true, 2},
        {"RGBA in separate planes, strips", c::rgb, 8, true, 0, false, 1},
        {"grey, tiled", c::grey, 8, false, 16, false},
        {"one-bit min-is-white, tiled", c::grey, 1, false, 16, true, 0, 0, true},
    };
    return cases;
}

const std::vector<storedLayout> &refusedLayoutCases()
{
    using c = tiffWriteLayout;
    // The sample count is colours plus alpha plus spots: CMYK with alpha is 4 + 1 = 5. RGB and one
    // spot also makes four samples, but the fourth is no alpha, so it belongs here too.
    static const std::vector<storedLayout> cases = {
        {"16-bit grey", c::grey, 16, false, 0, true},
        {"16-bit RGB", c::rgb, 16, false, 0, false},
        {"16-bit CMYK tiled in separate planes", c::cmyk, 16, true, 16, true},
        {"16-bit RGBA in separate planes", c::rgb, 16, true, 0, true, 2},
        {"grey and alpha: two samples", c::grey, 8, false, 0, true, 2},
        {"min-is-white grey and alpha: two samples", c::grey, 8, false, 0, false, 2, 0, true},
        {"CMYK with associated alpha: five samples", c::cmyk, 8, false, 0, true, 1},
        {"CMYK and two spot channels: six samples", c::cmyk, 8, false, 0, true, 0, 2},
        {"CMYK and a spot channel, tiled in separate planes", c::cmyk, 8, true, 16, false, 0, 1},
        {"RGB with alpha and a spot channel, tiled", c::rgb, 8, false, 16, true, 2, 1},
        {"RGB and a spot channel", c::rgb, 8, false, 0, true, 0, 1},
    };
    return cases;
}

std::vector<uint8_t> plainPixels(const storedLayout &layout, int64_t width, int64_t height, uint32_t seed)
{
    // One-bit rows are padded to whole bytes: 37 pixels take (37 + 7) / 8 = 5 bytes, and the 3
    // spare bits get noise as well. For 16-bit layouts the samples are still 8-bit here;
    // writeStoredLayout widens them.
    const size_t rowBytes = layout.bits == 1 ? size_t(width + 7) / 8 : size_t(width) * colourSamples(layout);
    std::vector<uint8_t> pixels(rowBytes * size_t(height));
    uint32_t state = seed * 2654435761u + 7;
    for (uint8_t &b : pixels)
        b = uint8_t(nextNoise(state) >> 24);
    return pixels;
}

std::vector<uint8_t> writeStoredLayout(const QString &path, const storedLayout &layout, int64_t width,
                                       int64_t height, const std::vector<uint8_t> &plain, uint32_t seed)
{
    tiffWriteLayout w;
    w.width = width;
    w.height = height;
    w.photometric = layout.colour;
    w.zeroIsWhite = layout.zeroIsWhite;
    w.bitsPerSample = layout.bits;
    w.separatePlanes = layout.planes;
    w.tileSide = layout.tileSide;
    w.lzw = layout.lzw;
    w.rowsPerStrip = layout.rowsPerStrip;
    const int colour = colourSamples(layout);
    w.extraSamples = (layout.alphaKind != 0 ? 1 : 0) + layout.spots;
    w.firstExtraKind = layout.alphaKind;
    w.samples = colour + w.extraSamples;
    // One-bit data is stored as given and must read back unchanged. It has to leave here, since
    // bits / 8 below would be 0 bytes a sample.
    if (layout.bits == 1)
        return writeRasterTiff(path, w, plain.data()) ? plain : std::vector<uint8_t>();

    const size_t pixels = size_t(width) * size_t(height);
    const size_t sampleBytes = layout.bits / 8;
    const size_t spp = size_t(w.samples);
    std::vector<uint8_t> stored(pixels * spp * sampleBytes);
    std::vector<uint8_t> expected(pixels * colour);
    // Alphas and spots start from a state of their own: seed 1 gives 40514 here and 2654435768 in
    // plainPixels.
    uint32_t state = seed * 40503u + 11;
    // Places one sample. With 6 pixels of 4 samples, sample 1 of pixel 2 goes to 1 * 6 + 2 = 8 in
    // separate planes and to 2 * 4 + 1 = 9 when interleaved.
    const auto put = [&](size_t pixel, size_t sample, uint32_t eightBit) {
        const size_t index = layout.planes ? sample * pixels + pixel : pixel * spp + sample;
        if (sampleBytes == 2) {
            // Times 257 repeats the byte in both halves, so 255 becomes 65535 and 128 becomes
            // 0x8080.
            const uint16_t v = uint16_t(eightBit * 257);
            std::memcpy(stored.data() + index * 2, &v, 2);
        } else {
            stored[index] = uint8_t(eightBit);
        }
    };
    const uint8_t alphas[] = {255, 0, 128, 64, 200, 255, 1};
    for (size_t p = 0; p < pixels; ++p) {
        // Seven of every eight pixels take a fixed alpha, so fully clear and fully opaque ones
        // surely occur: pixel 9 gets 0, pixel 13 gets 255, pixel 15 gets noise. Without alpha, 255
        // leaves the colour unchanged in the blend below.
        const uint32_t a = layout.alphaKind == 0 ? 255 : p % 8 == 7 ? nextNoise(state) >> 24 : alphas[p % 8 % 7];
        for (int c = 0; c < colour; ++c) {
            const double v = plain[p * colour + c];
            if (layout.alphaKind == 1) {
                const uint8_t premultiplied = nearest(v * a / 255);
                put(p, size_t(c), premultiplied);
                // Starts from the rounded stored value, as a reader has nothing finer. For v = 200
                // and a = 128, 100 is stored and 100 + 127 = 227 expected.
                expected[p * colour + c] = nearest(premultiplied + 255.0 * (255 - a) / 255);
            } else {
                put(p, size_t(c), uint32_t(v));
                expected[p * colour + c] = nearest((v * a + 255.0 * (255 - a)) / 255);
            }
        }
        // Extra samples follow the colours, alpha first, as firstExtraKind declares. Spots are
        // stored but leave expected untouched.
        size_t extra = size_t(colour);
        if (layout.alphaKind != 0)
            put(p, extra++, a);
        for (int s = 0; s < layout.spots; ++s)
            put(p, extra++, nextNoise(state) >> 24);
    }
    return writeRasterTiff(path, w, stored.data()) ? expected : std::vector<uint8_t>();
}

bool writePlainLayout(const QString &path, const storedLayout &layout, int64_t width, int64_t height,
                      const std::vector<uint8_t> &pixels)
{
    tiffWriteLayout w;
    w.width = width;
    w.height = height;
    w.photometric = layout.colour;
    w.zeroIsWhite = layout.zeroIsWhite;
    w.bitsPerSample = layout.bits == 1 ? 1 : 8;
    // Only colour samples are written, so pixels must have the size plainPixels or
    // writeStoredLayout returns for this layout, not the size of its stored form.
    w.samples = colourSamples(layout);
    w.lzw = true;
    w.rowsPerStrip = 3;
    return writeRasterTiff(path, w, pixels.data());
}
