/*
 * Writes a raster held in memory as a TIFF in the layout the caller describes: strips or tiles,
 * contiguous or separate planes, plain or LZW. The tags are set first, since libtiff derives its
 * row, strip and tile sizes from them, and the pixels then follow one plane at a time. Both
 * branches read the same source arrangement and end with a flush whose result is returned.
 */
#include "platform/tiff/rasterWriter.h"

#include "platform/tiff/tiffHandle.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// pixels must hold rows packed to whole bytes without further padding, top row first; with
// separate planes, each plane's full set of rows follows the one before.
bool writeRasterTiff(const QString &path, const tiffWriteLayout &layout, const uint8_t *pixels)
{
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "w"));
    if (!tif || layout.width < 1 || layout.height < 1 || layout.samples < 1)
        return false;
    TIFF *t = tif.get();
    const uint16_t grey = layout.zeroIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
    const uint16_t photometric = layout.photometric == tiffWriteLayout::grey  ? grey
                                 : layout.photometric == tiffWriteLayout::rgb ? PHOTOMETRIC_RGB
                                                                              : PHOTOMETRIC_SEPARATED;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(layout.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(layout.height));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(layout.samples));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(layout.bitsPerSample));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_ORIENTATION, uint16_t(layout.orientation));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, uint16_t(layout.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_COMPRESSION, uint16_t(layout.lzw ? COMPRESSION_LZW : COMPRESSION_NONE));
    if (layout.photometric == tiffWriteLayout::cmyk)
        TIFFSetField(t, TIFFTAG_INKSET, uint16_t(INKSET_CMYK));
    // The kind given applies to the first extra sample, and any others are marked unspecified. The
    // samples-per-pixel tag must already be set, as libtiff checks the extra count against it.
    if (layout.extraSamples > 0) {
        std::vector<uint16_t> types(size_t(layout.extraSamples), uint16_t(EXTRASAMPLE_UNSPECIFIED));
        types[0] = uint16_t(layout.firstExtraKind);
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(layout.extraSamples), types.data());
    }

    const int planes = layout.separatePlanes ? layout.samples : 1;
    const int samplesInPlane = layout.separatePlanes ? 1 : layout.samples;
    // Rounded up to whole bytes: 10 pixels of one 1-bit sample need (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (size_t(layout.width) * samplesInPlane * layout.bitsPerSample + 7) / 8;

    if (layout.tileSide > 0) {
        // A side of a multiple of 16 keeps every tile's columns on whole bytes.
        const uint32_t side = uint32_t(layout.tileSide);
        if (side % 16 != 0)
            return false;
        TIFFSetField(t, TIFFTAG_TILEWIDTH, side);
        TIFFSetField(t, TIFFTAG_TILELENGTH, side);
        const size_t bitsPerPixel = size_t(samplesInPlane) * layout.bitsPerSample;
        const size_t tileRowBytes = side * bitsPerPixel / 8;
        std::vector<uint8_t> tile(tileRowBytes * side);
        for (int plane = 0; plane < planes; ++plane)
            for (int64_t ty = 0; ty < layout.height; ty += side)
                for (int64_t tx = 0; tx < layout.width; tx += side) {
                    // Tiles at the right and bottom edges are only partly covered by the image;
                    // clearing leaves zeros there rather than the previous tile's pixels.
                    std::fill(tile.begin(), tile.end(), 0);
                    // Limits the copy to pixels inside the image: at width 100 with 1-bit tiles of
                    // side 64, the second tile takes 36 pixels, so 5 of its 8 bytes a row.
                    const size_t n = (size_t(std::min<int64_t>(side, layout.width - tx)) * bitsPerPixel + 7) / 8;
                    for (int64_t y = ty; y < std::min<int64_t>(ty + side, layout.height); ++y)
                        std::memcpy(tile.data() + size_t(y - ty) * tileRowBytes,
                                    pixels + (size_t(plane) * layout.height + size_t(y)) * rowBytes
                                        + size_t(tx) * bitsPerPixel / 8,
                                    n);
                    if (TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, uint16_t(plane)) < 0)
                        return false;
                }
        return TIFFFlush(t) == 1;
    }

    // libtiff's default strip size depends on the row size, so this must follow the width, sample
    // and plane tags.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                 layout.rowsPerStrip > 0 ? uint32_t(layout.rowsPerStrip) : TIFFDefaultStripSize(t, 0));
    std::vector<uint8_t> row(rowBytes);
    for (int plane = 0; plane < planes; ++plane)
        for (int64_t y = 0; y < layout.height; ++y) {
            // libtiff takes a writable buffer and may alter it while encoding, so each row is
            // copied to keep the caller's pixels unchanged. In plane 1 of a 10-row image, row 2 is
            // source row 1 * 10 + 2 = 12.
            std::memcpy(row.data(), pixels + (size_t(plane) * layout.height + size_t(y)) * rowBytes, rowBytes);
            if (TIFFWriteScanline(t, row.data(), uint32_t(y), uint16_t(plane)) < 0)
                return false;
        }
    return TIFFFlush(t) == 1;
}
