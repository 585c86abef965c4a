#include "tiffPictureFile.h"

#include <QFile>

#include <algorithm>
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
