/*
 * Finds the shift that lays one input's picture over the other's on a page, by trying small moves
 * at growing scales and scoring each by its share of differing pixels. For each scale of the
 * ladder both pictures are drawn on white grey pages of equal size, the moving page is compared at
 * every candidate shift, and a good enough best shift is converted back to page pixels. The
 * caller's offsets are only read: the answer is a fresh list of copies.
 */
#include "engine/fitSearch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int compareThreshold = 50;
constexpr double acceptanceBound = 0.1;

// A null point counts as (0, 0); any other is cloned, so later changes to the copy leave the
// caller's point alone.
pointRef copyOf(const pointRef &point)
{
    return point ? point->clone() : std::make_shared<pointObject>(0, 0);
}

// Input `picture` drawn at its page position, both scaled by k, on a white
// page of the level's size, as grey.
QImage levelPicture(const QImage &picture, const pointRef &offset, int width, int height, double k)
{
    QImage page(width, height, QImage::Format_RGB888);
    page.fill(Qt::white);
    if (!picture.isNull()) {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, k < 1.0);
        const pointRef at = copyOf(offset);
        painter.drawImage(QRectF(at->x * k, at->y * k, picture.width() * k, picture.height() * k), picture);
    }
    return page.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

// Scales run from coarse to fine and end with 1.0. An automatic search on a longer side of 1000
// gives 0.032, 0.128, 0.512 and 1.0; a side of 100 gives 0.32 and 1.0.
std::vector<double> fitScaleLadder(int64_t longerSide, bool automatic)
{
    std::vector<double> ladder;
    if (automatic && longerSide > 0) {
        for (const int64_t size : {32, 128, 512}) {
            if (size > longerSide)
                break;
            ladder.push_back(double(size) / double(longerSide));
        }
    }
    ladder.push_back(1.0);
    return ladder;
}

double compareGreyPictures(const QImage &first, const QImage &second, int threshold, int dx, int dy)
{
    const int width = first.width();
    const int height = first.height();
    // 1.0 is the worst score, so pages that cannot be compared are never accepted as a fit.
    if (width < 1 || height < 1 || second.size() != first.size())
        return 1.0;
    int64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        const uchar *row = first.constScanLine(y);
        const int sourceY = y - dy;
        const uchar *other = sourceY >= 0 && sourceY < height ? second.constScanLine(sourceY) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int sourceX = x - dx;
            // The second picture is moved by (dx, dy); where it no longer covers the first, white
            // stands in, as on the blank page, so there only pixels darker than 205 differ at a
            // threshold of 50.
            const int value = other && sourceX >= 0 && sourceX < width ? other[sourceX] : 255;
            if (std::abs(int(row[x]) - value) > threshold)
                ++differing;
        }
    }
    return double(differing) / (double(width) * double(height));
}

std::vector<pointRef> positionFitAdjustment(const jobObject &job, const rectObject &pageSize,
                                            const std::vector<QImage> &pictures,
                                            const std::vector<pointRef> &offsets, int64_t dpi)
{
    const size_t base = size_t(job.base);
    const size_t moving = size_t(job.unbase());
    const std::vector<pointRef> kept = [&] {
        std::vector<pointRef> copies;
        for (const pointRef &offset : offsets)
            copies.push_back(copyOf(offset));
        return copies;
    }();
    std::vector<pointRef> result;
    for (const pointRef &offset : offsets)
        result.push_back(copyOf(offset));
    // The casts turn a negative index into a huge one, so this check catches it too.
    if (base >= offsets.size() || moving >= offsets.size() || base >= pictures.size() || moving >= pictures.size())
        return result;

    const int64_t longer = int64_t(std::max(pageSize.width, pageSize.height));
    // In pixels of the level, so coarse levels reach far: 16 at scale 0.032 is 500 page pixels.
    const int range = job.alignmentAuto ? 16 : 2;
    for (const double k : fitScaleLadder(longer, job.alignmentAuto)) {
        const int width = int(pageSize.width * k);
        const int height = int(pageSize.height * k);
        if (width < 1 || height < 1)
            continue;
        const QImage fixedGrey = levelPicture(pictures[base], offsets[base], width, height, k);
        const QImage movingGrey = levelPicture(pictures[moving], offsets[moving], width, height, k);
        // No shift is scored first and only a strictly lower score replaces it, so a tie keeps the
        // placement. A score of 0 ends the search.
        double best = compareGreyPictures(fixedGrey, movingGrey, compareThreshold);
        int bestX = 0;
        int bestY = 0;
        for (int dx = -range; dx <= range && best > 0; ++dx) {
            for (int dy = -range; dy <= range && best > 0; ++dy) {
                if (dx == 0 && dy == 0)
                    continue;
                const double value = compareGreyPictures(fixedGrey, movingGrey, compareThreshold, dx, dy);
                if (value < best) {
                    best = value;
                    bestX = dx;
                    bestY = dy;
                }
            }
        }
        // Each level starts from the placement again; the finest accepted level decides.
        if (best < acceptanceBound) {
            pointRef corrected = kept[moving]->clone();
            // Floor rounds towards minus infinity: at scale 0.128 a shift of 3 gives 23, and -3
            // gives -24.
            corrected->x += std::floor(double(bestX) / k);
            corrected->y += std::floor(double(bestY) / k);
            result[moving] = corrected;
        }
    }

    const pointRef millimetres = job.alignmentOffset;
    if (millimetres && (millimetres->x != 0 || millimetres->y != 0)) {
        const double pixelsPerMm = double(dpi) / 25.4;
        // Starts from the original placement, so a non-zero offset replaces the searched shift
        // instead of adding to it. At 300 dpi, 10 mm gives 118 pixels.
        pointRef shifted = kept[moving]->clone();
        shifted->x += std::floor(millimetres->x * pixelsPerMm);
        shifted->y += std::floor(millimetres->y * pixelsPerMm);
        result[moving] = shifted;
    }
    return result;
}
