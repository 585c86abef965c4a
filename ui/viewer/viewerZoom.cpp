/*
 * Holds the zoom table and computes, for one axis at a time, where a scaled page's centre may lie
 * and how the scroll bar maps onto it. justRate returns the first rate that fits, so it relies on
 * the table running from largest to smallest.
 */
#include "ui/viewer/viewerZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewerZoom {

const std::array<double, 18> &rates()
{
    static const std::array<double, 18> table = {3,   2,   1.5, 1.2, 1,   0.9, 0.8,  0.7,  0.6,
                                                 0.5, 0.4, 0.3, 0.2, 0.1, 0.08, 0.06, 0.04, 0.02};
    return table;
}

QString rateText(double rate)
{
    return QString::number(rate * 100, 'g', 6) + QStringLiteral(" %");
}

// Compares doubles exactly, so the rate has to come from rates() itself.
int rowOf(double rate)
{
    const auto &table = rates();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == rate)
            return static_cast<int>(i);
    return -1;
}

double justRate(double pageWidth, double pageHeight, int canvasWidth, int canvasHeight)
{
    for (double rate : rates())
        if (rate * pageWidth < double(canvasWidth) && rate * pageHeight < double(canvasHeight))
            return rate;
    return rates().back();
}

namespace {

// Truncation toward zero into the scroll bar's int range.
int64_t truncated(double value)
{
    constexpr double limit = double(std::numeric_limits<int>::max());
    return static_cast<int64_t>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace

// A 1000 pixel page on a 400 pixel canvas, with the bar at 150 of 300, gives low -100, high 500,
// maximum 600, value 300 and offset 200. At value 0 the centre is 500, which puts the page's left
// or top edge at 0.
axis applyRate(double scaledExtent, int canvasExtent, int valueBefore, int maximumBefore)
{
    axis result;
    const double middle = double(canvasExtent) / 2;
    if (double(canvasExtent) > scaledExtent) {
        result.low = result.high = truncated(middle);
        result.offset = middle;
        result.fits = true;
        return result;
    }
    const double ratio = maximumBefore == 0 ? 0.5 : double(valueBefore) / double(maximumBefore);
    const int64_t half = truncated((scaledExtent - canvasExtent) / 2);
    result.low = truncated(middle - double(half));
    result.high = truncated(middle + double(half));
    result.maximum = static_cast<int>(result.high - result.low);
    result.value = static_cast<int>(truncated(double(result.maximum) * ratio));
    result.offset = double(result.high - result.value);
    return result;
}

} // namespace viewerZoom
