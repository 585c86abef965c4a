#pragma once

#include "exchange/bandPicture.h"

#include <cstdint>
#include <functional>
#include <vector>

struct drawSettings {
    bool pointColorEnabled = false;
    int64_t pointColor = 0;
    int64_t borderSize = 0;
    int64_t colorSpace = 0;
    int64_t pixelByte = 0;
};

// Zero or more when the new pixel carries as much ink as the old one or more
// (is as dark or darker), negative when less. Throws std::out_of_range for a
// CMYK reading of a pixel without a black byte.
int64_t inkDirection(const uint8_t *oldPixel, const uint8_t *newPixel, int64_t colorSpace, int64_t pixelByte);

// Walks the difference map (width x height bytes) from one difference cell
// to the next: paints the point picture and marks in centres (width x height
// bytes, all 0) the pixels that get a frame square, following the skip of
// frames along a row when points are off. Reports a progress point at each
// difference cell in column 0.
void walkDifferences(const uint8_t *map, int64_t width, int64_t height, const uint8_t *oldBand,
                     const uint8_t *newBand, const drawSettings &settings, bandPicture &point,
                     std::vector<uint8_t> &centres, const std::function<void(int64_t percent)> &progress);

// Paints black, for every marked centre (x, y), the square of columns
// x - borderSize .. x + borderSize - 1 and rows y - borderSize .. y + borderSize - 1,
// clipped to the picture: a separable box dilation with running counts, whose
// cost does not grow with borderSize. centres is used as working space.
void drawFrameSquares(std::vector<uint8_t> &centres, int64_t borderSize, bandPicture &frame);

// Both pictures of a band from its difference map.
void drawBandPictures(const uint8_t *map, int64_t width, int64_t height, const uint8_t *oldBand,
                      const uint8_t *newBand, const drawSettings &settings, bandPicture &point, bandPicture &frame,
                      const std::function<void(int64_t percent)> &progress);
