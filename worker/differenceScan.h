#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// What the scan needs of the band job.
struct scanSettings {
    int64_t colorSpace = 0;
    int64_t responseDepth = 0;
    int64_t responseSize = 0;
    int64_t pixelByte = 0;
    int64_t width = 0;         // band columns
    int64_t height = 0;        // band rows
    int64_t top = 0;           // page row of the band's first row
    int64_t workingHeight = 0; // the search stops below this page row
};

// Finds the changed pixels of a band and grows them into 8-connected
// regions. The map holds one byte per band pixel: 0 undecided, 1 no
// difference, 4 difference (a region of at least responseSize pixels).
class differenceScanner {
public:
    // old and changed are the two band rasters, each width x height x pixelByte
    // bytes. Throws std::length_error when the band is too large to index.
    differenceScanner(const uint8_t *oldBand, const uint8_t *newBand, const scanSettings &settings);

    bool rowDiffers(int64_t y) const;
    bool pixelChanged(int64_t x, int64_t y) const;
    // Fills map (width x height bytes, all 0) and reports the progress points.
    void scan(uint8_t *map, const std::function<void(int64_t percent)> &progress);

private:
    const uint8_t *oldBytes;
    const uint8_t *newBytes;
    scanSettings s;
    int64_t lastRow;     // last band row within the working area
    int inkPercent[256];
    double rgbThreshold;
    std::vector<uint32_t> queue;
    std::vector<uint32_t> smallRegion;

    void growRegion(uint8_t *map, int64_t x, int64_t y);
};
