/*
 * Pins how a page's rows are cut into bands and how many bands it gets. Worked splits fix the
 * exact rows of each band and show that together they leave no gap. Separate checks cover the
 * overlap of neighbours and the count for a given height and number of processors.
 */
#include "engine/bandSplitting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using band = std::tuple<int64_t, int64_t>; // first row, rows

struct splitCase {
    const char *name;
    // n is the number of bands asked for; equal ones still count, so 101 rows in 8 bands end in
    // {91, 10} three times.
    int64_t height, n, borderSize, responseSize;
    std::vector<band> bands;
};

// Worked splits, every band that reaches the bottom
// one row taller so that the page's last row is compared too.
const splitCase splitCases[] = {
    {"one band covers the whole page", 100, 1, 5, 5, {{0, 100}}},
    {"four bands", 1000, 4, 5, 5, {{0, 258}, {249, 268}, {508, 268}, {767, 233}}},
    {"bands past the bottom repeat the last rows", 101, 8, 5, 5,
     {{0, 21}, {12, 31}, {34, 31}, {56, 31}, {78, 23}, {91, 10}, {91, 10}, {91, 10}}},
    {"A4 at 150 dpi on eight processors", 1754, 8, 5, 5,
     {{0, 228}, {219, 238}, {448, 238}, {677, 238}, {906, 238}, {1135, 238}, {1364, 238}, {1593, 161}}},
    {"an overlap below two still gives rows", 300, 3, 0, 0, {{0, 100}, {99, 102}, {200, 100}}},
};

TEST(bandSplitting, bandsOfTheTable)
{
    for (const splitCase &c : splitCases) {
        SCOPED_TRACE(c.name);
        const auto bands = splitBinaryImages(640, c.height, c.borderSize, c.responseSize, c.n);
        // Ends the test on a mismatch, as the loop indexes c.bands by the result's size.
        ASSERT_EQ(bands.size(), c.bands.size());
        std::set<int64_t> covered;
        for (size_t k = 0; k < bands.size(); ++k) {
            const rectObject &p = *bands[k]->position;
            EXPECT_EQ(p.x, 0);
            EXPECT_EQ(p.width, 640);
            EXPECT_EQ(band(int64_t(p.y), int64_t(p.height)), c.bands[k]) << "band " << k;
            for (int64_t row = int64_t(p.y); row < int64_t(p.y + p.height); ++row)
                covered.insert(row);
        }
        // Every row of the page, the last one included, is in some band.
        EXPECT_EQ(int64_t(covered.size()), c.height);
        EXPECT_EQ(*covered.begin(), 0);
        EXPECT_EQ(*covered.rbegin(), c.height - 1);
    }
}

TEST(bandSplitting, neighboursShareTheOverlapLessOne)
{
    const auto bands = splitBinaryImages(10, 5000, 7, 13, 6);
    // Leaves out the pair with the last band; k + 2 cannot wrap as an unsigned size() - 2 could.
    for (size_t k = 0; k + 2 < bands.size(); ++k) {
        const rectObject &a = *bands[k]->position;
        const rectObject &b = *bands[k + 1]->position;
        // Rows from b's first to a's last: 7 + 13 - 1 = 19.
        EXPECT_EQ(a.y + a.height - b.y, 19) << "bands " << k << " and " << k + 1;
    }
}

TEST(bandSplitting, bandCountByPageHeight)
{
    struct countCase {
        int64_t height, processors, bands;
    };
    // Both sides of two limits: 100 rows stay whole, 101 are split; 200 rows on 200 processors
    // stay whole, 201 give 200 bands.
    const countCase cases[] = {{100, 15, 1}, {101, 15, 15}, {101, 8, 8}, {200, 200, 1}, {201, 200, 200}, {5000, 0, 1}};
    for (const countCase &c : cases)
        EXPECT_EQ(bandCount(c.height, c.processors), c.bands) << c.height << " rows, " << c.processors << " processors";
}

} // namespace
