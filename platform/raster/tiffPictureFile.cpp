#include "tiffPictureFile.h"

#include <QFile>

#include <memory>
#include <vector>

#include <tiffio.h>

namespace {

struct tiffCloser {
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};
using tiffHandle = std::unique_ptr<TIFF, tiffCloser>;

} // namespace

bool writeRgbTiffPicture(const QString &path, const QImage &picture, int64_t dpi)
{
    if (picture.isNull())
        return false;
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return false;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "w"));
    if (!tif)
        return false;
    const uint32_t width = uint32_t(rgb.width());
    const uint32_t height = uint32_t(rgb.height());
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif.get(), TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif.get(), TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
    std::vector<uint8_t> row(size_t(width) * 3);
    for (uint32_t y = 0; y < height; ++y) {
        std::copy_n(rgb.constScanLine(int(y)), row.size(), row.data());
        if (TIFFWriteScanline(tif.get(), row.data(), y, 0) != 1)
            return false;
    }
    // A full disk shows only when the last strip and the directory are flushed.
    return TIFFFlush(tif.get()) == 1;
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
