/*
 * Writes pictures as JPEG files and reads header facts back, through libjpeg and C stdio. The
 * public functions check arguments and own the FILE, while compress and readHeader drive the
 * library. Both of these set their jump point before the first coding call, so a libjpeg failure
 * lands back there, frees the coder and returns false. The table function codes no picture; it
 * sets up a compressor and copies its table.
 */
#include "jpegPictureFile.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

// libjpeg reports a failure by calling error_exit, which must not return: it
// jumps back to the call that set the point up.
struct jumpingError {
    // Must stay the first member: jumpBack casts the manager pointer held by libjpeg back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf point;
};

void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<jumpingError *>(info->err)->point, 1);
}

// Replaces libjpeg's default, so warnings are neither printed nor counted.
void silent(j_common_ptr, int) {}

jpeg_error_mgr *jumpingErrors(jumpingError &error)
{
    jpeg_error_mgr *manager = jpeg_std_error(&error.manager);
    manager->error_exit = jumpBack;
    manager->emit_message = silent;
    return manager;
}

struct fileCloser {
    void operator()(FILE *file) const
    {
        if (file)
            std::fclose(file);
    }
};
using fileHandle = std::unique_ptr<FILE, fileCloser>;

// The coding steps; no object with a destructor lives between setjmp and the
// calls that may jump.
bool compress(FILE *file, const QImage &rgb, int quality, int64_t dpi)
{
    jpeg_compress_struct info{};
    jumpingError error{};
    info.err = jumpingErrors(error);
    if (setjmp(error.point)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, and would reset the quality and densities if called
    // after them.
    jpeg_set_defaults(&info);
    if (quality >= 1 && quality <= 100)
        jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = TRUE;
    info.density_unit = 1;
    info.X_density = UINT16(dpi);
    info.Y_density = UINT16(dpi);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows go in one at a time because QImage pads them to 4 bytes: 5 pixels take 15 bytes,
        // but the next row starts at 16.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool readHeader(FILE *file, jpegPictureInfo &out)
{
    jpeg_decompress_struct info{};
    jumpingError error{};
    info.err = jumpingErrors(error);
    if (setjmp(error.point)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Filled only once the header is read, so a failure leaves the caller's values alone.
    out.width = int(info.image_width);
    out.height = int(info.image_height);
    out.components = info.num_components;
    out.densityUnit = info.density_unit;
    out.xDensity = info.X_density;
    out.yDensity = info.Y_density;
    if (JQUANT_TBL *table = info.quant_tbl_ptrs[0]) {
        for (int i = 0; i < 64; ++i)
            out.luminanceTable[size_t(i)] = table->quantval[i];
    }
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

bool writeJpegPicture(const QString &path, const QImage &picture, int quality, int64_t dpi)
{
    // JFIF stores densities in 16 bits; 65536 would wrap to 0 in compress.
    if (picture.isNull() || dpi < 1 || dpi > 65535)
        return false;
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return false;
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    const bool coded = compress(file, rgb, quality, dpi);
    // A full disk may show only when the buffered rest is written out.
    const bool flushed = std::ferror(file) == 0 && std::fflush(file) == 0;
    // Closed before the results are combined, so the file is released whichever step failed.
    const bool closed = std::fclose(file) == 0;
    return coded && flushed && closed;
}

bool readJpegPictureInfo(const QString &path, jpegPictureInfo &info)
{
    fileHandle file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    return file && readHeader(file.get(), info);
}

std::array<int, 64> jpegLuminanceTableFor(int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    info.in_color_space = JCS_RGB;
    info.input_components = 3;
    jpeg_set_defaults(&info);
    // Clamps to 1 to 100, so 0 gives the table for 1, whereas compress keeps the default. At 75
    // the base values are halved: 16 becomes 8.
    jpeg_set_quality(&info, quality, TRUE);
    std::array<int, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[size_t(i)] = info.quant_tbl_ptrs[0]->quantval[i];
    jpeg_destroy_compress(&info);
    return table;
}
