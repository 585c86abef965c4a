/*
 * Computes new pictures from one or two QImage inputs, value by value. The two-picture operations
 * hand a per-channel formula to combineChannels, which first brings both inputs to one pixel
 * format; colorizePicture builds a 256-entry table and runs it over each pixel's brightest
 * channel. Nothing is kept between calls, and a null picture is the only sign of failure, so
 * callers have to test for it.
 */
#include "pictureOperations.h"

#include <algorithm>
#include <cmath>

namespace {

// Only this exact format counts: a one-bit or palette picture takes the RGB path even when it
// shows nothing but grey.
bool isGrey(const QImage &picture)
{
    return picture.format() == QImage::Format_Grayscale8;
}

// Each input as rows of either 8-bit grey or 24-bit RGB, whichever the result uses.
QImage asWorkingFormat(const QImage &picture, bool grey)
{
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    return picture.format() == format ? picture : picture.convertToFormat(format);
}

template <typename Blend>
QImage combineChannels(const QImage &first, const QImage &second, Blend blend)
{
    if (first.isNull() || second.isNull() || first.size() != second.size())
        return QImage();
    const bool grey = isGrey(first) && isGrey(second);
    const QImage a = asWorkingFormat(first, grey);
    const QImage b = asWorkingFormat(second, grey);
    QImage result(a.size(), a.format());
    if (a.isNull() || b.isNull() || result.isNull())
        return QImage();
    // Counts channel values, not bytes per line: Qt pads rows to four bytes, so each row is
    // fetched by its scanline. Five RGB pixels give 15 values in a 16-byte row.
    const int rowValues = a.width() * (grey ? 1 : 3);
    for (int y = 0; y < a.height(); ++y) {
        const uint8_t *pa = a.constScanLine(y);
        const uint8_t *pb = b.constScanLine(y);
        uint8_t *out = result.scanLine(y);
        for (int i = 0; i < rowValues; ++i)
            out[i] = blend(pa[i], pb[i]);
    }
    return result;
}

// Applies a 256-entry table to max(R, G, B) (or the grey value); the result is grey.
QImage mapByBrightestChannel(const QImage &picture, const std::array<uint8_t, 256> &table)
{
    if (picture.isNull())
        return QImage();
    QImage result(picture.size(), QImage::Format_Grayscale8);
    if (result.isNull())
        return QImage();
    if (isGrey(picture)) {
        for (int y = 0; y < picture.height(); ++y) {
            const uint8_t *in = picture.constScanLine(y);
            uint8_t *out = result.scanLine(y);
            for (int x = 0; x < picture.width(); ++x)
                out[x] = table[in[x]];
        }
        return result;
    }
    const QImage rgb = asWorkingFormat(picture, false);
    if (rgb.isNull())
        return QImage();
    for (int y = 0; y < rgb.height(); ++y) {
        const uint8_t *in = rgb.constScanLine(y);
        uint8_t *out = result.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, in += 3)
            out[x] = table[std::max({in[0], in[1], in[2]})];
    }
    return result;
}

} // namespace

QImage combineMultiply(const QImage &first, const QImage &second)
{
    // Whole-number division rounds down: 200 and 100 give 20000 / 255 = 78.
    return combineChannels(first, second, [](unsigned a, unsigned b) { return uint8_t(a * b / 255); });
}

QImage combineMask(const QImage &first, const QImage &second)
{
    // With 128 in the first and 100 in the second the result is 100 + 155 x 128 / 255 = 177.
    return combineChannels(first, second,
                           [](unsigned a, unsigned b) { return uint8_t(b + (255 - b) * a / 255); });
}

QImage invertPicture(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    QImage result = picture.copy();
    if (result.isNull())
        return QImage();
    // InvertRgb leaves an alpha channel as it is.
    result.invertPixels(QImage::InvertRgb);
    return result;
}

std::array<uint8_t, 256> colorizeTable(int64_t stepDepth)
{
    // Lightness L = 0.5 - s / 200 brought into 0..1, then v = 2L - 1.
    double lightness = -(double(stepDepth) / 200.0 + 0.5);
    while (lightness > 1)
        lightness -= 1;
    // A stepDepth of 30 starts at -0.65 and wraps to 0.35, so v = -0.3; over 0 to 100 v falls from
    // 0 to -1.
    while (lightness < 0)
        lightness += 1;
    const double v = 2 * lightness - 1;
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        if (v <= -1) {
            table[size_t(value)] = 0;
            continue;
        }
        if (v >= 1) {
            table[size_t(value)] = 255;
            continue;
        }
        const double w = value / 255.0;
        // For negative v, x runs from -1 at black to 2v + 1 at white. With v = -0.3 white has x =
        // 0.4, and its tone is 128 x 0.6 + 255 x 0.4 = 178.8, cut to 178.
        const double x = v < 0 ? 2 * (v + 1) * w - 1 : 2 * (1 - v) * (w - 1) + 1;
        double tone = 128;
        if (x < 0)
            tone = std::trunc(128 * (x + 1));
        else if (x > 0)
            tone = std::trunc(128 * (1 - x) + 255 * x);
        table[size_t(value)] = uint8_t(std::clamp(tone, 0.0, 255.0));
    }
    return table;
}

QImage colorizePicture(const QImage &picture, int64_t stepDepth)
{
    return mapByBrightestChannel(picture, colorizeTable(stepDepth));
}

QImage thresholdPicture(const QImage &picture, int threshold)
{
    if (picture.isNull())
        return QImage();
    QImage result(picture.size(), QImage::Format_Grayscale8);
    // Colour goes through Qt's weighted grey conversion here, not the brightest channel. The
    // comparison below is strict: a value equal to the threshold turns white, and a threshold of 0
    // makes the whole picture white.
    const QImage grey = asWorkingFormat(picture, true);
    if (result.isNull() || grey.isNull())
        return QImage();
    for (int y = 0; y < grey.height(); ++y) {
        const uint8_t *in = grey.constScanLine(y);
        uint8_t *out = result.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = in[x] < threshold ? 0 : 255;
    }
    return result;
}
