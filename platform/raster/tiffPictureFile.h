#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// Result pictures on disk: 8-bit RGB TIFF, LZW-compressed, photometric RGB,
// both resolution tags `dpi` per inch. Any QImage format is written as RGB.
bool writeRgbTiffPicture(const QString &path, const QImage &picture, int64_t dpi);

// Reads such a file back as an RGB888 picture; a null picture when the file is
// missing, is not a TIFF or is not 8-bit contiguous RGB.
QImage readRgbTiffPicture(const QString &path);
