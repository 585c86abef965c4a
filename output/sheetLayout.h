#pragma once

#include <QRectF>

#include <cstdint>

// What one printed sheet is laid out from: the page picture and its header
// band in picture pixels at the page's resolution, and the printable area in
// printer pixels at the printer's resolution.
struct sheetLayoutInput {
    int64_t pageWidth = 0;
    int64_t pageHeight = 0;
    int64_t headerWidth = 0;
    int64_t headerHeight = 0;
    double pageDpi = 0;
    double areaWidth = 0;
    double areaHeight = 0;
    double printerDpi = 0;
    int64_t fit = 0;          // 1: shrink what is larger than the area; anything else: own size
    bool rotate = false;      // turn the page to suit the area
};

struct sheetLayout {
    bool valid = false;       // false when a resolution or a size is not above 0
    bool turned = false;
    double scale = 1;         // of the page picture; the header band is never scaled
    int64_t scaledWidth = 0;  // the page picture after scaling, at least 1 x 1
    int64_t scaledHeight = 0;
    int64_t sheetWidth = 0;   // the joined sheet picture, after turning
    int64_t sheetHeight = 0;
    QRectF target;            // where it is drawn, in printer pixels from the area's top left
};

// Decides turning and shrinking and centres the sheet on the printable area
// at the picture's physical size.
sheetLayout layoutSheet(const sheetLayoutInput &in);
