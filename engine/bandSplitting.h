#pragma once

#include "shared/binaryImage.h"

#include <cstdint>
#include <vector>

// How many bands a page of `pageHeight` rows gets on a machine of
// `processorCount` processors: one per processor, but one band for a page of
// at most 100 rows or of no more rows than processors.
int64_t bandCount(int64_t pageHeight, int64_t processorCount);

// Cuts a page of pageWidth x pageHeight pixels into n overlapping horizontal
// bands, top to bottom, each as wide as the page (`position`: x 0, y the first
// row, height the rows). Neighbours overlap by borderSize + responseSize rows
// so that a region near a border is seen whole by one band. A band that
// reaches the bottom includes the page's last row, so every row is compared.
std::vector<binaryImageRef> splitBinaryImages(int64_t pageWidth, int64_t pageHeight, int64_t borderSize,
                                              int64_t responseSize, int64_t n);
