#include "tiffPictureFile.h"

#include "platform/tiff/tiffHandle.h"
#include "rgbTiffStrips.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <vector>

// The one path every result file takes, so a file written whole has the tags
// and strips of one written strip by strip on several threads.
bool writeRgbTiffPicture(const QString &path, const QImage &picture, int64_t dpi)
{
    if (picture.isNull())
        return false;
    const int64_t rowsPerStrip = resultRowsPerStrip(picture.width());
    const int64_t count = (picture.height() + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<QByteArray> strips;
    return encodeRgbTiffStrips(picture, rowsPerStrip, 0, count, strips)
        && writeRgbTiffFromStrips(path, picture.width(), picture.height(), dpi, rowsPerStrip, strips);
}

QImage readRgbTiffPicture(const QString &path)
{
    rgbTiffPictureStrips reading;
    if (!reading.open(path) || !reading.readStrips(0, reading.strips()))
        return QImage();
    return reading.picture();
}

bool rgbTiffPictureStrips::open(const QString &path)
{
    *this = rgbTiffPictureStrips();
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    if (!QFile::exists(path))
        return false;
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
    if (!tif)
        return false;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0 || width > 30000 || height > 30000 || bits != 8 || samples != 3
        || photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif.get()))
        return false;
    if (TIFFScanlineSize64(tif.get()) != tmsize_t(width) * 3)
        return false;
    QImage picture(int(width), int(height), QImage::Format_RGB888);
    if (picture.isNull())
        return false;
    path_ = path;
    pixels_ = picture.bits();
    stride_ = picture.bytesPerLine();
    picture_ = picture;
    rowsPerStrip_ = std::clamp<int64_t>(rowsPerStrip, 1, height);
    strips_ = (int64_t(height) + rowsPerStrip_ - 1) / rowsPerStrip_;
    return true;
}

bool rgbTiffPictureStrips::readStrips(int64_t first, int64_t end) const
{
    if (!pixels_ || first < 0 || end > strips_)
        return false;
    if (first >= end)
        return true;
    tiffHandle tif(TIFFOpen(QFile::encodeName(path_).constData(), "r"));
    if (!tif || TIFFScanlineSize64(tif.get()) != uint64_t(picture_.width()) * 3)
        return false;
    // Rows are read in order from a strip's first row: compressed strips decode only from their start.
    const int64_t endRow = std::min<int64_t>(end * rowsPerStrip_, picture_.height());
    for (int64_t y = first * rowsPerStrip_; y < endRow; ++y) {
        if (TIFFReadScanline(tif.get(), pixels_ + y * stride_, uint32_t(y), 0) != 1)
            return false;
    }
    return true;
}
