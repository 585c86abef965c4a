#include "platform/tiff/tiffRasterReader.h"
#include "storedLayouts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Rows may be asked for in any order, the same row twice, backwards and
// from inside a strip or a row of tiles: each comes out as read in order, for
// the plain layouts and every other one.
TEST(tiffRasterReaderTest, rowsInAnyOrderAreTheRowsInOrder)
{
    QTemporaryDir dir;
    const int64_t width = 37, height = 41;
    std::vector<storedLayout> layouts = storedLayoutCases();
    layouts.push_back({"plain RGB, LZW strips", tiffWriteLayout::rgb, 8, false, 0, true});
    layouts.push_back({"plain CMYK, uncompressed strips", tiffWriteLayout::cmyk, 8, false, 0, false});
    std::vector<uint32_t> order;
    for (uint32_t r = height; r-- > 0;)
        order.push_back(r);
    for (uint32_t r : {7u, 8u, 8u, 30u, 2u, 16u, 15u, 40u, 0u, 33u})
        order.push_back(r);
    uint32_t seed = 1;
    for (const storedLayout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        const QString file = dir.filePath("stored.tif");
        ASSERT_FALSE(writeStoredLayout(file, layout, width, height, plainPixels(layout, width, height, seed), seed).empty());
        ++seed;
        tiffRasterReader inOrder;
        ASSERT_TRUE(inOrder.open(file));
        ASSERT_GT(inOrder.rowBytes(), 0);
        std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(size_t(inOrder.rowBytes())));
        for (uint32_t r = 0; r < height; ++r)
            ASSERT_TRUE(inOrder.readRow(r, rows[r].data())) << r;
        tiffRasterReader scattered;
        ASSERT_TRUE(scattered.open(file));
        std::vector<uint8_t> row(size_t(scattered.rowBytes()));
        for (uint32_t r : order) {
            ASSERT_TRUE(scattered.readRow(r, row.data())) << r;
            EXPECT_EQ(row, rows[r]) << r;
        }
        EXPECT_FALSE(scattered.readRow(uint32_t(height), row.data()));
    }
}

} // namespace
