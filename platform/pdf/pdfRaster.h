#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A rendered page: 8-bit C, M, Y, K per pixel (0 is no ink), rows top down,
// each width * 4 bytes, no padding.
struct pdfRaster {
    int width = 0;
    int height = 0;
    double dpi = 0;
    std::vector<uint8_t> samples;

    const uint8_t* row(int y) const { return samples.data() + size_t(y) * size_t(width) * 4; }
    const uint8_t* pixel(int x, int y) const { return row(y) + size_t(x) * 4; }
};
