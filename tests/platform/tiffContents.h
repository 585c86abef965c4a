/*
 * Reads a TIFF back through libtiff into a struct of tags and pixels that tests can compare. It
 * expects interleaved pages of four 8-bit samples, since rows are laid out at width * 4 bytes.
 */
#pragma once

#include <QFile>
#include <QString>

#include <tiffio.h>

#include <cstdint>
#include <vector>

// What a test reads back from a TIFF: the tags the system's readers rely on
// and every pixel, row by row.
struct tiffContents {
    // TIFFGetField writes through untyped pointers, so these types must match what libtiff stores
    // for each tag: 32-bit, 16-bit or float.
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, inkSet = 0, planar = 0, compression = 0, unit = 0;
    float xResolution = 0, yResolution = 0;
    std::vector<uint8_t> pixels;
};

inline bool readTiff(const QString& path, tiffContents& t)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return false;
    // A tag that is not found leaves its field as it was: 0 in a new struct, the previous file's
    // value in a reused one.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_INKSET, &t.inkSet);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xResolution);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yResolution);
    t.pixels.resize(size_t(t.width) * t.height * 4);
    bool ok = true;
    // Stops at the first row that fails; the file is closed either way, and t then holds only part
    // of the page.
    for (uint32_t y = 0; y < t.height && ok; ++y)
        ok = TIFFReadScanline(tif, t.pixels.data() + size_t(y) * t.width * 4, y, 0) == 1;
    TIFFClose(tif);
    return ok;
}
