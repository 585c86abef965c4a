/*
 * Streams CMYK rows into an uncompressed TIFF under a ".part" name and renames it to the target at
 * the end. begin creates the file and sets its tags, writeRows cuts the incoming rows into strips,
 * and finish accepts the file only when row_ has reached the height. Every failure goes through
 * fail, which discards the temporary file and records the code, so a new attempt starts again at
 * begin.
 */
#include "platform/tiff/cmykTiffWriter.h"

#include <QFile>

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Strips of about this many bytes: small enough that a band reader touches
// little beyond its rows, large enough that the strip table stays short.
constexpr int64_t stripBytes = 256 * 1024;

// libtiff would print to stderr; the result code says enough.
int quietHandler(TIFF*, void*, const char*, const char*, va_list)
{
    // A nonzero result tells libtiff the message was handled, so its global handler is not called
    // as well.
    return 1;
}

TIFF* openForWriting(const QByteArray& name)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* file = TIFFOpenExt(name.constData(), "w", options);
    TIFFOpenOptionsFree(options);
    return file;
}

} // namespace

cmykTiffWriter::~cmykTiffWriter()
{
    abandon();
}

bool cmykTiffWriter::fail(code c)
{
    abandon();
    error = c;
    return false;
}

// Closes before removing, since some systems refuse to delete an open file. After a successful
// finish both members are already cleared, so the destructor's call does nothing.
void cmykTiffWriter::abandon()
{
    if (file_) {
        TIFFClose(file_);
        file_ = nullptr;
    }
    if (!temporaryPath_.isEmpty()) {
        QFile::remove(temporaryPath_);
        temporaryPath_.clear();
    }
}

bool cmykTiffWriter::begin(const QString& path, int width, int height, double dpi)
{
    // Must come before the paths are replaced, because it removes the temporary file of an earlier
    // unfinished run.
    abandon();
    error = none;
    if (width <= 0 || height <= 0)
        return fail(badSize);
    path_ = path;
    temporaryPath_ = path + QStringLiteral(".part");
    width_ = width;
    height_ = height;
    row_ = 0;
    QFile::remove(temporaryPath_);
    file_ = openForWriting(QFile::encodeName(temporaryPath_));
    if (!file_) {
        temporaryPath_.clear();
        return fail(cannotCreate);
    }
    const int64_t rowBytes = int64_t(width) * 4;
    // A width of 2480 has 9920 bytes a row, so 262144 / 9920 gives 26 rows a strip. Rows longer
    // than stripBytes would give 0 and are raised to 1.
    rowsPerStrip_ = int(std::clamp<int64_t>(stripBytes / rowBytes, 1, height));
    strip_ = 0;
    pending_ = 0;
    const bool tagged = TIFFSetField(file_, TIFFTAG_IMAGEWIDTH, uint32_t(width))
        && TIFFSetField(file_, TIFFTAG_IMAGELENGTH, uint32_t(height))
        && TIFFSetField(file_, TIFFTAG_BITSPERSAMPLE, uint16_t(8))
        && TIFFSetField(file_, TIFFTAG_SAMPLESPERPIXEL, uint16_t(4))
        && TIFFSetField(file_, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_SEPARATED))
        && TIFFSetField(file_, TIFFTAG_INKSET, uint16_t(INKSET_CMYK))
        && TIFFSetField(file_, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
        && TIFFSetField(file_, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE))
        && TIFFSetField(file_, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT))
        && TIFFSetField(file_, TIFFTAG_ROWSPERSTRIP, uint32_t(rowsPerStrip_))
        && TIFFSetField(file_, TIFFTAG_XRESOLUTION, float(dpi))
        && TIFFSetField(file_, TIFFTAG_YRESOLUTION, float(dpi))
        && TIFFSetField(file_, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH));
    if (!tagged)
        return fail(writeFailed);
    return true;
}

int cmykTiffWriter::rowsInStrip(uint32_t strip) const
{
    // Only the last strip can be short: with 100 rows at 26 a strip, strip 3 holds min(26, 100 -
    // 78) = 22.
    return std::min(rowsPerStrip_, height_ - int(strip) * rowsPerStrip_);
}

// Uncompressed strips are their own encoding, so they go to the file as raw
// strips, straight from the caller's rows where those lie back to back.
bool cmykTiffWriter::writeStrip(const uint8_t* data)
{
    const tmsize_t size = tmsize_t(rowsInStrip(strip_)) * width_ * 4;
    if (TIFFWriteRawStrip(file_, strip_, const_cast<uint8_t*>(data), size) != size)
        return fail(writeFailed);
    ++strip_;
    return true;
}

// Takes any number of rows per call, and strips need not line up with calls. With 26-row strips,
// 60 tightly packed rows give two direct strips and 8 pending rows; the next 18 rows complete the
// third. Once a failure has dropped the file, a further call sets error to writeFailed in place of
// the first code.
bool cmykTiffWriter::writeRows(const uint8_t* rows, int count, ptrdiff_t stride)
{
    if (!file_)
        return fail(writeFailed);
    if (count < 0 || row_ + count > height_)
        return fail(badSize);
    const size_t rowBytes = size_t(width_) * 4;
    while (count > 0) {
        const int stripRows = rowsInStrip(strip_);
        // The direct route needs an empty buffer, or rows would be written out of order, and a
        // stride without gaps, because the whole strip is written from one block.
        if (pending_ == 0 && ptrdiff_t(rowBytes) == stride && count >= stripRows) {
            if (!writeStrip(rows))
                return false;
            rows += stripRows * stride;
            row_ += stripRows;
            count -= stripRows;
            continue;
        }
        if (stripBuffer_.size() < size_t(rowsPerStrip_) * rowBytes)
            stripBuffer_.resize(size_t(rowsPerStrip_) * rowBytes);
        std::memcpy(stripBuffer_.data() + size_t(pending_) * rowBytes, rows, rowBytes);
        rows += stride;
        ++row_;
        --count;
        if (++pending_ == stripRows) {
            pending_ = 0;
            if (!writeStrip(stripBuffer_.data()))
                return false;
        }
    }
    return true;
}

bool cmykTiffWriter::writeBlankRows(int count)
{
    const std::vector<uint8_t> blank(size_t(width_) * 4, 0);
    // The same zero row, no ink in CMYK, is passed each time; a stride of 0 sends it through the
    // strip buffer.
    for (int r = 0; r < count; ++r)
        if (!writeRows(blank.data(), 1, 0))
            return false;
    return true;
}

bool cmykTiffWriter::finish()
{
    if (!file_)
        return fail(writeFailed);
    // A full row count also means that no rows are left pending, as the last strip is written when
    // its final row arrives.
    if (row_ != height_)
        return fail(badSize);
    // TIFFClose returns no result, so the flush comes first to learn whether the directory was
    // written.
    const bool flushed = TIFFFlush(file_) == 1;
    TIFFClose(file_);
    // Cleared before fail can run, so that abandon does not close the handle twice.
    file_ = nullptr;
    if (!flushed)
        return fail(writeFailed);
    if (std::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(renameFailed);
    temporaryPath_.clear();
    return true;
}

bool cmykTiffWriter::write(const QString& path, const uint8_t* samples, int width, int height,
                           ptrdiff_t stride, double dpi)
{
    return begin(path, width, height, dpi) && writeRows(samples, height, stride) && finish();
}

bool cmykTiffWriter::writeBlank(const QString& path, int width, int height, double dpi)
{
    return begin(path, width, height, dpi) && writeBlankRows(height) && finish();
}
