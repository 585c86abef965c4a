/*
 * Codes ranges of a picture's rows as LZW strips in memory and later writes such strips,
 * unchanged, into a TIFF file. The coding half runs libtiff over a byte vector through client
 * callbacks and copies the coded strips out; the writing half stores them raw under tags from the
 * same helper. Strips must be handed over in picture order, coded with the width and rows per
 * strip given to the writer.
 */
#include "rgbTiffStrips.h"

#include "platform/tiff/tiffHandle.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A TIFF held in memory while its strips are coded.
struct memoryFile {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

tmsize_t memoryRead(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *file = static_cast<memoryFile *>(handle);
    // A position at or past the end gives 0 bytes, which libtiff sees as a short read.
    const uint64_t available = file->position < file->bytes.size() ? file->bytes.size() - file->position : 0;
    const auto count = tmsize_t(std::min<uint64_t>(available, uint64_t(size)));
    std::memcpy(buffer, file->bytes.data() + file->position, size_t(count));
    file->position += uint64_t(count);
    return count;
}

tmsize_t memoryWrite(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *file = static_cast<memoryFile *>(handle);
    // Grows only when the write passes the end, so libtiff can seek back and patch earlier bytes
    // without losing what follows.
    if (file->position + uint64_t(size) > file->bytes.size())
        file->bytes.resize(size_t(file->position + uint64_t(size)));
    std::memcpy(file->bytes.data() + file->position, buffer, size_t(size));
    file->position += uint64_t(size);
    return size;
}

toff_t memorySeek(thandle_t handle, toff_t offset, int whence)
{
    auto *file = static_cast<memoryFile *>(handle);
    // Offsets are unsigned, so a negative one arrives wrapped and the 64-bit addition wraps it
    // back. Seeking never resizes the vector.
    if (whence == SEEK_SET)
        file->position = offset;
    else if (whence == SEEK_CUR)
        file->position += offset;
    else
        file->position = file->bytes.size() + offset;
    return file->position;
}

int memoryClose(thandle_t)
{
    // Nothing to release: the memoryFile is a local of the encoder.
    return 0;
}

toff_t memorySize(thandle_t handle)
{
    return static_cast<memoryFile *>(handle)->bytes.size();
}

// Shared by coder and writer because raw strips decode correctly only under the layout and
// compression they were coded with.
void setResultTags(TIFF *tif, int64_t width, int64_t height, int64_t rowsPerStrip, int64_t dpi)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip));
}

} // namespace

int64_t resultRowsPerStrip(int64_t width)
{
    // About 256 KiB of pixels a strip: width 2480 has 7440 bytes a row, so 262144 / 7440 gives 35
    // rows. Very wide pictures still get one row.
    return std::max<int64_t>(1, (int64_t(1) << 18) / std::max<int64_t>(1, width * 3));
}

bool encodeRgbTiffStrips(const QImage &picture, int64_t rowsPerStrip, int64_t first, int64_t end,
                         std::vector<QByteArray> &strips)
{
    strips.clear();
    if (picture.isNull() || rowsPerStrip < 1 || first < 0 || first >= end)
        return false;
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    const int64_t width = rgb.width();
    const int64_t firstRow = first * rowsPerStrip;
    // The range is half open and may overshoot: with 100 rows, 35 a strip, first 2 and end 9, it
    // covers rows 70 to 99.
    const int64_t endRow = std::min<int64_t>(rgb.height(), end * rowsPerStrip);
    if (rgb.isNull() || firstRow >= endRow)
        return false;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // Declared before the handle so that it is destroyed after it, as the callbacks use it while
    // the handle lives.
    memoryFile file;
    tiffHandle tif(TIFFClientOpen("strips", "w", &file, memoryRead, memoryWrite, memorySeek, memoryClose, memorySize,
                                  nullptr, nullptr));
    if (!tif)
        return false;
    // The height is the range's own, so strips count from 0 here. The 72 dpi goes only into tags,
    // not into the coded strips.
    setResultTags(tif.get(), width, endRow - firstRow, rowsPerStrip, 72);
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> strip(rowBytes * size_t(rowsPerStrip));
    const int64_t count = (endRow - firstRow + rowsPerStrip - 1) / rowsPerStrip;
    for (int64_t s = 0; s < count; ++s) {
        const int64_t top = firstRow + s * rowsPerStrip;
        const int64_t rows = std::min(rowsPerStrip, endRow - top);
        // Copied row by row because QImage pads scan lines to 4 bytes, while TIFF rows are packed.
        for (int64_t r = 0; r < rows; ++r)
            std::memcpy(strip.data() + size_t(r) * rowBytes, rgb.constScanLine(int(top + r)), rowBytes);
        if (TIFFWriteEncodedStrip(tif.get(), uint32_t(s), strip.data(), tmsize_t(rowBytes * size_t(rows))) < 0)
            return false;
    }
    // The coded strips are in memory where the directory says; take them out.
    for (int64_t s = 0; s < count; ++s) {
        const uint64_t offset = TIFFGetStrileOffset(tif.get(), uint32_t(s));
        const uint64_t size = TIFFGetStrileByteCount(tif.get(), uint32_t(s));
        // A failure here can leave the strips already taken in the output.
        if (offset + size > file.bytes.size())
            return false;
        strips.emplace_back(reinterpret_cast<const char *>(file.bytes.data() + offset), qsizetype(size));
    }
    return true;
}

bool writeRgbTiffFromStrips(const QString &path, int64_t width, int64_t height, int64_t dpi, int64_t rowsPerStrip,
                            const std::vector<QByteArray> &strips)
{
    // The strip count must match the height rounded up: 100 rows at 35 a strip need 3.
    if (width < 1 || height < 1 || rowsPerStrip < 1
        || int64_t(strips.size()) != (height + rowsPerStrip - 1) / rowsPerStrip)
        return false;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    tiffHandle tif(TIFFOpen(QFile::encodeName(path).constData(), "w"));
    if (!tif)
        return false;
    setResultTags(tif.get(), width, height, rowsPerStrip, dpi);
    for (size_t s = 0; s < strips.size(); ++s) {
        // libtiff only reads the strip here (no bit reversal is asked for).
        void *data = const_cast<char *>(strips[s].constData());
        // Raw writing skips the LZW coder, since the bytes are already compressed.
        if (TIFFWriteRawStrip(tif.get(), uint32_t(s), data, tmsize_t(strips[s].size())) < 0)
            return false;
    }
    // A full disk shows only when the directory is flushed.
    return TIFFFlush(tif.get()) == 1;
}
