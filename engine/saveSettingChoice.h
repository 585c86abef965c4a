#pragma once

#include "shared/saveObject.h"

#include <cstdint>
#include <vector>

// What the save-setting choice measures: the common page and the header band,
// both in pixels at `dpi`.
struct saveSettingNeed {
    double pageWidth = 0;
    double pageHeight = 0;
    double headerWidth = 0;
    double headerHeight = 0;
    int64_t dpi = 0;
};

// Lookups of chooseSaveSetting.
enum : int64_t { lookupSaving = 0, lookupPrinting = 1 };

// The first setting of `saves` whose paper holds the page with its header band
// above or below it, upright or turned by 90 degrees; none when no paper holds
// it, when the resolution is unknown (0) or the job has no setting. A turned fit
// counts for saving (lookup 0) always, for printing only with printRotate.
// The size is compared in millimetres, exactly: a page of 1240 x 1754 pixels
// at 150 dpi (297.01 mm high) does not fit A4, one of 1240 x 1753 does.
saveRef chooseSaveSetting(const std::vector<saveRef> &saves, const saveSettingNeed &need, int64_t lookup);
