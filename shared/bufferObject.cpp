/*
 * Turns pixel positions into byte offsets in one memory block and reads or writes the bytes there.
 * constructor attaches the block and sets the measures that byteOffset multiplies, so it has to
 * run before any access; without a block, block() throws std::logic_error.
 */
#include "shared/bufferObject.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

int64_t truncatedSize(double v)
{
    // Written as a negated comparison so that NaN fails it too. Converting NaN or a value beyond
    // the range of int64_t is undefined, and 9.0e18 lies just below that limit of about 9.22e18.
    if (!(std::fabs(v) < 9.0e18))
        return 0;
    return int64_t(v);
}

} // namespace

void bufferObject::constructor(const memoryBlock &block, const rectRef &size, int64_t bytesPerPixel)
{
    if (!size)
        throw std::logic_error("bufferObject: missing size");
    memory = block;
    width = truncatedSize(size->width);
    height = truncatedSize(size->height);
    pixelByte = bytesPerPixel;
}

const std::vector<uint8_t> &bufferObject::block() const
{
    if (!memory)
        throw std::logic_error("bufferObject: missing memory block");
    return *memory;
}

bool bufferObject::byteOffset(int64_t x, int64_t y, int64_t &offset) const
{
    // With a width of 100 and 4 bytes per pixel, position (3, 2) gives row 200, index 203 and
    // offset 812.
    int64_t row = 0, index = 0;
    return !__builtin_mul_overflow(y, width, &row) && !__builtin_add_overflow(x, row, &index)
           && !__builtin_mul_overflow(index, pixelByte, &offset);
}

pixelRef bufferObject::pixelAt(double x, double y, bool inside, int64_t offset) const
{
    const std::vector<uint8_t> &bytes = block();
    const size_t count = pixelByte > 0 ? size_t(pixelByte) : 0;
    auto values = std::make_shared<std::vector<uint8_t>>(count, 0);
    // The count is held against the bytes left after offset, so no sum can wrap. In a block of 12
    // bytes, a 4-byte pixel at offset 8 is copied; at offset 9 only 3 bytes remain and the values
    // stay zero.
    if (inside && offset >= 0 && count > 0 && uint64_t(offset) <= bytes.size()
        && count <= bytes.size() - uint64_t(offset))
        std::memcpy(values->data(), bytes.data() + offset, count);
    auto pixel = std::make_shared<pixelObject>(x, y, values);
    pixel->address = double(offset);
    return pixel;
}

pixelRef bufferObject::getPixel(int64_t x, int64_t y) const
{
    int64_t offset = 0;
    const bool inside = byteOffset(x, y, offset);
    return pixelAt(double(x), double(y), inside, inside ? offset : -1);
}

pixelRef bufferObject::getPixel(int64_t index) const
{
    // A buffer without width has no rows; its pixels carry the position (0, 0).
    const int64_t x = width != 0 ? index % width : 0;
    const int64_t y = width != 0 ? int64_t(std::floor(double(index) / double(width))) : 0;
    int64_t offset = 0;
    const bool inside = !__builtin_mul_overflow(index, pixelByte, &offset);
    pixelRef pixel = pixelAt(double(x), double(y), inside, inside ? offset : -1);
    // Here address becomes the pixel's index; the pixel found by column and row keeps its byte
    // offset there, or -1.
    pixel->address = double(index);
    return pixel;
}

void bufferObject::setPixel(int64_t value, int64_t x, int64_t y)
{
    int64_t offset = 0;
    // The other branch calls block() just for its check, so that a missing memory block throws
    // even when the offset overflows.
    if (byteOffset(x, y, offset))
        setPixel(value, offset);
    else
        block();
}

void bufferObject::setPixel(int64_t value, int64_t offset)
{
    std::vector<uint8_t> &bytes = const_cast<std::vector<uint8_t> &>(block());
    if (offset >= 0 && uint64_t(offset) < bytes.size())
        bytes[size_t(offset)] = uint8_t(value & 0xFF);
}

uint8_t bufferObject::getByte(int64_t x, int64_t y) const
{
    int64_t offset = 0;
    if (!byteOffset(x, y, offset))
        throw std::out_of_range("bufferObject: position outside the block");
    return getByte(offset);
}

uint8_t bufferObject::getByte(int64_t offset) const
{
    const std::vector<uint8_t> &bytes = block();
    if (offset < 0 || uint64_t(offset) >= bytes.size())
        throw std::out_of_range("bufferObject: offset outside the block");
    return bytes[size_t(offset)];
}
