#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

// Writes the picture as a baseline JFIF file of 8-bit RGB (YCbCr inside) at
// `quality` (1 to 100; any other value leaves the coder's default of 75), with
// both densities `dpi` dots per inch. False when the file cannot be created or
// the coder or the final close fails; a part of the file may then be left.
bool writeJpegPicture(const QString &path, const QImage &picture, int quality, int64_t dpi);

// What a JPEG file says about itself, for checking written files.
struct jpegPictureInfo {
    int width = 0;
    int height = 0;
    int components = 0;
    int densityUnit = 0;   // 1 dots per inch, 2 per centimetre
    int xDensity = 0;
    int yDensity = 0;
    std::array<int, 64> luminanceTable{};   // quantisation table 0, in natural order
};

// False when the file is missing or is not a readable JPEG.
bool readJpegPictureInfo(const QString &path, jpegPictureInfo &info);

// The luminance table libjpeg builds for `quality`, in natural order.
std::array<int, 64> jpegLuminanceTableFor(int quality);
