#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

// The colour layouts a page pair can be written in.
enum class pairSpace { cmyk, rgb, grey, oneBit, whiteIsZero8 };

// Two rasters of width x height in one layout, alike but for the pixels of
// `changes`, which the new version holds in a strongly different colour.
// Rows are stored top first whatever the Orientation tag (0: none) says.
bool writePagePair(const QString &oldPath, const QString &newPath, pairSpace space, uint32_t width,
                   uint32_t height, const std::vector<QRect> &changes, float dpi = 300, uint16_t orientation = 0);
