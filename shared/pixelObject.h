#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A block of bytes shared by reference between its holders.
using memoryBlock = std::shared_ptr<std::vector<uint8_t>>;

// One pixel's bytes with where it was read. Readers of a byte beyond the
// pixel's block throw std::out_of_range; without a block, std::logic_error.
class pixelObject {
public:
    pixelObject() = default;
    pixelObject(double px, double py, const memoryBlock &bytes) { constructor(px, py, bytes); }

    double x = 0;
    double y = 0;
    memoryBlock values;
    double address = 0;

    void constructor(double px, double py, const memoryBlock &bytes)
    {
        x = px;
        y = py;
        values = bytes;
    }
    void destructor() { values.reset(); }

    // Ink percentages of bytes 0 to 3 (b x 100 / 256, halves away from zero).
    int64_t cyan() const { return inkPercent(byteAt(0)); }
    int64_t magenta() const { return inkPercent(byteAt(1)); }
    int64_t yellow() const { return inkPercent(byteAt(2)); }
    int64_t black() const { return inkPercent(byteAt(3)); }
    int64_t red() const { return byteAt(0); }
    int64_t green() const { return byteAt(1); }
    int64_t blue() const { return byteAt(2); }

    // A real kept in bytes 0 to 7.
    double value() const;
    void setValue(double v);

    static int64_t inkPercent(uint8_t b);

private:
    uint8_t byteAt(size_t index) const;
};

using pixelRef = std::shared_ptr<pixelObject>;
