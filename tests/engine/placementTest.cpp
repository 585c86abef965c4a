/*
 * Checks where a raster is put on a page of another size, and that repeated calls do not share
 * their answer. The table test sends each case through placementOffset, stops at the first null
 * answer and compares x and y exactly, with the case name marking the row that failed. The second
 * test asks the same question twice and compares addresses.
 */
#include "engine/pagePlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacementTest, ReferencePositions)
{
    struct Case {
        const char *name;
        double pageWidth, pageHeight, width, height;
        int64_t point;
        bool automatic;
        double x, y;
    };
    // Points 1 to 3 are the top row, 4 and 5 the sides, 6 to 8 the bottom row, and 0 the centre.
    // Centring halves the spare room and rounds a half up: (1000 - 995) / 2 = 2.5 gives 3.
    const Case cases[] = {
        {"bottom", 1000, 1000, 1000, 800, 7, false, 0, 200},
        {"left", 1000, 1000, 1000, 800, 4, false, 0, 100},
        {"top right, full width", 1000, 1000, 1000, 800, 3, false, 0, 0},
        {"centre", 1000, 1000, 600, 400, 0, false, 200, 300},
        {"top left", 1000, 1000, 600, 400, 1, false, 0, 0},
        {"top", 1000, 1000, 600, 400, 2, false, 200, 0},
        {"top right", 1000, 1000, 600, 400, 3, false, 400, 0},
        {"left middle", 1000, 1000, 600, 400, 4, false, 0, 300},
        {"right", 1000, 1000, 600, 400, 5, false, 400, 300},
        {"bottom left", 1000, 1000, 600, 400, 6, false, 0, 600},
        {"bottom middle", 1000, 1000, 600, 400, 7, false, 200, 600},
        {"bottom right", 1000, 1000, 600, 400, 8, false, 400, 600},
        {"odd difference centred rounds up", 1000, 1000, 995, 1000, 0, false, 3, 0},
        {"one pixel centred is 1, not 0", 1000, 1000, 999, 997, 0, false, 1, 2},
        {"odd difference at top", 1000, 1000, 995, 995, 2, false, 3, 0},
        {"auto centres whatever the position", 1000, 1000, 600, 400, 8, true, 200, 300},
        {"unknown position 9 is top left", 1000, 1000, 600, 400, 9, false, 0, 0},
        {"unknown position -1 is top left", 1000, 1000, 600, 400, -1, false, 0, 0},
        {"portrait on square page", 1000, 1000, 800, 1000, 0, false, 100, 0},
        {"landscape on square page", 1000, 1000, 1000, 800, 0, false, 0, 100},
    };
    for (const Case &c : cases) {
        const pointRef p = placementOffset(c.pageWidth, c.pageHeight, c.width, c.height, c.point, c.automatic);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->x, c.x) << c.name;
        EXPECT_EQ(p->y, c.y) << c.name;
    }
}

// Each call gives a point of its own.
TEST(PlacementTest, FreshPointEachCall)
{
    const pointRef a = placementOffset(10, 10, 5, 5, 0, false);
    const pointRef b = placementOffset(10, 10, 5, 5, 0, false);
    // Both pointers are still held here, so equal addresses could only mean one shared object.
    EXPECT_NE(a.get(), b.get());
}

} // namespace
