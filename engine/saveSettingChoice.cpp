/*
 * Picks the first setting, in list order, whose paper holds the page and its header band; each
 * setting is tried upright, then turned, before the next is looked at.
 */
#include "engine/saveSettingChoice.h"

#include <algorithm>

saveRef chooseSaveSetting(const std::vector<saveRef> &saves, const saveSettingNeed &need, int64_t lookup)
{
    if (need.dpi <= 0)
        return nullptr;
    const double pixelsPerMm = double(need.dpi) / 25.4;
    const double width = std::max(need.pageWidth, need.headerWidth) / pixelsPerMm;
    // The band is stacked on the page, so heights add up while the width is the larger of the two.
    const double height = (need.pageHeight + need.headerHeight) / pixelsPerMm;
    const auto holds = [](double paperMm, double sideMm) { return sideMm <= paperMm; };
    for (const saveRef &setting : saves) {
        if (!setting || !setting->size)
            continue;  // a setting without a paper holds nothing
        const double paperWidth = setting->size->width;
        const double paperHeight = setting->size->height;
        if (holds(paperWidth, width) && holds(paperHeight, height))
            return setting;
        // A turned fit here wins over an upright fit of a later setting.
        const bool turningCounts = lookup == lookupSaving || setting->printRotate;
        if (turningCounts && holds(paperHeight, width) && holds(paperWidth, height))
            return setting;
    }
    return nullptr;
}
