#include "platform/png/pngCodec.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <new>

namespace {

// libpng reports errors by longjmp; every C++ object lives outside the guarded frames.
struct pngWriteState {
    QByteArray *out = nullptr;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *state = static_cast<pngWriteState *>(png_get_io_ptr(png));
    try {
        state->out->append(reinterpret_cast<const char *>(data), qsizetype(length));
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

struct pngReadState {
    const QByteArray *in = nullptr;
    qsizetype position = 0;
};

void takeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *state = static_cast<pngReadState *>(png_get_io_ptr(png));
    if (qsizetype(length) > state->in->size() - state->position)
        png_error(png, "truncated");
    std::memcpy(data, state->in->constData() + state->position, length);
    state->position += qsizetype(length);
}

void silentWarning(png_structp, png_const_charp) {}
void failWithJump(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Rows come from fill (into row) or, for palette pictures, straight from give.
struct rowFeed {
    std::function<void(int64_t, uint8_t *)> fill;
    std::function<const uint8_t *(int64_t)> give;
};

// Palette indices (one a byte, each below 1 << depth) packed `depth` bits
// a pixel, leftmost pixel in the high bits, as PNG stores them. Runs of
// index 0 (white, most of a band) are passed eight pixels at a time.
void packIndices(const uint8_t *indices, int64_t width, int depth, uint8_t *packed)
{
    const int perByte = 8 / depth;
    int64_t x = 0;
    uint8_t *out = packed;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, indices + x, 8);
        if (eight == 0) {
            std::memset(out, 0, size_t(depth));
            out += depth;
            continue;
        }
        for (int b = 0; b < depth; ++b) {
            uint8_t v = 0;
            for (int k = 0; k < perByte; ++k)
                v = uint8_t((v << depth) | indices[x + b * perByte + k]);
            *out++ = v;
        }
    }
    // The last pixels, the byte's unused low bits zero.
    for (int shift = 8 - depth; x < width; ++x) {
        if (shift == 8 - depth)
            *out = 0;
        *out = uint8_t(*out | (indices[x] << shift));
        shift -= depth;
        if (shift < 0) {
            shift = 8 - depth;
            ++out;
        }
    }
}

bool writeRows(png_structp png, png_infop info, int64_t width, int64_t height, const rowFeed &source,
               std::vector<uint8_t> &row, const std::vector<png_color> &palette, int depth)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth,
                 palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Unfiltered rows, run-length matching: the pictures are long runs of white.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int64_t y = 0; y < height; ++y) {
        if (source.give && depth < 8) {
            packIndices(source.give(y), width, depth, row.data());
            png_write_row(png, row.data());
        } else if (source.give) {
            png_write_row(png, source.give(y));
        } else {
            source.fill(y, row.data());
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    return true;
}

} // namespace

namespace {

bool encodePng(int64_t width, int64_t height, const std::vector<png_color> &palette, const rowFeed &source,
               QByteArray &png, int depth = 8)
{
    const int64_t channels = palette.empty() ? 3 : 1;
    if (width < 1 || height < 1 || width > PNG_UINT_31_MAX / 3 || height > PNG_UINT_31_MAX)
        return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failWithJump, silentWarning);
    if (!writer)
        return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    QByteArray out;
    pngWriteState state{&out};
    png_set_write_fn(writer, &state, appendBytes, flushNothing);
    bool ok = false;
    try {
        const size_t rowBytes = source.give ? (depth < 8 ? size_t((width * depth + 7) / 8) : 0) : size_t(width * channels);
        std::vector<uint8_t> row(rowBytes);
        ok = writeRows(writer, info, width, height, source, row, palette, depth);
    } catch (...) {
        ok = false;
    }
    png_destroy_write_struct(&writer, &info);
    if (ok)
        png = out;
    return ok;
}

} // namespace

bool encodeRgbPng(int64_t width, int64_t height, const rgbRowSource &source, QByteArray &png)
{
    return encodePng(width, height, {}, rowFeed{source, nullptr}, png);
}

