#pragma once

#include "shared/jobObject.h"
#include "shared/pointObject.h"
#include "shared/rectObject.h"

#include <QImage>

#include <cstdint>
#include <vector>

// The automatic fit search: shifts the moving image (the input that is not the
// job's base) against the base image, on reduced copies of the page first and
// at full size last, and corrects the moving image's page offset by the shift
// that matches best. A millimetre offset in the job takes the place of the
// search result. Nothing in an inspection calls it: placement by the reference
// position decides the offsets that are used.

// The scales of the search levels, coarsest first, always ending with 1.0: with
// `automatic` each of 32, 128 and 512 up to the page's longer side L as a
// fraction of L, then 1.0.
std::vector<double> fitScaleLadder(int64_t longerSide, bool automatic);

// How unlike two grey pictures of one size are: the share of pixels, 0 to 1,
// whose grey values differ by more than `threshold`; `second` is taken shifted
// by (dx, dy) with white where it does not reach. 0 for alike pictures.
double compareGreyPictures(const QImage &first, const QImage &second, int threshold, int dx = 0, int dy = 0);

// New offsets, one per entry of `offsets` (the page position of each input's
// top-left pixel), each a new point; `pictures` are the inputs' own pictures at
// their own size on the common page `pageSize` at `dpi`.
std::vector<pointRef> positionFitAdjustment(const jobObject &job, const rectObject &pageSize,
                                            const std::vector<QImage> &pictures,
                                            const std::vector<pointRef> &offsets, int64_t dpi);
