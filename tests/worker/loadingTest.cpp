/*
 * Checks that a loaded band holds the same bytes as the matching rows of the whole page, across
 * different storage forms, sizes and offsets. The fixtures are written to a temporary directory
 * with seeded pixels and read back through load, which takes the page width and the band's first
 * row and row count. The expected bytes come from wholePageBand, from a plain file with the same
 * pixels, or from the known background. The last test expects an exception for rasters and pixel
 * sizes that are not accepted.
 */
#include "platform/tiff/storedLayouts.h"
#include "worker/bandLoader.h"
#include "workerFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// pixelByte is the size of a pixel in the loaded band, not in the file: a grey file with one byte
// or one bit per pixel still loads as four bytes.
struct fixtureLayout {
    const char *name;
    tiffWriteLayout layout;
    int64_t pixelByte;
};

tiffWriteLayout layoutOf(tiffWriteLayout::colour c, int samples, int bits, bool lzw, int64_t rowsPerStrip)
{
    tiffWriteLayout l;
    l.photometric = c;
    l.samples = samples;
    l.bitsPerSample = bits;
    l.lzw = lzw;
    l.rowsPerStrip = rowsPerStrip;
    return l;
}

// The same layout with zero white and an Orientation tag, which no reader applies.
tiffWriteLayout turned(tiffWriteLayout l, int orientation, bool zeroIsWhite)
{
    l.orientation = orientation;
    l.zeroIsWhite = zeroIsWhite;
    return l;
}

// layout is taken by value, so setting the size leaves the caller's copy unchanged and one layout
// can serve several sizes. A failed write is recorded as a test failure, yet the path is returned
// all the same.
QString writeFixture(const QTemporaryDir &dir, const char *name, tiffWriteLayout layout, int64_t w, int64_t h,
                     uint32_t seed)
{
    layout.width = w;
    layout.height = h;
    // Rows are rounded up to whole bytes, which matters for one-bit files: 27 pixels need (27 + 7)
    // / 8 = 4 bytes.
    const size_t rowBytes = (size_t(w) * layout.samples * layout.bitsPerSample + 7) / 8;
    const std::vector<uint8_t> pixels = fixtureBytes(seed, rowBytes * size_t(h) * (layout.separatePlanes ? layout.samples : 1));
    const QString path = dir.filePath(QString::fromUtf8(name) + ".tif");
    EXPECT_TRUE(writeRasterTiff(path, layout, pixels.data()));
    return path;
}

memoryBlock load(const QString &path, int64_t ox, int64_t oy, int64_t P, int64_t top, int64_t rows, int64_t pb)
{
    return loadBandRaster({path, ox, oy, P, top, rows, pb});
}

} // namespace

// Reading only the band's rows gives the bytes of the whole-page placement,
// for every sample layout, offset and band.
TEST(bandLoading, bandRowsEqualTheWholePagePlacement)
{
    QTemporaryDir dir;
    const fixtureLayout layouts[] = {
        {"cmyk", layoutOf(tiffWriteLayout::cmyk, 4, 8, false, 1), 4},
        {"cmyk_lzw_strips7", layoutOf(tiffWriteLayout::cmyk, 4, 8, true, 7), 4},
        {"rgb", layoutOf(tiffWriteLayout::rgb, 3, 8, false, 5), 3},
        {"rgb_lzw", layoutOf(tiffWriteLayout::rgb, 3, 8, true, 0), 3},
        {"grey", layoutOf(tiffWriteLayout::grey, 1, 8, false, 3), 4},
        {"grey_lzw", layoutOf(tiffWriteLayout::grey, 1, 8, true, 16), 4},
        {"onebit", layoutOf(tiffWriteLayout::grey, 1, 1, false, 4), 4},
        {"grey_turned", turned(layoutOf(tiffWriteLayout::grey, 1, 8, true, 5), 3, false), 4},
        {"grey_zero_white_mirrored", turned(layoutOf(tiffWriteLayout::grey, 1, 8, false, 3), 4, true), 4},
        {"onebit_zero_white_turned", turned(layoutOf(tiffWriteLayout::grey, 1, 1, false, 4), 3, true), 4},
        {"cmyk_turned", turned(layoutOf(tiffWriteLayout::cmyk, 4, 8, false, 2), 3, false), 4},
    };
    const int64_t P = 40, PH = 30;
    const struct { int64_t w, h; } sizes[] = {{40, 30}, {27, 19}, {64, 41}};
    // Some offsets push a raster off the page altogether: 40 starts right of the last column, -64
    // moves even the widest raster past the left edge, 30 starts below the last row and -41 ends
    // above the first. Such bands must load as background, without an exception.
    const struct { int64_t x, y; } offsets[] = {{0, 0}, {12, 0}, {-12, 0}, {0, -5}, {0, 5}, {7, -3}, {-30, 11},
                                                 {40, 0}, {-64, 0}, {0, 30}, {3, -41}};
    // The whole page, its first row, its last row and a part from the middle.
    const struct { int64_t top, rows; } bands[] = {{0, 30}, {0, 1}, {29, 1}, {8, 13}};
    uint32_t seed = 1;
    for (const fixtureLayout &f : layouts)
        for (auto size : sizes) {
            const QString path = writeFixture(dir, f.name, f.layout, size.w, size.h, seed++);
            for (auto offset : offsets)
                for (auto band : bands) {
                    SCOPED_TRACE(testing::Message() << f.name << " " << size.w << "x" << size.h << " at " << offset.x
                                                    << "," << offset.y << " band " << band.top << "+" << band.rows);
                    // Declared outside the macro, whose block would end the life of a variable
                    // made inside it.
                    memoryBlock got;
                    ASSERT_NO_THROW(got = load(path, offset.x, offset.y, P, band.top, band.rows, f.pixelByte));
                    EXPECT_EQ(*got, wholePageBand(path, offset.x, offset.y, P, PH, band.top, band.rows, f.pixelByte));
                }
        }
}

