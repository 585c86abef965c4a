#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

// The page pictures the bands are joined into: the frame picture in 8-bit grey
// (the worker draws it black on white) and the point picture in RGB, both
// white where nothing is marked, plus the rows and columns that hold marks.
struct pagePictures {
    QImage frame;
    QImage point;
    QRect marked;   // the smallest rectangle holding every non-white frame pixel; empty when none

    // Both pictures white, width x height; False when either cannot be made.
    bool allocate(int64_t width, int64_t height);
    // Multiplies the band's two pictures into the page pictures at row `top`;
    // only the band's rows are touched. False when a PNG does not decode.
    bool joinBand(const QByteArray &framePng, const QByteArray &pointPng, int64_t top);
};

// The frame outlines as an 8-bit grey layer: the inverted result of the edge
// operation of `radius` on the frame picture, dark along the block borders and
// white elsewhere. Only `region` is worked (clipped to the page); outside it
// the layer counts as white. The result covers the region, its top-left at
// `region.topLeft()`.
struct outlineLayer {
    QImage grey;
    QPoint origin;
};
bool frameOutlines(const QImage &frame, double radius, const QRect &region, outlineLayer &layer);
// The region the outlines can reach: the marked rectangle widened by the
// edge operation's reach, clipped to the page.
QRect outlineRegion(const QRect &marked, double radius, const QSize &page);

struct markSettings {
    bool borderColorEnabled = false;
    int64_t borderColor = 0;
    int64_t stepDepth = 0;
    bool pointColorEnabled = false;
    int64_t pointColor = 0;
};

// The marked result of one version: its display picture under the tone layer
// (white over the page outside the marked blocks, with the strength that
// stepDepth leaves out), the outlines in the frame colour and the differing
// pixels, drawn over or multiplied in by pointColor. Null when a picture
// cannot be made.
QImage composeMarkedPicture(const QImage &display, const pagePictures &page, const outlineLayer *outlines,
                            const markSettings &settings);
