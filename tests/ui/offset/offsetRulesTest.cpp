/*
 * Checks the plain functions under the offset editor, with no window and no state shared between
 * tests. The text half cleans what was typed, reads the number at its start and writes numbers
 * back, so that decimalText's output must pass through cleanOffsetText and leadingNumber
 * unchanged. The geometry half turns millimetres into screen pixels and back, and places pages and
 * captions on a canvas of given size.
 */
#include "ui/offset/offsetGeometry.h"
#include "ui/offset/offsetTextRules.h"

#include <cfloat>

#include <gtest/gtest.h>

TEST(offsetTextRules, cleaningKeepsDigitsSignsAndPoints)
{
    // The expected cursor is the smaller of the old position and the new length. Characters
    // dropped before it do not pull it back: "1a2" with the cursor at 2 becomes "12", still at 2.
    struct cleanCase {
        const char *typed;
        int cursor;
        const char *kept;
        int keptCursor;
        double number;
    } cases[] = {
        {"１２．５", 4, "12.5", 4, 12.5},
        {"ー３", 2, "-3", 2, -3},
        {"－３", 2, "-3", 2, -3},
        {"−３", 2, "-3", 2, -3},
        {"1,5", 2, "15", 2, 15},
        {"1e3", 2, "13", 2, 13},
        {"+7", 1, "7", 1, 7},
        {"12a", 3, "12", 2, 12},       // the insertion point stays at most at the end
        {"1a2", 2, "12", 2, 12},
        {"1-2", 3, "1-2", 3, 1},
        {"--5", 3, "--5", 3, 0},
        {"1.2.3", 5, "1.2.3", 5, 1.2},
        {"", 0, "", 0, 0},
        {" 4 ", 2, "4", 1, 4},
    };
    for (const cleanCase &c : cases) {
        const cleanedOffsetText cleaned = cleanOffsetText(QString::fromUtf8(c.typed), c.cursor);
        EXPECT_EQ(cleaned.text, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(cleaned.cursor, c.keptCursor) << c.typed;
        // Cleaning keeps malformed text and leaves the sense to the reader, which stops where the
        // number can't go on: "1-2" reads as 1, "--5" as 0.
        EXPECT_EQ(leadingNumber(cleaned.text), c.number) << c.typed;
    }
}

TEST(offsetTextRules, leadingNumber)
{
    struct numberCase {
        const char *text;
        double number;
    } cases[] = {
        {"-.5", -0.5}, {".5", 0.5}, {"3.", 3}, {"-", 0}, {".", 0}, {"abc", 0}, {"2.9", 2.9}, {"-4", -4}, {"0", 0},
    };
    for (const numberCase &c : cases)
        EXPECT_EQ(leadingNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    // A 1 with 400 zeros lies beyond the largest double, about 1.8e308.
    EXPECT_EQ(leadingNumber(QStringLiteral("1") + QString(400, '0')), DBL_MAX) << "saturates, never infinite";
    EXPECT_EQ(leadingNumber(QStringLiteral("-1") + QString(400, '0')), -DBL_MAX);
}

TEST(offsetTextRules, decimalTextIsPlainAndReadsBack)
{
    // Exponents must be written out because cleaning drops the "e": "1e+21" would come back as
    // 121.
    struct textCase {
        double value;
        const char *text;
    } cases[] = {
        {7.055555555555555, "7.055555555555555"},
        {0.16933333333333334, "0.16933333333333334"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "0"},
        {1e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
    };
    for (const textCase &c : cases) {
        const QString text = decimalText(c.value);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.value;
        EXPECT_EQ(cleanOffsetText(text, 0).text, text) << "the field's cleaning leaves it alone";
        EXPECT_EQ(leadingNumber(text), c.value == 0 ? 0 : c.value);
    }
}

TEST(offsetTextRules, pageNumbersSaturate)
{
    struct pageCase {
        const char *text;
        int64_t page;
    } cases[] = {
        {"3", 3}, {"2.9", 2}, {"-4", -4}, {"abc", 0}, {"1e5", 1}, {"-0.5", 0},
    };
    // Fractions are cut toward zero, so "2.9" gives 2 and "-0.5" gives 0.
    for (const pageCase &c : cases)
        EXPECT_EQ(pageNumberFromText(QString::fromUtf8(c.text)), c.page) << c.text;
    // The cap of 1e18 stays well below int64_t's top, about 9.2e18.
    const int64_t huge = pageNumberFromText(QStringLiteral("1") + QString(30, '0'));
    EXPECT_EQ(huge, int64_t(1e18));
    EXPECT_GT(huge + 1, huge) << "one more page cannot overflow";
    EXPECT_EQ(pageNumberFromText(QStringLiteral("-1") + QString(30, '0')), -int64_t(1e18));
    EXPECT_EQ(asciiDigits(QStringLiteral("０３ａ")), QStringLiteral("03ａ"));
}

TEST(offsetGeometry, justRateFitsTheLargerPageAndNeverEnlarges)
{
    // The canvas less 60 pixels each way is 640 x 490. The tighter ratio wins, here 490 / 1753
    // against 640 / 1240; the last case takes its width from the second page.
    EXPECT_DOUBLE_EQ(offsetJustRate(700, 550, {QSizeF(1240, 1753), QSizeF(1240, 1753)}), 490.0 / 1753);
    EXPECT_DOUBLE_EQ(offsetJustRate(700, 550, {QSizeF(300, 200), QSizeF(300, 200)}), 1);
    EXPECT_DOUBLE_EQ(offsetJustRate(700, 550, {}), 1);
    EXPECT_DOUBLE_EQ(offsetJustRate(700, 550, {QSizeF(100, 100), QSizeF(1280, 100)}), 640.0 / 1280);
}

TEST(offsetGeometry, referencePointLaysTheSmallerPageIntoTheCommonBox)
{
    // Half the size difference at scale 0.5 is (1000 - 800) / 2 * 0.5 = 50 pixels, and the same
    // vertically. Points 1 to 8 run row by row around the centre; other values leave the page
    // centred.
    const QSizeF common(1000, 800);
    const QSizeF smaller(800, 600);
    struct shiftCase {
        int64_t point;
        double x, y;
    } cases[] = {
        {0, 0, 0}, {1, -50, -50}, {2, 0, -50}, {3, 50, -50}, {4, -50, 0},
        {5, 50, 0}, {6, -50, 50}, {7, 0, 50}, {8, 50, 50}, {9, 0, 0}, {-3, 0, 0},
    };
    for (const shiftCase &c : cases) {
        const QPointF shift = anchorShift(c.point, common, smaller, 0.5);
        EXPECT_DOUBLE_EQ(shift.x(), c.x) << "point " << c.point;
        EXPECT_DOUBLE_EQ(shift.y(), c.y) << "point " << c.point;
        const QPointF larger = anchorShift(c.point, common, common, 0.5);
        EXPECT_EQ(larger, QPointF(0, 0)) << "the larger page stays centred";
    }
}

TEST(offsetGeometry, offsetMovesByTheBaseResolution)
{
    EXPECT_DOUBLE_EQ(offsetShift(10, 72, 0.5), 14.173228346456694);
    EXPECT_DOUBLE_EQ(offsetShift(1000, 72, 1), 72 * (1000 / 25.4));
    EXPECT_EQ(offsetShift(1000.5, 72, 1), 0) << "beyond the limit nothing moves";
    EXPECT_EQ(offsetShift(-2000, 72, 1), 0);
    // The inverse of offsetShift: 10 pixels * 25.4 / 72 / 0.5 millimetres.
    EXPECT_DOUBLE_EQ(draggedOffset(0, 10, 72, 0.5), 7.055555555555555);
    EXPECT_DOUBLE_EQ(draggedOffset(0, 1, 150, 1), 0.16933333333333334);
    EXPECT_LT(draggedOffset(0, -5, 150, 1), 0) << "up and left make the offset smaller";
}

TEST(offsetGeometry, guideBoxAndCaptions)
{
    // The box is 500 x 400 on screen and centred, so its left edge is (700 - 500) / 2 = 100.
    const guideBox box = offsetGuideBox(700, 550, 0.5, QSizeF(1000, 800));
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 600);
    EXPECT_EQ(box.top, 75);
    EXPECT_EQ(box.bottom, 475);
    // Same-size pages, no shift: the old caption over the top left corner, the new over the top right.
    EXPECT_EQ(captionCentre(0, {}, 700, 550, 0.5, QSizeF(1000, 800)), QPoint(100 + 80 + 1, 75 - 10 + 1));
    EXPECT_EQ(captionCentre(1, {}, 700, 550, 0.5, QSizeF(1000, 800)), QPoint(600 - 80 + 1, 75 - 10 + 1));
    // The page's right edge is at 550 and its top at 125: 550 - 50.7 - 80 = 419.3 gives 420, and
    // 125 + 3.2 - 10 = 118.2 gives 119.
    EXPECT_EQ(captionCentre(1, {-50.7, 3.2}, 700, 550, 0.5, QSizeF(800, 600)), QPoint(420, 119)) << "truncated toward zero, then one pixel on";
}
