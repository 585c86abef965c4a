/*
 * Lays two page boxes of different sizes on one common page and builds file names from a key. The
 * reference position becomes a share of the free space, which is worked out for each box and axis.
 */
#include "pdfPageLayout.h"

#include <algorithm>

namespace {

// Fractions of the free space before the page, across and down, by reference position.
struct share {
    double x;
    double y;
};

share positionShare(int64_t alignmentPoint, bool automatic)
{
    if (automatic)
        return {0.5, 0.5};
    switch (alignmentPoint) {
    case 0: return {0.5, 0.5};
    case 1: return {0, 0};
    case 2: return {0.5, 0};
    case 3: return {1, 0};
    case 4: return {0, 0.5};
    case 5: return {1, 0.5};
    case 6: return {0, 1};
    case 7: return {0.5, 1};
    case 8: return {1, 1};
    default: return {0, 0};
    }
}

} // namespace

std::optional<pdfCommonPage> pdfCommonPageLayout(const pdfPageBox boxes[2], int64_t alignmentPoint, bool automatic)
{
    for (int i = 0; i < 2; ++i) {
        if (boxes[i].width == 0 || boxes[i].height == 0)
            return std::nullopt;
    }
    // Boxes of exactly equal size need no common page, so no result is not a failure.
    if (boxes[0].width == boxes[1].width && boxes[0].height == boxes[1].height)
        return std::nullopt;
    pdfCommonPage page;
    // Each axis takes its own maximum, so both boxes can be moved: 600 x 800 and 500 x 900 centred
    // on 600 x 900 lie at (0, 50) and (50, 0).
    page.width = std::max(boxes[0].width, boxes[1].width);
    page.height = std::max(boxes[0].height, boxes[1].height);
    const share s = positionShare(alignmentPoint, automatic);
    for (int i = 0; i < 2; ++i) {
        // Fractions are kept: 5 points of free space centred give 2.5.
        page.offsets[i] = pointObject((page.width - boxes[i].width) * s.x, (page.height - boxes[i].height) * s.y);
    }
    return page;
}

QString adjustedPageFileName(const QString &key, int64_t pageIndex, int64_t side)
{
    return key + QStringLiteral("_adjust_") + QString::number(pageIndex) + u'_' + QString::number(side)
        + QStringLiteral(".pdf");
}

// The name holds no page index: pages sharing a key and side share it.
QString renderFileName(const QString &key, int64_t side)
{
    return key + QStringLiteral("_render_") + QString::number(side) + QStringLiteral(".tif");
}
