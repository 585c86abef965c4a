#include "markComposition.h"

#include "engine/pictureOperations.h"
#include "platform/edges/edgeOutline.h"
#include "platform/png/pngCodec.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr uint8_t white = 255;

uint8_t greyOf(const uint8_t *rgb)
{
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2])
        return rgb[0];
    return uint8_t(qGray(rgb[0], rgb[1], rgb[2]));
}

uint8_t multiply(unsigned a, unsigned b)
{
    return uint8_t(a * b / 255);
}

std::array<uint8_t, 3> outlineColour(int64_t borderColor)
{
    switch (borderColor) {
    case 0:
        return {255, 0, 0};
    case 1:
        return {0, 0, 255};
    case 2:
        return {0, 255, 0};
    default:
        return {0, 0, 0};
    }
}

} // namespace

bool pagePictures::allocate(int64_t width, int64_t height)
{
    if (width < 1 || height < 1 || width > 30000 || height > 30000)
        return false;
    frame = QImage(int(width), int(height), QImage::Format_Grayscale8);
    point = QImage(int(width), int(height), QImage::Format_RGB888);
    if (frame.isNull() || point.isNull())
        return false;
    frame.fill(Qt::white);
    point.fill(Qt::white);
    marked = QRect();
    return true;
}

bool pagePictures::joinBand(const QByteArray &framePng, const QByteArray &pointPng, int64_t top)
{
    int64_t fw = 0, fh = 0, pw = 0, ph = 0;
    std::vector<uint8_t> frameRgb, pointRgb;
    if (!decodeRgbPng(framePng, fw, fh, frameRgb) || !decodeRgbPng(pointPng, pw, ph, pointRgb))
        return false;
    const int64_t width = frame.width();
    const int64_t height = frame.height();
    // Each band picture lies at its band's first row in its own size; what
    // falls outside the page is not drawn.
    for (int64_t y = std::max<int64_t>(0, -top); y < fh && top + y < height; ++y) {
        const uint8_t *in = frameRgb.data() + y * fw * 3;
        uint8_t *out = frame.scanLine(int(top + y));
        const int64_t columns = std::min(fw, width);
        int64_t first = -1, last = -1;
        for (int64_t x = 0; x < columns; ++x) {
            const uint8_t v = greyOf(in + x * 3);
            if (v == white)
                continue;
            out[x] = multiply(out[x], v);
            if (first < 0)
                first = x;
            last = x;
        }
        if (first >= 0)
            marked |= QRect(int(first), int(top + y), int(last - first + 1), 1);
    }
    for (int64_t y = std::max<int64_t>(0, -top); y < ph && top + y < height; ++y) {
        const uint8_t *in = pointRgb.data() + y * pw * 3;
        uint8_t *out = point.scanLine(int(top + y));
        const int64_t values = std::min(pw, width) * 3;
        for (int64_t i = 0; i < values; ++i) {
            if (in[i] != white)
                out[i] = multiply(out[i], in[i]);
        }
    }
    return true;
}

QRect outlineRegion(const QRect &marked, double radius, const QSize &page)
{
    if (marked.isEmpty())
        return QRect();
    // The edge operation reaches ceil(radius) pixels; two more keep the
    // region's border white, so the copies GraphicsMagick makes beyond it
    // match the white page there.
    const int margin = int(std::ceil(std::max(radius, 0.0))) + 2;
    return marked.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(0, 0), page);
}

bool frameOutlines(const QImage &frame, double radius, const QRect &wanted, outlineLayer &layer)
{
    layer = outlineLayer();
    const QRect region = wanted & frame.rect();
    if (region.isEmpty())
        return true;
    const int64_t width = region.width();
    const int64_t height = region.height();
    std::vector<uint8_t> grey(size_t(width * height));
    for (int64_t y = 0; y < height; ++y)
        std::copy_n(frame.constScanLine(int(region.top() + y)) + region.left(), width, grey.data() + y * width);
    if (!edgeGreyPicture(grey, width, height, radius))
        return false;
    layer.grey = QImage(int(width), int(height), QImage::Format_Grayscale8);
    if (layer.grey.isNull())
        return false;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t *in = grey.data() + y * width;
        uint8_t *out = layer.grey.scanLine(int(y));
        for (int64_t x = 0; x < width; ++x)
            out[x] = uint8_t(255 - in[x]);
    }
    layer.origin = region.topLeft();
    return true;
}

QImage composeMarkedPicture(const QImage &display, const pagePictures &page, const outlineLayer *outlines,
                            const markSettings &settings)
{
    if (display.isNull() || display.size() != page.frame.size())
        return QImage();
    QImage result = display.format() == QImage::Format_RGB888 ? display.copy()
                                                              : display.convertToFormat(QImage::Format_RGB888);
    if (result.isNull())
        return QImage();
    // The tone layer is white whose opacity is the colorized frame value:
    // full strength of the page inside the blocks, washed out elsewhere.
    const std::array<uint8_t, 256> tone = colorizeTable(settings.stepDepth);
    const std::array<uint8_t, 3> colour = outlineColour(settings.borderColor);
    const bool drawOutlines = settings.borderColorEnabled && outlines && !outlines->grey.isNull();
    const QRect outlineRect = drawOutlines ? QRect(outlines->origin, outlines->grey.size()) : QRect();
    const bool multiplyPoints = settings.pointColor >= 3 && settings.pointColor <= 5;
    const int width = result.width();
    for (int y = 0; y < result.height(); ++y) {
        uint8_t *out = result.scanLine(y);
        const uint8_t *frameRow = page.frame.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const unsigned alpha = tone[frameRow[x]];
            if (alpha == 0)
                continue;
            uint8_t *c = out + x * 3;
            for (int i = 0; i < 3; ++i)
                c[i] = uint8_t((c[i] * (255 - alpha) + 255 * alpha + 127) / 255);
        }
        if (drawOutlines && y >= outlineRect.top() && y <= outlineRect.bottom()) {
            const uint8_t *line = outlines->grey.constScanLine(y - outlineRect.top());
            for (int x = 0; x < outlineRect.width(); ++x) {
                const unsigned a = line[x];
                if (a == white)
                    continue;
                uint8_t *c = out + (outlineRect.left() + x) * 3;
                for (int i = 0; i < 3; ++i)
                    c[i] = uint8_t(colour[size_t(i)] + (255 - colour[size_t(i)]) * a / 255);
            }
        }
        if (settings.pointColorEnabled) {
            const uint8_t *pointRow = page.point.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const uint8_t *p = pointRow + x * 3;
                if (p[0] == white && p[1] == white && p[2] == white)
                    continue;
                uint8_t *c = out + x * 3;
                for (int i = 0; i < 3; ++i)
                    c[i] = multiplyPoints ? multiply(c[i], p[i]) : p[i];
            }
        }
    }
    return result;
}
