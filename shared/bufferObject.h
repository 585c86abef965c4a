#pragma once

#include "shared/pixelObject.h"
#include "shared/rectObject.h"

#include <cstdint>
#include <memory>
#include <vector>

// A raster in one memory block: rows top first, width pixels per row,
// pixelByte bytes per pixel, no gaps. Only the resulting byte offset is held
// against the block's real size; column and row are not tested one by one,
// so a column past the row's end addresses the next row.
class bufferObject {
public:
    memoryBlock memory;
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixelByte = 0;

    void constructor(const memoryBlock &block, const rectRef &size, int64_t bytesPerPixel);

    // A copy of the pixel's bytes; all zero when the pixel lies outside the block.
    pixelRef getPixel(int64_t x, int64_t y) const;
    pixelRef getPixel(int64_t index) const;
    // Writes the low 8 bits of value into the pixel's first byte, or into the
    // byte at a byte offset; nothing outside the block.
    void setPixel(int64_t value, int64_t x, int64_t y);
    void setPixel(int64_t value, int64_t offset);
    // Throws std::out_of_range outside the block.
    uint8_t getByte(int64_t x, int64_t y) const;
    uint8_t getByte(int64_t offset) const;

    void destructor() { memory.reset(); }

private:
    const std::vector<uint8_t> &block() const;
    // (x + y x width) x pixelByte; false when the product overflows.
    bool byteOffset(int64_t x, int64_t y, int64_t &offset) const;
    pixelRef pixelAt(double x, double y, bool inside, int64_t offset) const;
};

using bufferRef = std::shared_ptr<bufferObject>;
