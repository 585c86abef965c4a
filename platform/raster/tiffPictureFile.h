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

// The same reading in two steps, so that the strips can be decoded on several
// threads: open gives the empty picture of the file's size (null as above)
// with its strip layout, and each call of readStrips decodes strips
// [first, end) into it through a handle of its own.
class rgbTiffPictureStrips {
public:
    bool open(const QString &path);
    // Strips the picture is stored in.
    int64_t strips() const { return strips_; }
    bool readStrips(int64_t first, int64_t end) const;
    // The picture, complete once every strip has been read.
    const QImage &picture() const { return picture_; }

private:
    QString path_;
    QImage picture_;
    uint8_t *pixels_ = nullptr;   // taken once, so that readers never touch the picture object
    int64_t stride_ = 0;
    int64_t rowsPerStrip_ = 0;
    int64_t strips_ = 0;
};
