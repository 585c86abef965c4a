#pragma once

#include "platform/tiff/tiffRasterReader.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The first image of a TIFF file as the comparison worker reads it: the rows
// the engine's display pictures read (tiffRasterReader's, in stored order,
// an Orientation tag not applied), one-colour-sample rasters (grey or 1 bit
// per pixel, zero black or white) as R, G, B, A bytes, R = G = B the grey
// with zero black and A full; RGB and CMYK rows as the reader gives them.
class tiffBandReader {
public:
    tiffBandReader();
    ~tiffBandReader();
    tiffBandReader(const tiffBandReader &) = delete;
    tiffBandReader &operator=(const tiffBandReader &) = delete;

    // False when the file is missing or no readable TIFF.
    bool open(const QString &path);
    void close();

    int64_t width() const { return raster.layout().width; }
    int64_t height() const { return raster.layout().height; }
    // Colour samples a pixel: 4 for CMYK, whose page is no ink, not white.
    int samples() const { return raster.rowSamples(); }
    // Bytes per pixel that readRows delivers: 4 (one sample as RGBA), 3 or 4
    // (RGB, CMYK); 0 when the image's layout is not one of those above.
    int pixelBytes() const { return deliveredBytes; }

    // Hands rows first .. first + count - 1, top first, to take, each as
    // width() x pixelBytes() bytes. False on a read error, a row outside the
    // image or a layout that pixelBytes() refuses.
    using rowSink = std::function<void(int64_t row, const uint8_t *pixels)>;
    bool readRows(int64_t first, int64_t count, const rowSink &take);
    // The same rows read straight into place (where(row) points at room for a
    // whole row) when the reader's rows are as delivered; through take
    // otherwise.
    using rowPlace = std::function<uint8_t *(int64_t row)>;
    bool readRowsInPlace(int64_t first, int64_t count, const rowPlace &where, const rowSink &take);

private:
    tiffRasterReader raster;
    int deliveredBytes = 0;
    bool oneBit = false;
    bool zeroIsWhite = false;
};

// The whole first image read at once, as a whole-page reader would: every
// stored row in order, one-sample files as R, G, B, A bytes as above, others as
// stored. Serves as the reference that band reading is checked against.
bool readWholeTiffImage(const QString &path, int64_t &width, int64_t &height, int &samples,
                        std::vector<uint8_t> &pixels);
