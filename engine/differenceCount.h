#pragma once

#include <QImage>

#include <cstdint>

// The number of differing places of a page: the black areas of its frame
// picture (blocks of 2 x borderSize pixels around every kept difference,
// white elsewhere). Pixels darker than 254 count as black. The picture is
// sampled on a grid of step borderSize starting at (1, 1); each black area is
// counted at the first grid point in it and then filled white, so an area
// counts once. Areas join through shared edges, not through corners alone.
// The picture itself is not changed. A null picture gives 0.
int64_t getDifferenceCount(const QImage &frame, int64_t borderSize);
