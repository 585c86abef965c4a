#include "tiffPictureFile.h"

#include "platform/tiff/tiffHandle.h"
#include "rgbTiffStrips.h"

#include <QFile>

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
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    if (!QFile::exists(path))
        return QImage();
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
    if (!tif)
        return QImage();
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (width == 0 || height == 0 || width > 30000 || height > 30000 || bits != 8 || samples != 3
        || photometric != PHOTOMETRIC_RGB || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif.get()))
        return QImage();
    QImage picture(int(width), int(height), QImage::Format_RGB888);
    if (picture.isNull() || TIFFScanlineSize64(tif.get()) != tmsize_t(width) * 3)
        return QImage();
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tif.get(), picture.scanLine(int(y)), y, 0) != 1)
            return QImage();
    }
    return picture;
}
