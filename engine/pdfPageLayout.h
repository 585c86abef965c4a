#pragma once

#include "platform/pdf/pdfPageBox.h"
#include "shared/pointObject.h"

#include <QString>

#include <cstdint>
#include <optional>

// The common page on which two PDF pages of different sizes are laid before
// they are rendered, in points: as wide as the wider page and as high as the
// higher one, with each page's top-left corner `offsets[i]` from the common
// page's top-left corner (x to the right, y downwards), fractions kept.
struct pdfCommonPage {
    double width = 0;
    double height = 0;
    pointObject offsets[2];
};

// The layout of the old (boxes[0]) and new (boxes[1]) page by the reference
// position (0 centre, 1 top left, 2 top, 3 top right, 4 left, 5 right,
// 6 bottom left, 7 bottom, 8 bottom right, anything else the top left), or
// centred when `automatic`. None when the pages have the same size or one of
// them is missing (a zero side): those are rendered as they are.
std::optional<pdfCommonPage> pdfCommonPageLayout(const pdfPageBox boxes[2], int64_t alignmentPoint, bool automatic);

// The temporary file names of the PDF path: the adjusted page of `side` for
// page `pageIndex` (from 0), and the raster of `side`, which every page
// replaces.
QString adjustedPageFileName(const QString &key, int64_t pageIndex, int64_t side);
QString renderFileName(const QString &key, int64_t side);
