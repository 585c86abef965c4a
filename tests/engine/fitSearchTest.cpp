/*
 * Checks the search that moves one version's picture until it lies on the other. The pictures are
 * random noise, and one is shifted by a known amount, so the right offset can be worked out
 * beforehand. The tests go from the parts, the scale ladder and the grey comparison, to the whole
 * search and the fixed millimetre offset.
 */
#include "engine/fitSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A page of seeded black and white noise, so that only the right shift matches.
QImage noise(int size, unsigned seed)
{
    QImage picture(size, size, QImage::Format_RGB888);
    // The standard fixes this generator's output, so a seed gives the same page on every platform.
    std::mt19937 random(seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.setPixelColor(x, y, random() % 2 ? Qt::black : Qt::white);
    return picture;
}

// `picture` with its content moved by (dx, dy), white where nothing comes in.
QImage moved(const QImage &picture, int dx, int dy)
{
    QImage result(picture.size(), picture.format());
    result.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QRect(QPoint(), picture.size()).contains(x - dx, y - dy))
                result.setPixelColor(x, y, picture.pixelColor(x - dx, y - dy));
    return result;
}

struct fitCase {
    jobObject job;
    rectObject page;
    std::vector<QImage> pictures;
    std::vector<pointRef> offsets;
    int64_t dpi = 100;

    fitCase(int size, int dx, int dy, int64_t base)
    {
        page.width = size;
        page.height = size;
        job.base = base;
        job.alignmentOffset = std::make_shared<pointObject>(0, 0);
        const QImage fixed = noise(size, 7);
        pictures = {fixed, fixed};
        // Only the version that is not the base is shifted; the base picture is what the search
        // must match.
        pictures[size_t(job.unbase())] = moved(fixed, dx, dy);
        // Starting away from zero shows that the search adds its correction to the given
        // placement.
        offsets = {std::make_shared<pointObject>(5, 5), std::make_shared<pointObject>(5, 5)};
    }
    std::vector<pointRef> search() const { return positionFitAdjustment(job, page, pictures, offsets, dpi); }
};

TEST(fitSearch, ScaleLadder)
{
    struct row {
        int64_t longer;
        bool automatic;
        std::vector<double> expected;
    };
    // The steps are 32, 128 and 512 px over the longer side, as far as they fit in it, then full
    // size. At 512 the last step is itself 1.0, so 1.0 comes twice.
    const row rows[] = {
        {3000, true, {32.0 / 3000, 128.0 / 3000, 512.0 / 3000, 1.0}},
        {300, true, {32.0 / 300, 128.0 / 300, 1.0}},
        {20, true, {1.0}},
        {512, true, {32.0 / 512, 128.0 / 512, 1.0, 1.0}},
        {3000, false, {1.0}},
    };
    for (const row &r : rows)
        EXPECT_EQ(fitScaleLadder(r.longer, r.automatic), r.expected) << r.longer << " " << r.automatic;
}

TEST(fitSearch, CompareIsZeroForAlikeAndCountsShiftedPixels)
{
    const QImage grey = noise(20, 3).convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(compareGreyPictures(grey, grey, 50), 0.0);
    const QImage shifted = moved(noise(20, 3), 2, 0).convertToFormat(QImage::Format_Grayscale8);
    EXPECT_GT(compareGreyPictures(grey, shifted, 50), 0.3);
    // Shifting back by 2 lines the noise up again, apart from the two columns in twenty that the
    // move lost.
    EXPECT_LT(compareGreyPictures(grey, shifted, 50, -2, 0), 0.1);
    // Pictures of different size count as wholly different.
    EXPECT_EQ(compareGreyPictures(grey, QImage(10, 10, QImage::Format_Grayscale8), 50), 1.0);
}

TEST(fitSearch, MovingImageIsCorrectedByTheBestShift)
{
    struct row {
        const char *what;
        int dx, dy;
        int64_t base;
        bool automatic;
        QPointF expected;  // the moving image's offset; the base image's stays (5, 5)
    };
    // The expected offset is 5 minus the shift: content moved by (2, -1) gives (3, 6).
    const row rows[] = {
        {"narrow search finds a small shift", 2, -1, 0, false, {3, 6}},
        {"old version moves when the new one is the base", -1, 2, 1, false, {6, 3}},
        {"shift beyond the narrow range is not accepted", 5, 0, 0, false, {5, 5}},
        {"automatic search reaches further", 7, 3, 0, true, {-2, 2}},
        {"identical pictures keep the placement", 0, 0, 0, false, {5, 5}},
    };
    for (const row &r : rows) {
        fitCase c(100, r.dx, r.dy, r.base);
        c.job.alignmentAuto = r.automatic;
        const std::vector<pointRef> result = c.search();
        ASSERT_EQ(result.size(), 2u) << r.what;
        const size_t moving = size_t(c.job.unbase());
        const size_t base = size_t(c.job.base);
        EXPECT_EQ(QPointF(result[moving]->x, result[moving]->y), r.expected) << r.what;
        EXPECT_EQ(QPointF(result[base]->x, result[base]->y), QPointF(5, 5)) << r.what;
        // Compares the pointers, not the values: a result must not share its point with the input,
        // even when nothing moved.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_NE(result[i], c.offsets[i]) << r.what << ": every entry is a new point";
        EXPECT_EQ(c.offsets[moving]->x, 5) << r.what << ": the given offsets stay";
    }
}

TEST(fitSearch, MillimetreOffsetReplacesTheSearchResult)
{
    fitCase c(40, 2, 0, 0);
    c.job.alignmentOffset = std::make_shared<pointObject>(2.0, -0.1);
    const std::vector<pointRef> result = c.search();
    // 2 mm at 100 dpi is 7.87 px, -0.1 mm is -0.39 px: both rounded down.
    EXPECT_EQ(QPointF(result[1]->x, result[1]->y), QPointF(12, 4));
    EXPECT_EQ(QPointF(result[0]->x, result[0]->y), QPointF(5, 5));
}

} // namespace