TEST(bandLoading, backgroundAndPixelForms)
{
    QTemporaryDir dir;
    // An RGB file narrower and shorter than the page: white around it.
    const QString rgb = writeFixture(dir, "rgb", layoutOf(tiffWriteLayout::rgb, 3, 8, false, 0), 3, 2, 5);
    // A page area of 5 x 4 around a raster of 3 x 2: pixels with x >= 3 or y >= 2 lie outside the
    // raster. Pixel (3, 0) starts at byte (0 * 5 + 3) * 3 = 9.
    const memoryBlock white = load(rgb, 0, 0, 5, 0, 4, 3);
    for (int64_t y = 0; y < 4; ++y)
        for (int64_t x = 0; x < 5; ++x)
            if (x >= 3 || y >= 2) {
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ((*white)[size_t((y * 5 + x) * 3 + c)], 0xFF);
            }
    // A CMYK file: no ink around it.
    const QString cmyk = writeFixture(dir, "cmyk", layoutOf(tiffWriteLayout::cmyk, 4, 8, false, 0), 3, 2, 6);
    // Offset 1 puts the raster's first row on page row 1, so the band of row 0 is background
    // throughout: 5 pixels * 4 bytes = 20 zeros.
    const memoryBlock blank = load(cmyk, 0, 1, 5, 0, 1, 4);
    EXPECT_EQ(*blank, std::vector<uint8_t>(20, 0));
    // A grey file: R = G = B, full alpha.
    const QString grey = writeFixture(dir, "grey", layoutOf(tiffWriteLayout::grey, 1, 8, false, 0), 4, 4, 7);
    const memoryBlock rgba = load(grey, 0, 0, 4, 0, 4, 4);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ((*rgba)[4 * i], (*rgba)[4 * i + 1]);
        EXPECT_EQ((*rgba)[4 * i], (*rgba)[4 * i + 2]);
        EXPECT_EQ((*rgba)[4 * i + 3], 0xFF);
    }
}

