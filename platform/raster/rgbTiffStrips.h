#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// Result TIFFs written in two steps, so that the costly LZW coding of their
// strips can run on several threads: each strip is coded on its own (LZW
// starts afresh with every strip), then the coded strips are written out as
// one file. writeRgbTiffPicture takes both steps on one thread.

// Rows per strip of a result TIFF `width` pixels wide (about 256 KB a strip).
int64_t resultRowsPerStrip(int64_t width);

// LZW-codes strips [first, end) of the picture's RGB rows, rowsPerStrip rows
// each (the last strip of the picture may have fewer). False when libtiff fails.
bool encodeRgbTiffStrips(const QImage &picture, int64_t rowsPerStrip, int64_t first, int64_t end,
                         std::vector<QByteArray> &strips);

// Writes the file from all its coded strips: 8-bit RGB, LZW, both resolution
// tags `dpi` per inch. False when the file cannot be created or written.
bool writeRgbTiffFromStrips(const QString &path, int64_t width, int64_t height, int64_t dpi, int64_t rowsPerStrip,
                            const std::vector<QByteArray> &strips);
