#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

// The page pictures the bands are joined into: the frame picture in 8-bit grey
// (the worker draws it black on white) and the point picture in RGB, both
// white where nothing is marked.
struct pagePictures {
    QImage frame;
    QImage point;

    // Both pictures white, width x height; False when either cannot be made.
    bool allocate(int64_t width, int64_t height);
    // Multiplies every band's two pictures into the page pictures at the
    // band's first row; only the bands' rows are touched. False when a PNG
    // does not decode.
    struct band {
        QByteArray framePng;
        QByteArray pointPng;
        int64_t top = 0;
    };
    bool joinBands(const std::vector<band> &bands);
};

// The frame outlines as an 8-bit grey layer of the page's size: the inverted
// result of the edge operation of `radius` on the frame picture, dark along
// the block borders and white elsewhere. The operation runs only on square
// tiles of `tileSide` that lie near marks, each widened by the operation's
// reach, which gives the same pixels as running it on the whole page. A null
// layer when the frame holds no mark; False when the operation fails.
bool frameOutlines(const QImage &frame, double radius, QImage &layer, int tileSide = 256);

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
QImage composeMarkedPicture(const QImage &display, const pagePictures &page, const QImage &outlines,
                            const markSettings &settings);

// The marked result of a version on a page without a mark: its display
// picture washed out as the tone layer of a white frame washes it, the same
// picture composeMarkedPicture gives over white page pictures and no outlines.
QImage washedPicture(const QImage &display, const markSettings &settings);
