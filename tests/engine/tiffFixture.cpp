/*
 * Writes small picture files for tests, in three independent ways. The fixture's fields are turned
 * into libtiff tags and then into strips, tiles or a one-byte strip. The second writer assembles a
 * TIFF byte by byte without libtiff, so its header can declare pixels that the file does not hold.
 * The last one writes plain text. All three report failure to open the target by returning false.
 */
#include "tiffFixture.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <memory>

#include <tiffio.h>

bool tiffFixture::write(const QString &path) const
{
    // The handlers are global to the process, so libtiff stays silent after this call too, also
    // for code that reads the file later.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    // Closes the file on every return below; closing is also what writes the directory of tags, so
    // it happens after the result has been chosen.
    std::unique_ptr<TIFF, void (*)(TIFF *)> closer(tif, TIFFClose);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(uncompressed ? COMPRESSION_NONE : COMPRESSION_LZW));
    // libtiff takes 2^bits entries per channel, 256 for 8 bits, so the bit depth must be set
    // before the map. One zeroed map serves all three channels.
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::vector<uint16_t> map(size_t(1) << bits, 0);
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    }
    if (extraSamples > 0) {
        std::vector<uint16_t> kinds(extraSamples, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, extraSamples, kinds.data());
    }
    if (inkSet)
        TIFFSetField(tif, TIFFTAG_INKSET, inkSet);
    if (orientation)
        TIFFSetField(tif, TIFFTAG_ORIENTATION, orientation);
    if (xResolution > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, xResolution);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, xResolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, resolutionUnit);
    }
    // The raw write bypasses the codec, and one strip covers the full height. This branch replaces
    // the compression set above and ignores data, tiling and planes.
    if (headerOnly) {
        // One strip of a single byte: the directory is complete, the pixels are not there.
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(uncompressedStrip ? COMPRESSION_NONE : COMPRESSION_LZW));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        uint8_t byte = 0;
        return TIFFWriteRawStrip(tif, 0, &byte, 1) == 1;
    }
    // Data that is not empty must hold rowBytes() * height bytes, because the row loop at the end
    // reads that far without checking.
    std::vector<uint8_t> pixels = data;
    if (pixels.empty())
        pixels.assign(rowBytes() * height, 0);
    // Tiles are always zero and data is not used. A width of 20 takes two tiles across, at x 0 and
    // 16.
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(16));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(16));
        std::vector<uint8_t> tile(size_t(TIFFTileSize(tif)), 0);
        for (uint32_t y = 0; y < height; y += 16)
            for (uint32_t x = 0; x < width; x += 16)
                TIFFWriteTile(tif, tile.data(), x, y, 0, 0);
        return true;
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    // Each plane holds one sample per pixel, so 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes a
    // row. Planes are written one after another, with zeros instead of data.
    if (planar == PLANARCONFIG_SEPARATE) {
        const size_t planeRow = (size_t(width) * bits + 7) / 8;
        std::vector<uint8_t> row(planeRow, 0);
        for (uint16_t s = 0; s < samples; ++s)
            for (uint32_t y = 0; y < height; ++y)
                if (TIFFWriteScanline(tif, row.data(), y, s) != 1)
                    return false;
        return true;
    }
    for (uint32_t y = 0; y < height; ++y)
        if (TIFFWriteScanline(tif, pixels.data() + size_t(y) * rowBytes(), y, 0) != 1)
            return false;
    return true;
}

bool writeTiffOfNoPixels(const QString &path, uint32_t width, uint32_t height, uint16_t samples, uint16_t photometric,
                         uint32_t tileSide, bool oneCodedByte)
{
    struct entry {
        uint16_t tag, type;
        uint32_t value;
    };
    constexpr uint16_t shortType = 3, longType = 4;
    constexpr uint32_t pixelsHere = 1; // marks the entry whose value is where the pixels are said to start
    const uint64_t across = tileSide ? tileSide : width;
    const uint64_t down = tileSide ? tileSide : height;
    // Computed in 64 bits and capped to fit the field: 100000 x 100000 x 3 becomes 4294967295.
    const uint32_t pixelBytes = oneCodedByte ? 1 : uint32_t(std::min<uint64_t>(across * down * samples, UINT32_MAX));
    // TIFF wants entries in ascending tag order, so the conditional ones below are added exactly
    // where their numbers fall.
    std::vector<entry> entries = {
        {256, longType, width}, {257, longType, height}, {258, shortType, 8},
        {259, shortType, uint32_t(oneCodedByte ? 5 : 1)}, {262, shortType, photometric},
    };
    if (tileSide == 0)
        entries.push_back({273, longType, pixelsHere});
    entries.push_back({277, shortType, samples});
    if (tileSide == 0) {
        entries.push_back({278, longType, height});
        entries.push_back({279, longType, pixelBytes});
    }
    entries.push_back({284, shortType, 1});
    if (tileSide != 0) {
        entries.push_back({322, longType, tileSide});
        entries.push_back({323, longType, tileSide});
        entries.push_back({324, longType, pixelsHere});
        entries.push_back({325, longType, pixelBytes});
    }
    if (samples == 4)
        entries.push_back({332, shortType, 1});
    // The explicit length keeps the zero bytes. This is a little-endian header whose directory
    // starts at offset 8.
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    const auto put = [&bytes](uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    put(entries.size(), 2);
    // Header, entry count, 12 bytes per entry and the next-directory offset: ten entries give 134.
    const uint32_t end = uint32_t(8 + 2 + entries.size() * 12 + 4);
    for (const entry &e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        // One value per entry. Low byte first, a short written in four bytes still lands in the
        // first two, where readers look for it.
        put(1, 4);
        // The pixels start where the file ends, or are the directory's first byte.
        const bool start = (e.tag == 273 || e.tag == 324) && e.value == pixelsHere;
        put(start ? (oneCodedByte ? 8 : end) : e.value, 4);
    }
    // A zero offset ends the chain: there is no second directory.
    put(0, 4);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeJunkFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("this is not a picture\n") > 0;
}
