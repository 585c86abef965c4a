/*
 * Saves, prints and files a completed inspection through the engine, stopping at the first step
 * that returns false.
 */
#include "engine/afterLastPage.h"

#include "engine/brenkObject.h"
#include "engine/saveSettingChoice.h"

#include <algorithm>
#include <numeric>
#include <vector>

bool afterLastPage(brenkObject &engine, bool differencesOnly, const QString &watchFolder)
{
    if (!(differencesOnly && !engine.different())) {
        // Page indexes count from 0, so 3 pages give 0, 1, 2; a negative count is raised to 0
        // because size_t would turn it into a huge size.
        std::vector<int64_t> pages(size_t(std::max<int64_t>(engine.pageCount, 0)));
        std::iota(pages.begin(), pages.end(), int64_t(0));
        const saveRef setting = engine.getSaveObject(0, lookupSaving);
        if (!engine.save(setting, pages, QString(), -1) || !engine.print(setting, false, nullptr))
            return false;
    }
    return watchFolder.isEmpty() || engine.adjustLater(watchFolder);
}
