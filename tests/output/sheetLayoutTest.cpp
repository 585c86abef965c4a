/*
 * Checks layoutSheet against worked layouts of a page with a header band on a printable area. Each
 * input starts from a4() and then changes the few fields its case is about. Scaled and sheet sizes
 * are in page pixels, rounded down, while the target rectangle is in printer pixels, here 600 /
 * 150 = 4 to one. Scale factors and extreme inputs have tests of their own.
 */
#include "output/sheetLayout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The page of the worked layouts: A4 at 150 dpi with a band of 1000 x 90, on
// a printable area of 4760 x 6812 printer pixels at 600 dpi.
sheetLayoutInput a4(int64_t pw, int64_t ph, int64_t fit, bool rotate)
{
    sheetLayoutInput in;
    in.pageWidth = pw;
    in.pageHeight = ph;
    in.headerWidth = 1000;
    in.headerHeight = 90;
    in.pageDpi = 150;
    in.areaWidth = 4760;
    in.areaHeight = 6812;
    in.printerDpi = 600;
    in.fit = fit;
    in.rotate = rotate;
    return in;
}

} // namespace

TEST(sheetLayout, layoutsOfPagesOnAnA4Area)
{
    // The scaled size is the page's before turning, the sheet size is the one after turning with
    // the band added, and the target is the sheet centred on the area. The turned 2480 x 1754 page
    // scales to 1555 x 1100, so its sheet is 1100 + 90 = 1190 wide and 1555 high, and its target
    // starts at (6812 - 4 * 1555) / 2 = 296.
    struct testCase {
        const char *what;
        sheetLayoutInput in;
        bool turned;
        int64_t scaledWidth, scaledHeight, sheetWidth, sheetHeight;
        QRectF target;
    };
    sheetLayoutInput square = a4(2000, 2000, 1, true);
    sheetLayoutInput squareArea = a4(1754, 2480, 0, true);
    squareArea.areaWidth = squareArea.areaHeight = 5000;
    sheetLayoutInput fits = a4(600, 800, 1, false);
    sheetLayoutInput wideBand = a4(600, 800, 0, false);
    wideBand.headerWidth = 5000;
    sheetLayoutInput across = a4(1754, 2480, 1, true);
    std::swap(across.areaWidth, across.areaHeight);
    sheetLayoutInput a3 = a4(1754, 2480, 1, false);
    a3.areaWidth = 6778;
    a3.areaHeight = 9684;
    const std::vector<testCase> cases = {
        {"upright page shrunk, the height with its band decides", a4(1754, 2480, 1, false), false, 1140, 1613, 1140,
         1703, QRectF(100, 0, 4560, 6812)},
        {"upright page at its own size overhangs on all sides", a4(1754, 2480, 0, false), false, 1754, 2480, 1754,
         2570, QRectF(-1128, -1734, 7016, 10280)},
        {"wide page turned, the width with its band decides", a4(2480, 1754, 1, true), true, 1555, 1100, 1190, 1555,
         QRectF(0, 296, 4760, 6220)},
        {"wide page not turned is shrunk by the width", a4(2480, 1754, 1, false), false, 1190, 841, 1190, 931,
         QRectF(0, 1544, 4760, 3724)},
        {"upright page on an area laid across is turned, the width with its band decides", across, true, 1140,
         1613, 1703, 1140, QRectF(0, 100, 6812, 4560)},
        {"on A3 paper the page is shrunk less and fills the height", a3, false, 1648, 2331, 1648, 2421,
         QRectF(93, 0, 6592, 9684)},
        {"a page that fits stays at its own size with fit 1", fits, false, 600, 800, 1000, 890,
         QRectF(380, 1626, 4000, 3560)},
        {"a square page is never turned", square, false, 1190, 1190, 1190, 1280, QRectF(0, 846, 4760, 5120)},
        {"a square area never turns a page", squareArea, false, 1754, 2480, 1754, 2570,
         QRectF(-1008, -2640, 7016, 10280)},
        {"a band wider than the area is never shrunk", wideBand, false, 600, 800, 5000, 890,
         QRectF(-7620, 1626, 20000, 3560)},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        const sheetLayout layout = layoutSheet(c.in);
        ASSERT_TRUE(layout.valid);
        EXPECT_EQ(layout.turned, c.turned);
        EXPECT_EQ(layout.scaledWidth, c.scaledWidth);
        EXPECT_EQ(layout.scaledHeight, c.scaledHeight);
        EXPECT_EQ(layout.sheetWidth, c.sheetWidth);
        EXPECT_EQ(layout.sheetHeight, c.sheetHeight);
        EXPECT_NEAR(layout.target.x(), c.target.x(), 1e-6);
        EXPECT_NEAR(layout.target.y(), c.target.y(), 1e-6);
        EXPECT_NEAR(layout.target.width(), c.target.width(), 1e-6);
        EXPECT_NEAR(layout.target.height(), c.target.height(), 1e-6);
    }
}

TEST(sheetLayout, theWorkedScaleFactors)
{
    // In page pixels the area is 4760 / 4 = 1190 by 6812 / 4 = 1703. The band leaves 1613 of the
    // height, and 1613 / 2480 = 0.65040. Turned, it takes from the width: 1100 / 1754 = 0.62714.
    // The wide page left as it is gets 1190 / 2480 = 0.47984.
    EXPECT_NEAR(layoutSheet(a4(1754, 2480, 1, false)).scale, 0.65040, 1e-5);
    EXPECT_NEAR(layoutSheet(a4(2480, 1754, 1, true)).scale, 0.62714, 1e-5);
    EXPECT_NEAR(layoutSheet(a4(2480, 1754, 1, false)).scale, 0.47984, 1e-5);
}

TEST(sheetLayout, aBandThickerThanTheAreaOrNoResolutionNeverGivesAnEmptyOrNegativePicture)
{
    sheetLayoutInput thick = a4(1754, 2480, 1, false);
    // The band alone needs 8000 of the 1703 page pixels of height, so the room left for the page
    // is negative; the sides must still come out as at least 1.
    thick.headerHeight = 8000;
    const sheetLayout layout = layoutSheet(thick);
    ASSERT_TRUE(layout.valid);
    EXPECT_GE(layout.scaledWidth, 1);
    EXPECT_GE(layout.scaledHeight, 1);
    EXPECT_GT(layout.target.width(), 0);
    EXPECT_GT(layout.target.height(), 0);

    // Pages are converted to printer pixels by the quotient of the two resolutions, so a zero or
    // negative one is reported through valid.
    for (const auto &[pageDpi, printerDpi] : std::vector<std::pair<double, double>>{{0, 600}, {150, 0}, {-5, 600}}) {
        sheetLayoutInput in = a4(1754, 2480, 1, false);
        in.pageDpi = pageDpi;
        in.printerDpi = printerDpi;
        EXPECT_FALSE(layoutSheet(in).valid) << pageDpi << " " << printerDpi;
    }
}
