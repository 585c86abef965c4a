/*
 * Checks bufferObject, which lays pixels over a shared byte block, and pixelObject, which holds
 * the bytes of one pixel. A pixel read outside the block gives zeros and a write there is dropped,
 * while getByte throws. The test block holds the bytes 0 to 11, so each byte's value is its own
 * offset and shows where a read landed.
 */
#include "shared/bufferObject.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

namespace {

// 2 x 2 pixels of 3 bytes over the bytes 0 .. 11.
bufferObject twelveByteBuffer()
{
    auto block = std::make_shared<std::vector<uint8_t>>(12);
    std::iota(block->begin(), block->end(), uint8_t(0));
    auto size = std::make_shared<rectObject>();
    size->width = 2;
    size->height = 2;
    bufferObject buffer;
    buffer.constructor(block, size, 3);
    return buffer;
}

std::vector<uint8_t> bytesOf(const pixelRef &p)
{
    return *p->values;
}

} // namespace

TEST(bufferObject, getPixelByPositionAndIndex)
{
    const bufferObject buffer = twelveByteBuffer();
    // The offset of a position is (y * width + x) * 3, so (1,1) gives (1 * 2 + 1) * 3 = 9. address
    // holds that offset for a read by position but the index itself for a read by index. Only the
    // block's bounds count, not the row's: column 2 of row 0 lands on offset 6, the first pixel of
    // row 1.
    struct Case {
        const char *name;
        pixelRef pixel;
        std::vector<uint8_t> bytes;
        double x, y, address;
    } cases[] = {
        {"position (1,1)", buffer.getPixel(1, 1), {9, 10, 11}, 1, 1, 9},
        {"index 3 is pixel (1,1)", buffer.getPixel(3), {9, 10, 11}, 1, 1, 3},
        {"column past the row wraps", buffer.getPixel(2, 0), {6, 7, 8}, 2, 0, 6},
        {"offset at the block's end is zero", buffer.getPixel(2, 1), {0, 0, 0}, 2, 1, 12},
        {"row past the end is zero", buffer.getPixel(0, 2), {0, 0, 0}, 0, 2, 12},
        {"negative offset is zero", buffer.getPixel(-1, 0), {0, 0, 0}, -1, 0, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.pixel), c.bytes);
        EXPECT_EQ(c.pixel->x, c.x);
        EXPECT_EQ(c.pixel->y, c.y);
        EXPECT_EQ(c.pixel->address, c.address);
    }
}

TEST(bufferObject, setPixelWritesOneByteInsideTheBlockOnly)
{
    bufferObject buffer = twelveByteBuffer();
    const std::vector<uint8_t> before = *buffer.memory;
    buffer.setPixel(4, 2, 1); // offset 12: outside
    EXPECT_EQ(*buffer.memory, before);
    buffer.setPixel(4, 1, 1);
    EXPECT_EQ((*buffer.memory)[9], 4);
    EXPECT_EQ((*buffer.memory)[10], 10);
    buffer.setPixel(260, 0, 0); // low eight bits
    EXPECT_EQ((*buffer.memory)[0], 4);
    buffer.setPixel(7, 5); // a byte offset, not pixel 5
    EXPECT_EQ(buffer.getByte(5), 7);
    buffer.setPixel(7, int64_t(12));
    buffer.setPixel(7, int64_t(-1));
    EXPECT_EQ(buffer.memory->size(), 12u);
}

TEST(bufferObject, byteReadsOutsideTheBlockThrow)
{
    const bufferObject buffer = twelveByteBuffer();
    EXPECT_EQ(buffer.getByte(1, 1), 9);
    EXPECT_THROW(buffer.getByte(12), std::out_of_range);
    EXPECT_THROW(buffer.getByte(-1), std::out_of_range);
    EXPECT_THROW(buffer.getByte(0, 2), std::out_of_range);
    // A plain 64-bit product of these would overflow; the call must throw and not wrap round into
    // the block.
    EXPECT_THROW(buffer.getByte(INT64_MAX, INT64_MAX), std::out_of_range);
    bufferObject empty;
    // With no block set getPixel throws, unlike the zeros it gives for an offset outside a block.
    EXPECT_THROW(empty.getPixel(0, 0), std::logic_error);
}

TEST(bufferObject, pixelIsACopyAndSizeTruncates)
{
    bufferObject buffer = twelveByteBuffer();
    // The pixel has bytes of its own: the 99 does not reach the buffer, and the 50 written to the
    // buffer later does not reach the pixel.
    pixelRef p = buffer.getPixel(0, 0);
    (*p->values)[0] = 99;
    EXPECT_EQ(buffer.getByte(0), 0);
    buffer.setPixel(50, 0, 0);
    EXPECT_EQ((*p->values)[0], 99);

    auto size = std::make_shared<rectObject>();
    size->width = 2.9;
    size->height = 1.9;
    bufferObject other;
    other.constructor(buffer.memory, size, 1);
    EXPECT_EQ(other.width, 2);
    EXPECT_EQ(other.height, 1);
}

TEST(pixelObject, readsInkPercentagesAndColourBytes)
{
    pixelObject p(0, 0, std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{255, 128, 0, 32}));
    EXPECT_EQ(p.cyan(), 100);
    EXPECT_EQ(p.magenta(), 50);
    EXPECT_EQ(p.yellow(), 0);
    EXPECT_EQ(p.black(), 13);
    EXPECT_EQ(p.red(), 255);
    EXPECT_EQ(p.green(), 128);
    EXPECT_EQ(p.blue(), 0);
    // The table fits byte * 100 / 256 with halves rounded up: 160 gives 62.5 and so 63, 254 gives
    // 99.2 and so 99, 255 gives 99.6 and so 100. Dividing by 255 would turn 254 into 100.
    const std::pair<int, int> ink[] = {{0, 0}, {1, 0}, {2, 1}, {32, 13}, {128, 50}, {160, 63}, {254, 99}, {255, 100}};
    for (auto [b, percent] : ink)
        EXPECT_EQ(pixelObject::inkPercent(uint8_t(b)), percent) << b;

    pixelObject three(0, 0, std::make_shared<std::vector<uint8_t>>(3, 0));
    // black is the fourth byte and value takes eight, so three bytes are too few for both.
    EXPECT_THROW(three.black(), std::out_of_range);
    EXPECT_THROW(three.value(), std::out_of_range);
}

TEST(pixelObject, valueGetsEightBytesWhenMissing)
{
    pixelObject p;
    p.setValue(1.5);
    ASSERT_TRUE(p.values);
    EXPECT_EQ(p.values->size(), 8u);
    EXPECT_EQ(p.value(), 1.5);
    pixelObject none;
    EXPECT_THROW(none.cyan(), std::logic_error);
}
