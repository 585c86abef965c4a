/*
 * Writes a picture as an LZW-coded RGB TIFF and reads one back into an RGB888 QImage. Reading has
 * two stages: open checks the tags and allocates the picture, then readStrips decodes a range of
 * strips straight into its pixel memory. Each readStrips call opens the file again and keeps its
 * own buffers, sharing only the layout and pixel pointer set by open, so calls on separate ranges
 * write separate rows. open must therefore have returned before the first readStrips, and must not
 * run again while one is working.
 */
#include "tiffPictureFile.h"

#include "platform/tiff/tiffHandle.h"
#include "rgbTiffStrips.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// The one path every result file takes, so a file written whole has the tags
// and strips of one written strip by strip on several threads.
bool writeRgbTiffPicture(const QString &path, const QImage &picture, int64_t dpi)
{
    if (picture.isNull())
        return false;
    const int64_t rowsPerStrip = resultRowsPerStrip(picture.width());
    // Rounds up so a short last strip counts: 1000 rows at 300 a strip give (1000 + 299) / 300 = 4
    // strips, the last of 100 rows.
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
    // These handlers are global to the process, so libtiff stays silent for other users of it too.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    if (!QFile::exists(path))
        return false;
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "r"));
    if (!tif)
        return false;
    // The zeros stand for absent tags: a file without a size or photometric tag keeps 0 there and
    // fails the check below.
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
    // The local picture is still the sole owner here, so bits() makes no copy; picture_ then
    // shares that same memory, which keeps pixels_ valid after the local one is gone.
    pixels_ = picture.bits();
    stride_ = picture.bytesPerLine();
    picture_ = picture;
    // The tag's default is the largest 32-bit number, meaning one strip for the whole image; the
    // clamp turns that into height and a stored 0 into 1, so the division below is sound.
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
    // The file may have changed since open, so row size and strip count must still match the
    // layout that pixels_ was allocated for.
    if (!tif || TIFFScanlineSize64(tif.get()) != uint64_t(picture_.width()) * 3
        || int64_t(TIFFNumberOfStrips(tif.get())) != strips_)
        return false;
    const size_t rowBytes = size_t(picture_.width()) * 3;
    std::vector<uint8_t> decoded(rowBytes * size_t(rowsPerStrip_));
    // Result pictures hold many strips of the same coded bytes (paper above
    // all): the same bytes of a strip decode to the same rows, so such a
    // strip is decoded once and its rows copied.
    struct codedStrip {
        std::vector<uint8_t> bytes;
        int64_t strip;
    };
    std::unordered_multimap<uint64_t, codedStrip> seen;
    std::vector<uint8_t> raw;
    for (int64_t s = first; s < end; ++s) {
        const int64_t top = s * rowsPerStrip_;
        const int64_t rows = std::min<int64_t>(rowsPerStrip_, picture_.height() - top);
        uint8_t *out = pixels_ + top * stride_;
        // A strip whose coded bytes cannot be read on their own is simply decoded.
        raw.clear();
        const uint64_t size = TIFFGetStrileByteCount(tif.get(), uint32_t(s));
        if (size > 0 && size <= (uint64_t(1) << 30)) {
            raw.resize(size_t(size));
            if (TIFFReadRawStrip(tif.get(), uint32_t(s), raw.data(), tmsize_t(size)) != tmsize_t(size))
                raw.clear();
        }
        int64_t sameAs = -1;
        uint64_t key = 0;
        if (!raw.empty()) {
            // The hash only narrows the search; the byte comparison below decides, so colliding
            // keys cost time but never give wrong rows.
            key = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(raw.data()), raw.size()))
                ^ uint64_t(rows);
            const auto range = seen.equal_range(key);
            for (auto it = range.first; it != range.second && sameAs < 0; ++it) {
                const int64_t otherRows =
                    std::min<int64_t>(rowsPerStrip_, picture_.height() - it->second.strip * rowsPerStrip_);
                if (otherRows == rows && it->second.bytes == raw)
                    sameAs = it->second.strip;
            }
        }
        // The earlier strip was decoded by this same call, as seen is local, so its rows are
        // complete and no other thread's output is read.
        if (sameAs >= 0) {
            const uint8_t *from = pixels_ + sameAs * rowsPerStrip_ * stride_;
            for (int64_t r = 0; r < rows; ++r)
                std::memcpy(out + r * stride_, from + r * stride_, rowBytes);
            continue;
        }
        if (TIFFReadEncodedStrip(tif.get(), uint32_t(s), decoded.data(), tmsize_t(rowBytes * size_t(rows)))
            != tmsize_t(rowBytes * size_t(rows)))
            return false;
        // Copied row by row because QImage pads its rows to 4 bytes: 5 pixels take 15 bytes
        // decoded but 16 in the picture.
        for (int64_t r = 0; r < rows; ++r)
            std::memcpy(out + r * stride_, decoded.data() + size_t(r) * rowBytes, rowBytes);
        if (!raw.empty())
            seen.emplace(key, codedStrip{raw, s});
    }
    return true;
}
