#include "engine/saveSettingChoice.h"

#include "shared/coreObject.h"

#include <gtest/gtest.h>

namespace {

// Settings for papers of the table, by name, in table order.
std::vector<saveRef> settingsFor(const QStringList &papers, bool printRotate = false)
{
    static const coreObject state;
    std::vector<saveRef> saves;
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
    const row rows[] = {
        {"no setting", {}, false, {1240, 1754, 0, 0, 150}, lookupSaving, "none"},
        {"any size holds a huge page", {QStringLiteral("指定なし")}, false, {20000, 28000, 0, 0, 72}, lookupSaving,
         "指定なし"},
        {"A4 at 72 dpi", a4b4a3, false, {595, 842, 0, 0, 72}, lookupSaving, "A4"},
        {"A4 at 150 dpi (297.01 mm)", a4b4a3, false, {1240, 1754, 0, 0, 150}, lookupSaving, "A4"},
        {"A4 at 300 dpi", a4b4a3, false, {2480, 3508, 0, 0, 300}, lookupSaving, "A4"},
        {"two pixels past A4", a4b4a3, false, {1240, 1756, 0, 0, 150}, lookupSaving, "B4"},
        {"turned A4 for saving", a4b4a3, false, {1754, 1240, 0, 0, 150}, lookupSaving, "A4"},
        {"turned A4 for printing without turning", a4b4a3, false, {1754, 1240, 0, 0, 150}, lookupPrinting, "A3"},
        {"turned A4 for printing with turning", a4b4a3, true, {1754, 1240, 0, 0, 150}, lookupPrinting, "A4"},
        {"header height needs the next paper", a4b4a3, false, {1240, 1700, 900, 60, 150}, lookupSaving, "B4"},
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
    saves.insert(saves.begin(), std::make_shared<saveObject>());
    EXPECT_EQ(chooseSaveSetting(saves, {100, 100, 0, 0, 150}, lookupSaving), saves[1]);
}

} // namespace
