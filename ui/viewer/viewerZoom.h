#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The viewer's zoom table and the arithmetic of fitting and scrolling one
// axis, kept apart from the window so that it can be checked with explicit
// canvas sizes.
namespace viewerZoom {

// The 18 display rates, largest first; row i of the zoom popup is entry i.
const std::array<double, 18> &rates();
// "300 %" ... "2 %".
QString rateText(double rate);
// The row of a rate of the table, or -1.
int rowOf(double rate);

// The largest rate at which the page lies strictly inside the canvas on both
// axes; the smallest rate when none does.
double justRate(double pageWidth, double pageHeight, int canvasWidth, int canvasHeight);

// One axis after a rate is applied: the range of the layer's centre, the
// scroll bar's maximum and value, and the centre itself.
struct axis {
    int64_t low = 0;     // left or top
    int64_t high = 0;    // right or bottom
    int maximum = 0;
    int value = 0;
    double offset = 0;
    bool fits = false;   // the scaled page is smaller than the canvas
};

// Applies a scaled page extent to a canvas extent, keeping the fraction
// value / maximum the scroll bar had before (the middle when it did not scroll).
axis applyRate(double scaledExtent, int canvasExtent, int valueBefore, int maximumBefore);

} // namespace viewerZoom
