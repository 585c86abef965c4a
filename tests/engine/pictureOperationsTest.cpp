/*
 * Runs the picture operations on one-row images whose pixels are chosen by hand, and compares the
 * results with exact expected values. Two helpers build the RGB and grey inputs, so each pixel
 * column is a separate case. The tests share no state and can run in any order. Besides pixel
 * values, they pin the output format and the null result for unusable input.
 */
#include "engine/pictureOperations.h"

#include <gtest/gtest.h>

namespace {

QImage rgbPicture(std::initializer_list<QRgb> pixels)
{
    QImage picture(int(pixels.size()), 1, QImage::Format_RGB888);
    int x = 0;
    for (QRgb p : pixels)
        picture.setPixel(x++, 0, p);
    return picture;
}

QImage greyPicture(std::initializer_list<uint8_t> values)
{
    // One byte per pixel, so the loop can store the values straight into the scan line, without
    // the RGB-to-grey conversion that setPixel would apply.
    QImage picture(int(values.size()), 1, QImage::Format_Grayscale8);
    int x = 0;
    for (uint8_t v : values)
        picture.scanLine(0)[x++] = v;
    return picture;
}

TEST(PictureOperationsTest, MultiplyKeepsTheMarksOfBoth)
{
    const QImage first = rgbPicture({qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 255)});
    const QImage second = rgbPicture({qRgb(10, 20, 30), qRgb(0, 0, 255), qRgb(128, 255, 0), qRgb(255, 255, 255)});
    const QImage result = combineMultiply(first, second);
    // Stops the test on a size mismatch, since the pixel reads below need valid coordinates.
    ASSERT_EQ(result.size(), first.size());
    EXPECT_EQ(result.pixel(0, 0), qRgb(10, 20, 30));      // white is neutral
    EXPECT_EQ(result.pixel(1, 0), qRgb(0, 0, 0));         // red x blue
    // 128 * 128 / 255 is 64.25, which becomes 64; 128 * 255 / 255 stays 128, and a zero channel
    // gives 0.
    EXPECT_EQ(result.pixel(2, 0), qRgb(64, 128, 0));      // 128 x 128 / 255
    EXPECT_EQ(result.pixel(3, 0), qRgb(255, 255, 255));
    // The inputs are not touched.
    EXPECT_EQ(first.pixel(1, 0), qRgb(255, 0, 0));
}

TEST(PictureOperationsTest, MaskTakesTheSecondColourWhereTheFirstIsBlack)
{
    const QImage first = greyPicture({255, 0, 128});
    const QImage second = rgbPicture({qRgb(255, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 0)});
    const QImage result = combineMask(first, second);
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(1, 0), qRgb(255, 0, 0));
    // A mask value between the extremes is not treated as black: with black as the second colour,
    // 128 stays 128 in each channel.
    EXPECT_EQ(result.pixel(2, 0), qRgb(128, 128, 128));
}

TEST(PictureOperationsTest, GreyInputsGiveGreyResults)
{
    const QImage a = greyPicture({255, 100});
    const QImage b = greyPicture({50, 255});
    EXPECT_EQ(combineMultiply(a, b).format(), QImage::Format_Grayscale8);
    EXPECT_EQ(combineMultiply(a, b).scanLine(0)[0], 50);
    EXPECT_EQ(invertPicture(a).format(), QImage::Format_Grayscale8);
    EXPECT_EQ(invertPicture(a).constScanLine(0)[1], 155);
}

TEST(PictureOperationsTest, MismatchedOrNullPicturesGiveNull)
{
    // The widths differ, 2 against 1, and the result is null rather than a cropped or scaled
    // picture.
    EXPECT_TRUE(combineMultiply(greyPicture({1, 2}), greyPicture({1})).isNull());
    EXPECT_TRUE(combineMask(QImage(), greyPicture({1})).isNull());
    EXPECT_TRUE(invertPicture(QImage()).isNull());
    EXPECT_TRUE(thresholdPicture(QImage(), 254).isNull());
    EXPECT_TRUE(colorizePicture(QImage(), 30).isNull());
}

TEST(PictureOperationsTest, InvertTurnsEveryChannel)
{
    const QImage result = invertPicture(rgbPicture({qRgb(0, 10, 255)}));
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 245, 0));
}

TEST(PictureOperationsTest, ColorizeTable)
{
    struct Case { int64_t stepDepth; uint8_t white; };
    for (const Case &c : {Case{0, 255}, Case{30, 178}, Case{50, 128}, Case{100, 0}}) {
        const auto table = colorizeTable(c.stepDepth);
        EXPECT_EQ(table[255], c.white) << c.stepDepth;
        EXPECT_EQ(table[0], 0) << c.stepDepth;
    }
    // The tone depends only on the brightest channel.
    const QImage result = colorizePicture(rgbPicture({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)}), 30);
    // qGray of the pure red input would be 87 and of the blue 39, so equal tones of 178 rule out a
    // weighted grey as the table index.
    EXPECT_EQ(qGray(result.pixel(0, 0)), 178);
    EXPECT_EQ(qGray(result.pixel(1, 0)), 178);
    EXPECT_EQ(qGray(result.pixel(2, 0)), 0);
    // Half grey at stepDepth 0 stays where the formula puts it: 2w - 1 mapped back.
    EXPECT_EQ(colorizeTable(0)[128], 128);
}

TEST(PictureOperationsTest, ThresholdMakesBlackAndWhite)
{
    const QImage result =
        thresholdPicture(rgbPicture({qRgb(255, 255, 255), qRgb(254, 254, 254), qRgb(253, 253, 253), qRgb(0, 0, 0)}), 254);
    // The rows below are read as one byte per pixel, which only holds for this format.
    ASSERT_EQ(result.format(), QImage::Format_Grayscale8);
    const uint8_t *row = result.constScanLine(0);
    EXPECT_EQ(row[0], 255);
    // The threshold is inclusive: 254 turns white and 253 turns black.
    EXPECT_EQ(row[1], 255);
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], 0);
}

} // namespace
