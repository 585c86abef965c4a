#include "bandSplitting.h"

#include "shared/rangeObject.h"

#include <algorithm>
#include <cmath>

int64_t bandCount(int64_t pageHeight, int64_t processorCount)
{
    const int64_t processors = std::max<int64_t>(processorCount, 1);
    if (pageHeight <= 100 || pageHeight <= processors)
        return 1;
    return processors;
}

std::vector<binaryImageRef> splitBinaryImages(int64_t pageWidth, int64_t pageHeight, int64_t borderSize,
                                              int64_t responseSize, int64_t n)
{
    std::vector<binaryImageRef> bands;
    if (pageHeight < 1 || n < 1)
        return bands;
    const int64_t H = pageHeight;
    const auto a = int64_t(std::floor(double(H - 1) / double(n) - 1.0));
    // At least two rows of overlap, so that no band can come out empty.
    const int64_t overlap = std::max<int64_t>(borderSize + responseSize, 2);
    int64_t previous = 0;
    for (int64_t k = 1; k <= n; ++k) {
        rangeObject rows;
        if (k > 1)
            rows.start = previous + 1;
        rows.last = k == n ? H : rows.start + a;
        rows.start -= overlap;
        rows.last += overlap;
        rows.start = std::max<int64_t>(rows.start, 0);
        // `last` is the row after the band. A band clipped at the bottom ends
        // after row H - 1, while the next band still begins where it would
        // after a band that ended at H - 1.
        if (H <= rows.last) {
            rows.last = H;
            previous = H - 1;
        } else {
            previous = rows.last;
        }
        auto band = std::make_shared<binaryImage>();
        band->position->x = 0;
        band->position->y = double(rows.start);
        band->position->width = double(pageWidth);
        band->position->height = double(rows.value());
        bands.push_back(band);
    }
    return bands;
}