// Tiles, planes and RGB's alpha give the bands of the plain file of the same
// page, bands that begin inside strips and rows of tiles, placed at any
// offset; the background follows the colour samples, so an RGB page with
// alpha stays white around the raster although it has four samples.
TEST(bandLoading, storedLayoutsGiveThePlainFilesBands)
{
    QTemporaryDir dir;
    const int64_t width = 37, height = 45, pageWidth = 44;
    const struct { int64_t x, y; } offsets[] = {{0, 0}, {-5, 3}, {7, -11}};
    // The 48 rows exceed the raster's 45. With offset -11 the raster ends at page row 33, so the
    // band 31+14 holds three raster rows followed by background.
    const struct { int64_t top, rows; } bands[] = {{0, 48}, {13, 9}, {31, 14}};
    uint32_t seed = 1;
    for (const storedLayout &layout : storedLayoutCases()) {
        SCOPED_TRACE(layout.name);
        const QString plainFile = dir.filePath("plain.tif");
        const QString storedFile = dir.filePath("stored.tif");
        const std::vector<uint8_t> pixels = plainPixels(layout, width, height, seed);
        // The returned pixels, not the input, go into the plain file, so both files must load to
        // the same band. The test stops if they are empty.
        const std::vector<uint8_t> expected = writeStoredLayout(storedFile, layout, width, height, pixels, seed++);
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(writePlainLayout(plainFile, layout, width, height, expected));
        // RGB loads as 3 bytes per pixel whether or not the file stores alpha; the other colours
        // load as 4.
        const int64_t pixelByte = layout.colour == tiffWriteLayout::rgb ? 3 : 4;
        for (auto offset : offsets)
            for (auto band : bands) {
                SCOPED_TRACE(testing::Message() << "at " << offset.x << "," << offset.y << " band " << band.top);
                memoryBlock got, plain;
                ASSERT_NO_THROW(got = load(storedFile, offset.x, offset.y, pageWidth, band.top, band.rows, pixelByte));
                ASSERT_NO_THROW(plain = load(plainFile, offset.x, offset.y, pageWidth, band.top, band.rows, pixelByte));
                EXPECT_EQ(*got, *plain);
            }
    }
}

TEST(bandLoading, refusesWhatTheWorkerDoesNotTake)
{
    QTemporaryDir dir;
    tiffWriteLayout twoColours = layoutOf(tiffWriteLayout::grey, 2, 8, false, 0);
    tiffWriteLayout fourBits = layoutOf(tiffWriteLayout::grey, 1, 4, false, 0);
    tiffWriteLayout alphaOnly = layoutOf(tiffWriteLayout::grey, 1, 8, false, 0);
    // The one sample there is gets declared as extra, which leaves none for colour.
    alphaOnly.extraSamples = 1;
    const QString cmyk = writeFixture(dir, "cmyk", layoutOf(tiffWriteLayout::cmyk, 4, 8, false, 1), 8, 60, 1);
    QFile::copy(cmyk, dir.filePath("cut.tif"));
    QFile cut(dir.filePath("cut.tif"));
    cut.resize(cut.size() / 2 - 100); // the image data is cut, the directory kept
    QFile notTiff(dir.filePath("text.tif"));
    notTiff.open(QIODevice::WriteOnly);
    notTiff.write("not a raster");
    notTiff.close();
    struct Case {
        const char *name;
        QString path;
        int64_t pixelByte;
        // First row of the band. For the cut file, rows 50 to 57 begin 50 * 8 * 4 = 1600 bytes
        // into 1920 bytes of pixel data, in the part that was removed.
        int64_t top;
    } cases[] = {
        {"missing file", dir.filePath("absent.tif"), 4, 0},
        {"no TIFF", dir.filePath("text.tif"), 4, 0},
        {"pixelByte that does not fit CMYK", cmyk, 3, 0},
        {"pixelByte that does not fit RGB",
         writeFixture(dir, "rgb", layoutOf(tiffWriteLayout::rgb, 3, 8, false, 0), 8, 8, 2), 4, 0},
        {"two colour samples", writeFixture(dir, "two", twoColours, 8, 8, 3), 4, 0},
        {"4 bits per sample", writeFixture(dir, "four", fourBits, 8, 8, 4), 4, 0},
        {"no colour sample beside the alpha", writeFixture(dir, "alpha", alphaOnly, 8, 8, 5), 4, 0},
        {"band rows cut off the file", dir.filePath("cut.tif"), 4, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(load(c.path, 0, 0, 8, c.top, 8, c.pixelByte), std::exception);
    }
    uint32_t seed = 1;
    for (const storedLayout &layout : refusedLayoutCases()) {
        SCOPED_TRACE(layout.name);
        const QString file = dir.filePath("refused.tif");
        ASSERT_FALSE(writeStoredLayout(file, layout, 8, 8, plainPixels(layout, 8, 8, seed), seed).empty());
        ++seed;
        // Both sizes are tried, so the refusal cannot come from a pixelByte that merely fails to
        // fit the colour.
        for (int64_t pixelByte : {3, 4})
            EXPECT_THROW(load(file, 0, 0, 8, 0, 8, pixelByte), std::exception) << pixelByte;
    }
}
