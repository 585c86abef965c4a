/*
 * Turns page sizes, resolutions and millimetre offsets into canvas positions. No state is kept, so
 * callers must pass the same canvas size and scale throughout for pages, guides and captions to
 * line up.
 */
#include "ui/offset/offsetGeometry.h"

#include <algorithm>
#include <cmath>

double offsetJustRate(int canvasWidth, int canvasHeight, const std::vector<QSizeF> &pages)
{
    const double aw = canvasWidth - 60;
    const double ah = canvasHeight - 60;
    double rate = 1;
    // With a 1060 x 860 canvas, a 2000 x 1000 page gives 0.5 across and 0.8 down, so 0.5 is kept.
    for (const QSizeF &page : pages) {
        rate = std::min(rate, aw / page.width());
        rate = std::min(rate, ah / page.height());
    }
    return rate;
}

QPointF anchorShift(int64_t referencePoint, QSizeF commonBox, QSizeF page, double scale)
{
    const double dW = commonBox.width() - page.width();
    const double dH = commonBox.height() - page.height();
    // -1 towards the left or top edge, 1 towards the right or bottom, 0 centred.
    static constexpr int across[9] = {0, -1, 0, 1, -1, 1, -1, 0, 1};
    // Points 1 to 3 run along the top, 4 and 5 are the sides, 6 to 8 the bottom; slot 0 is filler.
    static constexpr int down[9] = {0, -1, -1, -1, 0, 0, 1, 1, 1};
    const bool known = referencePoint >= 1 && referencePoint <= 8;
    const int ax = known ? across[referencePoint] : 0;
    const int ay = known ? down[referencePoint] : 0;
    return {ax * dW * 0.5 * scale, ay * dH * 0.5 * scale};
}

double offsetShift(double millimetres, int64_t baseDpi, double scale)
{
    if (millimetres < -offsetLimit || millimetres > offsetLimit)
        return 0;
    // 25.4 mm at 300 dpi and scale 0.5 is 150 pixels.
    return (double(baseDpi) * (millimetres / 25.4)) * scale;
}

double draggedOffset(double millimetres, int64_t delta, int64_t baseDpi, double scale)
{
    // The inverse of offsetShift, so baseDpi and scale must not be 0.
    return millimetres + ((double(delta) * 25.4) / double(baseDpi)) / scale;
}

guideBox offsetGuideBox(int canvasWidth, int canvasHeight, double scale, QSizeF commonBox)
{
    guideBox box;
    box.left = std::llround((canvasWidth - scale * commonBox.width()) / 2);
    // Mirrored from the left edge, not rounded separately, so both margins stay equal.
    box.right = canvasWidth - box.left;
    box.top = std::llround((canvasHeight - scale * commonBox.height()) / 2);
    box.bottom = canvasHeight - box.top;
    return box;
}

QPoint captionCentre(int version, QPointF shift, int canvasWidth, int canvasHeight, double scale, QSizeF page)
{
    const double x = version == 0 ? shift.x() + ((canvasWidth - scale * page.width()) / 2 + 160.0 / 2)
                                  : shift.x() + ((canvasWidth + scale * page.width()) / 2 - 160.0 / 2);
    const double y = shift.y() + ((canvasHeight - scale * page.height()) / 2 - 20.0 / 2);
    return {int(std::trunc(x)) + 1, int(std::trunc(y)) + 1};
}
