#pragma once

#include <cstdint>
#include <vector>

// GraphicsMagick's edge operation with `radius` on an 8-bit grey picture of
// width x height (row stride `width`), in place. Pixels beyond the picture
// count as a copy of its border, as GraphicsMagick does. False when
// GraphicsMagick fails or the sizes do not fit the buffer. Pictures may be
// worked on several threads at once; each call uses one thread.
bool edgeGreyPicture(std::vector<uint8_t> &grey, int64_t width, int64_t height, double radius);