bool encodeIndexedPng(int64_t width, int64_t height, const std::vector<uint8_t> &palette,
                      const indexRowSource &source, QByteArray &png)
{
    if (palette.empty() || palette.size() % 3 != 0 || palette.size() > 256 * 3)
        return false;
    std::vector<png_color> entries(palette.size() / 3);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = png_color{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    // As few bits a pixel as the palette needs: a band's pictures hold two
    // to four colours, and a quarter or an eighth of the bytes to compress
    // and to inflate again.
    const int depth = entries.size() <= 2 ? 1 : entries.size() <= 4 ? 2 : entries.size() <= 16 ? 4 : 8;
    return encodePng(width, height, entries, rowFeed{nullptr, source}, png, depth);
}

namespace {

// A palette picture, not interlaced and without transparency, is expanded
// to RGB here rather than by libpng pixel by pixel: runs of a white index 0
// (most of a band's picture) eight packed bytes at a time.
struct paletteExpansion {
    int depth = 0;   // 1, 2, 4 or 8; 0 when libpng expands the rows
    std::array<std::array<uint8_t, 3>, 256> table{};   // an index without an entry is black, as libpng reads it
    bool whiteFirst = false;
};

void expandPaletteRow(const uint8_t *packed, int64_t width, const paletteExpansion &p, uint8_t *rgb)
{
    const int depth = p.depth;
    const int perByte = 8 / depth;
    const unsigned mask = (1u << depth) - 1u;
    const auto pixelsOf = [&](uint8_t v, int count, uint8_t *out) {
        for (int k = 0; k < count; ++k, out += 3)
            std::memcpy(out, p.table[(v >> (8 - depth * (k + 1))) & mask].data(), 3);
    };
    const int64_t wholeBytes = width / perByte;
    for (int64_t byte = 0; byte < wholeBytes;) {
        uint64_t eight = 1;
        if (p.whiteFirst && byte + 8 <= wholeBytes)
            std::memcpy(&eight, packed + byte, 8);
        if (eight == 0) {
            std::memset(rgb + byte * perByte * 3, 0xFF, size_t(8 * perByte * 3));
            byte += 8;
            continue;
        }
        pixelsOf(packed[byte], perByte, rgb + byte * perByte * 3);
        ++byte;
    }
    if (width > wholeBytes * perByte)
        pixelsOf(packed[wholeBytes], int(width - wholeBytes * perByte), rgb + wholeBytes * perByte * 3);
}

// The header read and the transforms set to 8-bit RGB; False when the rows
// would not be 3 bytes a pixel. `passes` is 1 for a picture that is not
// interlaced. A picture `palette` can expand is left packed, its depth set.
bool readHeader(png_structp png, png_infop info, png_uint_32 &width, png_uint_32 &height, int &passes,
                paletteExpansion &palette)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE
        && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_tRNS)
        && png_get_PLTE(png, info, &entries, &count) == PNG_INFO_PLTE) {
        palette.depth = png_get_bit_depth(png, info);
        for (int i = 0; i < count && i < 256; ++i)
            palette.table[size_t(i)] = {entries[i].red, entries[i].green, entries[i].blue};
        palette.whiteFirst = count > 0 && palette.table[0] == std::array<uint8_t, 3>{255, 255, 255};
        passes = 1;
        png_read_update_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        return png_get_rowbytes(png, info) == (size_t(width) * size_t(palette.depth) + 7) / 8;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(width) * 3;
}

bool readOneRow(png_structp png, uint8_t *row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool readWhole(png_structp png, std::vector<png_bytep> &rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows.data());
    return true;
}

// Every row of a picture whose header is read, into `rgb` (3 bytes a pixel).
bool readPicture(png_structp png, png_uint_32 width, png_uint_32 height, std::vector<uint8_t> &rgb)
{
    rgb.assign(size_t(width) * height * 3, 0);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgb.data() + size_t(y) * width * 3;
    return readWhole(png, rows);
}

bool readEnd(png_structp png)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, nullptr);
    return true;
}

bool readRowByRow(png_structp png, png_infop info,
                  const std::function<bool(int64_t width, int64_t height)> &size,
                  const std::function<void(int64_t y, const uint8_t *rgb)> &row)
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
    paletteExpansion palette;
    if (!readHeader(png, info, width, height, passes, palette) || !size(int64_t(width), int64_t(height)))
        return false;
    if (palette.depth > 0) {
        std::vector<uint8_t> packed((size_t(width) * size_t(palette.depth) + 7) / 8);
        std::vector<uint8_t> one(size_t(width) * 3);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (!readOneRow(png, packed.data()))
                return false;
            expandPaletteRow(packed.data(), int64_t(width), palette, one.data());
            row(int64_t(y), one.data());
        }
    } else if (passes > 1) {
        std::vector<uint8_t> rgb;
        if (!readPicture(png, width, height, rgb))
            return false;
        for (png_uint_32 y = 0; y < height; ++y)
            row(int64_t(y), rgb.data() + size_t(y) * width * 3);
    } else {
        std::vector<uint8_t> one(size_t(width) * 3);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (!readOneRow(png, one.data()))
                return false;
            row(int64_t(y), one.data());
        }
    }
    return readEnd(png);
}

} // namespace

namespace {

// Runs `read` on a reader over the bytes of `png`; a libpng error ends it
// with false, and the reader is gone either way.
bool readPng(const QByteArray &png, const std::function<bool(png_structp, png_infop)> &read)
{
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failWithJump, silentWarning);
    if (!reader)
        return false;
    png_infop info = png_create_info_struct(reader);
    if (!info) {
        png_destroy_read_struct(&reader, nullptr, nullptr);
        return false;
    }
    pngReadState state{&png, 0};
    png_set_read_fn(reader, &state, takeBytes);
    bool ok = false;
    try {
        ok = read(reader, info);
    } catch (...) {
        ok = false;
    }
    png_destroy_read_struct(&reader, &info, nullptr);
    return ok;
}

} // namespace

bool decodeRgbPngRows(const QByteArray &png, const std::function<bool(int64_t width, int64_t height)> &size,
                      const std::function<void(int64_t y, const uint8_t *rgb)> &row)
{
    return readPng(png, [&](png_structp reader, png_infop info) { return readRowByRow(reader, info, size, row); });
}

bool decodeRgbPng(const QByteArray &png, int64_t &width, int64_t &height, std::vector<uint8_t> &rgb)
{
    int64_t w = 0;
    int64_t h = 0;
    std::vector<uint8_t> picture;
    const bool ok = decodeRgbPngRows(
        png,
        [&](int64_t pictureWidth, int64_t pictureHeight) {
            w = pictureWidth;
            h = pictureHeight;
            picture.assign(size_t(w) * size_t(h) * 3, 0);
            return true;
        },
        [&](int64_t y, const uint8_t *row) { std::memcpy(picture.data() + size_t(y) * size_t(w) * 3, row, size_t(w) * 3); });
    if (!ok)
        return false;
    width = w;
    height = h;
    rgb = std::move(picture);
    return true;
}
