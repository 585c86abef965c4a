#pragma once

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <vector>

// The offset editor's preview geometry, in canvas pixels unless said otherwise.

// The scale that fits every page into the canvas less 60 pixels each way,
// never above 1; 1 without pages.
double offsetJustRate(int canvasWidth, int canvasHeight, const std::vector<QSizeF> &pages);

// How far a page's centre lies from the canvas centre when the reference point
// lays it into the common box (the larger width and height of both pages):
// centred, or flush with the edges the point names. A point outside 1 to 8
// places like the centre.
QPointF anchorShift(int64_t referencePoint, QSizeF commonBox, QSizeF page, double scale);

// The canvas pixels a millimetre offset moves the moving page, measured at the
// base image's resolution; 0 outside -1000 to 1000 mm.
double offsetShift(double millimetres, int64_t baseDpi, double scale);

// The new millimetre offset after the mouse moved `delta` canvas pixels.
double draggedOffset(double millimetres, int64_t delta, int64_t baseDpi, double scale);

// Canvas edges of the common box as drawn, centred on the canvas.
struct guideBox {
    int64_t left = 0, right = 0, top = 0, bottom = 0;
};
guideBox offsetGuideBox(int canvasWidth, int canvasHeight, double scale, QSizeF commonBox);

// The centre of a page's 160 x 20 caption box as drawn: one pixel right of and
// below the place that puts it above the top left
// corner of the old page, or above the top right corner of the new page.
QPoint captionCentre(int version, QPointF shift, int canvasWidth, int canvasHeight, double scale, QSizeF page);

// The most a single offset may be, in millimetres either way.
constexpr double offsetLimit = 1000;
