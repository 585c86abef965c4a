#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct tiff;

// Writes an 8-bit CMYK raster as a TIFF that every raster reader of the
// system takes: separated photometric, CMYK ink set, contiguous samples,
// resolution in dots per inch, uncompressed strips, so that a band's rows can
// be read without decoding the rest. The file is written under a temporary
// name beside the target and renamed over it only when it is complete, so a
// reader never sees a half-written raster or keeps an older one by mistake.
class cmykTiffWriter {
public:
    enum code : int {
        none = 0,
        badSize = 1,      // width or height not positive, or rows beyond the height
        cannotCreate = 2, // the temporary file could not be created
        writeFailed = 3,  // a strip or the directory could not be written
        renameFailed = 4, // the finished file could not replace the target
    };

    cmykTiffWriter() = default;
    ~cmykTiffWriter();
    cmykTiffWriter(const cmykTiffWriter&) = delete;
    cmykTiffWriter& operator=(const cmykTiffWriter&) = delete;

    // Row by row: begin, then rows top to bottom until the height is reached,
    // then finish. Destroying an unfinished writer removes its temporary file.
    bool begin(const QString& path, int width, int height, double dpi);
    bool writeRows(const uint8_t* rows, int count, ptrdiff_t stride);
    bool writeBlankRows(int count);
    bool finish();
    void abandon();

    // A whole raster at once (4 bytes a pixel, rows `stride` bytes apart).
    bool write(const QString& path, const uint8_t* samples, int width, int height,
               ptrdiff_t stride, double dpi);
    // A page with no ink, written without holding a page-size buffer.
    bool writeBlank(const QString& path, int width, int height, double dpi);

    code error = none;

private:
    bool fail(code c);
    int rowsInStrip(uint32_t strip) const;
    bool writeStrip(const uint8_t* data);

    tiff* file_ = nullptr;
    QString path_;
    QString temporaryPath_;
    int width_ = 0;
    int height_ = 0;
    int row_ = 0;
    int rowsPerStrip_ = 1;
    uint32_t strip_ = 0;
    int pending_ = 0; // rows of the current strip gathered in stripBuffer_
    std::vector<uint8_t> stripBuffer_;
};
