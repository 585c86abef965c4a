/*
 * Reads a pixel's shared byte block as single bytes, ink percentages or one real. Each access
 * checks the block first.
 */
#include "shared/pixelObject.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

int64_t pixelObject::inkPercent(uint8_t b)
{
    // The factor is 100 / 256, so 128 gives 50 and 255 gives 99.6, rounded to 100.
    return std::lround(double(b) * 0.390625);
}

uint8_t pixelObject::byteAt(size_t index) const
{
    if (!values)
        throw std::logic_error("pixelObject: missing bytes");
    if (index >= values->size())
        throw std::out_of_range("pixelObject: byte beyond the pixel");
    return (*values)[index];
}

double pixelObject::value() const
{
    if (!values)
        throw std::logic_error("pixelObject: missing bytes");
    if (values->size() < sizeof(double))
        throw std::out_of_range("pixelObject: fewer than eight bytes");
    double v = 0;
    // Copying bytes avoids any demand on the block's alignment for a double.
    std::memcpy(&v, values->data(), sizeof v);
    return v;
}

void pixelObject::setValue(double v)
{
    if (!values)
        values = std::make_shared<std::vector<uint8_t>>(sizeof(double), 0);
    if (values->size() < sizeof(double))
        throw std::out_of_range("pixelObject: fewer than eight bytes");
    // Writes into the shared block, so its other holders see the new value too.
    std::memcpy(values->data(), &v, sizeof v);
}
