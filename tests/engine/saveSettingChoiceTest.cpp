/*
 * Checks which setting chooseSaveSetting picks for a page, its header, a resolution and a purpose,
 * saving or printing. The settings are built from a coreObject's paper table, and the first one
 * that holds the page is expected back. A null result means that nothing fits.
 */
#include "engine/saveSettingChoice.h"

#include "shared/coreObject.h"

#include <gtest/gtest.h>

namespace {

// Settings for papers of the table, by name, in table order.
std::vector<saveRef> settingsFor(const QStringList &papers, bool printRotate = false)
{
    static const coreObject state;
    std::vector<saveRef> saves;
    // The order comes from the table, not from papers, so a caller can't change which paper is
    // tried first. A name the table lacks is silently left out.
    for (const sizeRef &size : state.sizes) {
        if (!papers.contains(size->name))
            continue;
        auto setting = std::make_shared<saveObject>();
        setting->size = size;
        setting->printRotate = printRotate;
        saves.push_back(setting);
    }
    return saves;
}

QString chosenPaper(const saveRef &setting)
{
    return setting ? setting->size->name : QStringLiteral("none");
}

TEST(saveSettingChoice, FirstPaperHoldingPageAndHeaderWins)
{
    struct row {
        const char *what;
        QStringList papers;
        bool printRotate;
        saveSettingNeed need;
        int64_t lookup;
        const char *expected;
    };
    const QStringList a4b4a3{QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("A3")};
    // Pixels become millimetres as px * 25.4 / dpi: 1754 at 150 dpi is 297.01, just over A4's 297.
    // Header height is added to the page's (1700 + 60 = 1760 px, 298.03 mm), while of the two
    // widths the larger counts (1300 px, 220.13 mm). Printing without turning puts 1753 px, 296.84
    // mm, across the paper, so B4 is too narrow and A3 wins.
    const row rows[] = {
        {"no setting", {}, false, {1240, 1753, 0, 0, 150}, lookupSaving, "none"},
        {"any size holds a huge page", {QStringLiteral("指定なし")}, false, {20000, 28000, 0, 0, 72}, lookupSaving,
         "指定なし"},
        {"209.97 x 296.84 mm fits A4 upright", a4b4a3, false, {1240, 1753, 0, 0, 150}, lookupSaving, "A4"},
        {"297.01 mm high takes no tolerance", a4b4a3, false, {1240, 1754, 0, 0, 150}, lookupSaving, "B4"},
        {"297.01 mm wide takes no tolerance turned", a4b4a3, false, {1754, 1240, 0, 0, 150}, lookupSaving, "B4"},
        {"A4 exactly at 254 dpi", a4b4a3, false, {2100, 2970, 0, 0, 254}, lookupSaving, "A4"},
        {"one pixel past A4 at 254 dpi", a4b4a3, false, {2100, 2971, 0, 0, 254}, lookupSaving, "B4"},
        {"A4 exactly at 127 dpi, turned", a4b4a3, false, {1485, 1050, 0, 0, 127}, lookupSaving, "A4"},
        {"turned A4 for saving", a4b4a3, false, {1753, 1240, 0, 0, 150}, lookupSaving, "A4"},
        {"turned A4 for printing without turning", a4b4a3, false, {1753, 1240, 0, 0, 150}, lookupPrinting, "A3"},
        {"turned A4 for printing with turning", a4b4a3, true, {1753, 1240, 0, 0, 150}, lookupPrinting, "A4"},
        {"header height needs the next paper", a4b4a3, false, {1240, 1700, 900, 60, 150}, lookupSaving, "B4"},
        {"header height that still fits", a4b4a3, false, {1240, 1700, 900, 53, 150}, lookupSaving, "A4"},
        {"wider header counts", a4b4a3, false, {1000, 1000, 1300, 10, 150}, lookupPrinting, "B4"},
        {"page larger than every paper", a4b4a3, false, {3000, 3000, 0, 0, 150}, lookupSaving, "none"},
        {"unknown resolution", a4b4a3, false, {100, 100, 0, 0, 0}, lookupSaving, "none"},
    };
    for (const row &r : rows)
        EXPECT_EQ(chosenPaper(chooseSaveSetting(settingsFor(r.papers, r.printRotate), r.need, r.lookup)),
                  QString::fromUtf8(r.expected))
            << r.what;
}

TEST(saveSettingChoice, GivesTheJobsOwnSettingAndSkipsOnesWithoutPaper)
{
    std::vector<saveRef> saves = settingsFor({QStringLiteral("A4")});
    // The setting without a size goes in front, so the search has to step over it. Comparing the
    // pointers proves that the same object comes back, not an equal copy.
    saves.insert(saves.begin(), std::make_shared<saveObject>());
    EXPECT_EQ(chooseSaveSetting(saves, {100, 100, 0, 0, 150}, lookupSaving), saves[1]);
}

} // namespace
