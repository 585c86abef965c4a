/*
 * Tests the way from a TIFF file to page pixels: a layout is classified, its resolution read, and
 * its CMYK samples laid into a page buffer or converted to an RGB picture. The file tests write
 * small TIFFs into a temporary folder, open them with pageRaster and compare the result with bytes
 * the test worked out itself or with a simpler route to the same pixels. A raster must be opened
 * with result 0 before it is laid or drawn; 19 is the answer for a file that cannot be used.
 * Generated samples come from fixed seeds, so each run sees the same data.
 */
#include "engine/pageRaster.h"
#include "engine/rasterClassification.h"
#include "platform/raster/cmykDisplayTransform.h"
#include "platform/raster/tiffPictureFile.h"
#include "platform/tiff/cmykTiffWriter.h"
#include "shared/coreObject.h"
#include "tiffFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Fills in just the fields that the tables vary most; extra samples, alpha, planes, tiling, ink
// set and sample format stay at the struct's defaults, and a case that needs another value sets it
// through `with`.
tiffRasterLayout layoutOf(uint16_t bits, uint16_t samples, uint16_t photometric)
{
    tiffRasterLayout l;
    l.width = 10;
    l.height = 10;
    l.bitsPerSample = bits;
    l.samplesPerPixel = samples;
    l.photometric = photometric;
    return l;
}

TEST(RasterLayerTest, ClassificationOfLayouts)
{
    struct Case {
        const char *name;
        tiffRasterLayout layout;
        bool accepted;
        int64_t colorSpace;
        int64_t pixelByte;
    };
    // The layout is taken by value, so each case changes a copy of its own and the table rows stay
    // independent.
    auto with = [](tiffRasterLayout l, auto change) { change(l); return l; };
    // The photometric value follows TIFF: 0 is zero white, 1 zero black, 2 RGB, 3 palette, 5
    // separated, 6 YCbCr, 8 CIELab. It picks the colour space among one-sample rasters, not the
    // bit depth: eight bits with zero white give 1, while one bit with zero black gives 2. An
    // accepted layout has a pixelByte of 3 for RGB and 4 for the others, grey included.
    const Case cases[] = {
        {"8-bit CMYK", layoutOf(8, 4, 5), true, 4, 4},
        {"8-bit RGB", layoutOf(8, 3, 2), true, 3, 3},
        {"8-bit grey, zero black", layoutOf(8, 1, 1), true, 2, 4},
        {"8-bit, zero white, counts as one-bit", layoutOf(8, 1, 0), true, 1, 4},
        {"1-bit, zero white", layoutOf(1, 1, 0), true, 1, 4},
        {"1-bit, zero black, counts as grey", layoutOf(1, 1, 1), true, 2, 4},
        {"RGBA, unassociated alpha", with(layoutOf(8, 4, 2), [](auto &l) { l.extraSamples = 1; l.alpha = 2; }), true, 3, 3},
        {"RGBA, associated alpha", with(layoutOf(8, 4, 2), [](auto &l) { l.extraSamples = 1; l.alpha = 1; }), true, 3, 3},
        {"separate planes", with(layoutOf(8, 3, 2), [](auto &l) { l.planarConfig = 2; }), true, 3, 3},
        {"tiled", with(layoutOf(8, 3, 2), [](auto &l) { l.tiled = true; }), true, 3, 3},
        {"16-bit RGB", layoutOf(16, 3, 2), false, 0, 0},
        {"16-bit CMYK", layoutOf(16, 4, 5), false, 0, 0},
        {"16-bit grey", layoutOf(16, 1, 1), false, 0, 0},
        {"16-bit RGBA", with(layoutOf(16, 4, 2), [](auto &l) { l.extraSamples = 1; l.alpha = 2; }), false, 0, 0},
        {"1-bit RGBA", with(layoutOf(1, 4, 2), [](auto &l) { l.extraSamples = 1; l.alpha = 2; }), false, 0, 0},
        {"RGB and an extra sample that is no alpha", with(layoutOf(8, 4, 2), [](auto &l) { l.extraSamples = 1; }),
         false, 0, 0},
        {"RGB, alpha and a spot channel", with(layoutOf(8, 5, 2), [](auto &l) { l.extraSamples = 2; l.alpha = 2; }),
         false, 0, 0},
        {"CMYK with alpha", with(layoutOf(8, 5, 5), [](auto &l) { l.extraSamples = 1; l.alpha = 1; }), false, 0, 0},
        {"CMYK and two spot channels", with(layoutOf(8, 6, 5), [](auto &l) { l.extraSamples = 2; }), false, 0, 0},
        {"grey and alpha", with(layoutOf(8, 2, 1), [](auto &l) { l.extraSamples = 1; l.alpha = 2; }), false, 0, 0},
        {"four samples, separated, one an alpha", with(layoutOf(8, 4, 5), [](auto &l) { l.extraSamples = 1; l.alpha = 2; }),
         false, 0, 0},
        {"4-bit grey", layoutOf(4, 1, 1), false, 0, 0},
        {"32-bit grey", layoutOf(32, 1, 1), false, 0, 0},
        {"palette", layoutOf(8, 1, 3), false, 0, 0},
        {"two samples", layoutOf(8, 2, 1), false, 0, 0},
        {"four samples, RGB photometric", layoutOf(8, 4, 2), false, 0, 0},
        {"five samples, none of them extra", layoutOf(8, 5, 5), false, 0, 0},
        {"RGB photometric with two colour samples", with(layoutOf(8, 3, 2), [](auto &l) { l.extraSamples = 1; }),
         false, 0, 0},
        {"an alpha and no colour sample", with(layoutOf(8, 1, 1), [](auto &l) { l.extraSamples = 1; }), false, 0, 0},
        {"YCbCr", layoutOf(8, 3, 6), false, 0, 0},
        {"CIELab", layoutOf(8, 3, 8), false, 0, 0},
        {"1-bit CMYK", layoutOf(1, 4, 5), false, 0, 0},
        {"1-bit grey and alpha", with(layoutOf(1, 2, 1), [](auto &l) { l.extraSamples = 1; }), false, 0, 0},
        {"separated, not the CMYK ink set", with(layoutOf(8, 4, 5), [](auto &l) { l.inkSet = 2; }), false, 0, 0},
        {"signed samples", with(layoutOf(8, 1, 1), [](auto &l) { l.sampleFormat = 2; }), false, 0, 0},
        {"no photometric tag", layoutOf(8, 1, 0xFFFF), false, 0, 0},
    };
    for (const Case &c : cases) {
        rasterKind kind;
        EXPECT_EQ(classifyRaster(c.layout, kind), c.accepted) << c.name;
        // The zeros in the refused rows are fillers: kind is compared for accepted layouts alone,
        // so nothing here fixes what a refused call leaves in it.
        if (c.accepted) {
            EXPECT_EQ(kind.colorSpace, c.colorSpace) << c.name;
            EXPECT_EQ(kind.pixelByte, c.pixelByte) << c.name;
        }
    }
}

TEST(RasterLayerTest, ResolutionRule)
{
    struct Case { const char *name; bool has; float value; uint16_t unit; int64_t dpi; };
    // Unit 2 is the inch and 3 the centimetre, which multiplies by 2.54: 100 becomes 254.
    // Fractions are dropped, so 299.9 gives 299. The product 118.11024 x 2.54 is about 300.00001,
    // right at a whole number, where a slightly smaller result cut down would read 299. A missing,
    // zero, negative or not-a-number value falls back to 72.
    const Case cases[] = {
        {"per inch", true, 300, 2, 300},
        {"truncated", true, 299.9f, 2, 299},
        {"no tag", false, 0, 2, 72},
        {"zero", true, 0, 2, 72},
        {"negative", true, -5, 2, 72},
        {"not a number", true, std::nanf(""), 2, 72},
        {"per centimetre, 300 dpi", true, 118.11024f, 3, 300},
        {"per centimetre, 150 dpi", true, 59.05512f, 3, 150},
        {"per centimetre, 100 px", true, 100, 3, 254},
        {"no unit", true, 200, 1, 200},
    };
    for (const Case &c : cases) {
        tiffRasterLayout l = layoutOf(8, 3, 2);
        l.hasXResolution = c.has;
        l.xResolution = c.value;
        l.resolutionUnit = c.unit;
        EXPECT_EQ(rasterDpi(l), c.dpi) << c.name;
    }
}

// GoogleTest builds a new fixture object for each test and QTemporaryDir removes its folder when
// destroyed, so tests can reuse file names such as cmyk.tif without seeing each other's files.
class RasterFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

// The reader takes the layout from the file itself; refused layouts are refused from their files too.
TEST_F(RasterFileTest, FilesOpenByTheirLayout)
{
    struct Case { const char *name; tiffFixture fixture; int64_t code; int64_t colorSpace; };
    // An unchanged tiffFixture is the RGB case, so each other case states only how it differs from
    // that. A change to the fixture's defaults would therefore change most of this table.
    auto make = [](auto change) { tiffFixture f; change(f); return f; };
    const Case cases[] = {
        {"RGB", make([](auto &) {}), 0, 3},
        {"CMYK", make([](auto &f) { f.samples = 4; f.photometric = 5; f.inkSet = 1; }), 0, 4},
        {"CMYK without ink set tag", make([](auto &f) { f.samples = 4; f.photometric = 5; }), 0, 4},
        {"one-bit", make([](auto &f) { f.samples = 1; f.bits = 1; f.photometric = 0; }), 0, 1},
        {"grey", make([](auto &f) { f.samples = 1; f.photometric = 1; }), 0, 2},
        {"RGBA", make([](auto &f) { f.samples = 4; f.extraSamples = 1; }), 0, 3},
        {"separate planes", make([](auto &f) { f.planar = 2; }), 0, 3},
        {"tiled", make([](auto &f) { f.tiled = true; }), 0, 3},
        {"16-bit", make([](auto &f) { f.bits = 16; }), 19, 0},
        {"palette", make([](auto &f) { f.samples = 1; f.photometric = 3; }), 19, 0},
        {"two samples, none of them extra", make([](auto &f) { f.samples = 2; f.photometric = 1; }), 19, 0},
        {"4-bit grey", make([](auto &f) { f.samples = 1; f.photometric = 1; f.bits = 4; }), 19, 0},
        {"CIELab", make([](auto &f) { f.photometric = 8; }), 19, 0},
        {"five samples, separated, none of them extra", make([](auto &f) { f.samples = 5; f.photometric = 5; }), 19, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets a file of its own, f0.tif, f1.tif and so on, so a raster can never be
        // opened from an earlier case's file.
        const QString file = path(QStringLiteral("f%1.tif").arg(n++));
        ASSERT_TRUE(c.fixture.write(file)) << c.name;
        pageRaster raster;
        EXPECT_EQ(raster.open(file), c.code) << c.name;
        if (c.code == 0) {
            EXPECT_EQ(raster.kind().colorSpace, c.colorSpace) << c.name;
        }
    }
    ASSERT_TRUE(writeJunkFile(path("junk.tif")));
    // A file that is no TIFF and a file that does not exist give the same 19 as a refused layout,
    // so callers cannot tell these apart by the code. The second open also runs on an object whose
    // first open failed.
    pageRaster raster;
    EXPECT_EQ(raster.open(path("junk.tif")), 19);
    EXPECT_EQ(raster.open(path("missing.tif")), 19);
}

// The CMYK page buffer: zero (no ink) where the raster does not reach, each
// raster row whole at its page row from the offset column.
TEST_F(RasterFileTest, CmykPageBufferLayout)
{
    tiffFixture f;
    f.width = 8;
    f.height = 10;
    f.samples = 4;
    f.photometric = 5;
    f.inkSet = 1;
    // The sample values run from 1 to 9 * 20 + 7 * 2 + 3 + 1 = 198. They fit a byte without
    // wrapping and are never 0, so a zero in the page buffer can only be a place the raster did
    // not fill.
    for (uint32_t y = 0; y < f.height; ++y)
        for (uint32_t x = 0; x < f.width; ++x)
            for (uint8_t s = 0; s < 4; ++s)
                f.data.push_back(uint8_t(y * 20 + x * 2 + s + 1));
    ASSERT_TRUE(f.write(path("cmyk.tif")));
    pageRaster raster;
    ASSERT_EQ(raster.open(path("cmyk.tif")), 0);
    std::vector<uint8_t> page;
    // The page is 10 pixels wide, so a row takes 40 bytes and the buffer 400. With the raster 8
    // wide at column 1, its 32 bytes a row land at 4 to 35; bytes 0 to 3 and 36 to 39 are the
    // uncovered columns 0 and 9.
    ASSERT_EQ(raster.layCmyk(page, 10, 10, 1, 0), 0);
    ASSERT_EQ(page.size(), 400u);
    for (uint32_t y = 0; y < 10; ++y) {
        const uint8_t *row = page.data() + y * 40;
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(row[b], 0) << y;
            EXPECT_EQ(row[36 + b], 0) << y;
        }
        EXPECT_EQ(std::vector<uint8_t>(row + 4, row + 36),
                  std::vector<uint8_t>(f.data.begin() + y * 32, f.data.begin() + (y + 1) * 32))
            << y;
    }
    // Same size: the buffer is byte for byte the raster's scanlines.
    pageRaster same;
    ASSERT_EQ(same.open(path("cmyk.tif")), 0);
    // The vector still holds the 400 bytes of the first page. Comparing it with the 320 bytes of
    // f.data also checks that layCmyk fits the size to the new page and leaves nothing of the old
    // one behind.
    ASSERT_EQ(same.layCmyk(page, 8, 10, 0, 0), 0);
    EXPECT_EQ(page, f.data);
}

// Rows that land whole on the page go straight into it, also when the raster
// starts below the page's top or above it; every other byte stays no ink.
TEST_F(RasterFileTest, CmykWholeRowsAtVerticalOffsets)
{
    tiffFixture f;
    f.width = 6;
    f.height = 5;
    f.samples = 4;
    f.photometric = 5;
    f.inkSet = 1;
    // The 120 samples are the values 1 to 120, each different and none zero, so a row that is
    // misplaced, repeated or left out shows up in the comparison.
    for (size_t i = 0; i < size_t(6 * 5 * 4); ++i)
        f.data.push_back(uint8_t(i + 1));
    ASSERT_TRUE(f.write(path("rows.tif")));
    struct Case { const char *name; int64_t pageWidth, pageHeight, x0, y0; };
    // At y0 = -2 raster rows 2 to 4 land on page rows 0 to 2, and rows 3 and 4 of the page stay
    // zero. On the page 3 rows high, y0 = 1 leaves room for raster rows 0 and 1. With y0 = 4 on a
    // page of 4 rows nothing lands, yet the call must still return 0 and a full buffer of zeros.
    const Case cases[] = {
        {"below the top, right of the left edge", 9, 8, 2, 3},
        {"above the top", 6, 5, 0, -2},
        {"cut at the bottom", 7, 3, 1, 1},
        {"entirely below the page", 6, 4, 0, 4},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> expected(size_t(c.pageWidth * c.pageHeight * 4), 0);
        for (int64_t r = 0; r < 5; ++r) {
            const int64_t y = c.y0 + r;
            if (y < 0 || y >= c.pageHeight)
                continue;
            // Copies whole rows of 24 bytes with no cut at the sides, so every case must keep x0
            // at 0 or more and x0 + 6 within the page width; otherwise the copy runs into the next
            // row or past the buffer. In the first case raster row 0 goes to byte (3 * 9 + 2) * 4
            // = 116.
            std::copy(f.data.begin() + r * 24, f.data.begin() + (r + 1) * 24,
                      expected.begin() + (y * c.pageWidth + c.x0) * 4);
        }
        pageRaster raster;
        ASSERT_EQ(raster.open(path("rows.tif")), 0) << c.name;
        std::vector<uint8_t> page;
        ASSERT_EQ(raster.layCmyk(page, c.pageWidth, c.pageHeight, c.x0, c.y0), 0) << c.name;
        EXPECT_EQ(page, expected) << c.name;
    }
}

// The display picture is converted in blocks of rows on several threads; it
// equals the page converted row by row on one, also for a width whose RGB
// rows are padded.
TEST_F(RasterFileTest, DisplayPictureEqualsRowByRowConversion)
{
    cmykDisplayTransform t;
    ASSERT_TRUE(t.open(coreObject::substituteProfilePath(QStringLiteral("Generic CMYK Profile.icc")),
                       coreObject::substituteProfilePath(QStringLiteral("Generic RGB Profile.icc"))));
    // An RGB row of 37 pixels takes 111 bytes, which QImage pads to 112 to keep its scan lines on
    // 32-bit boundaries.
    const int64_t width = 37;
    const int64_t height = 700;
    std::vector<uint8_t> page(size_t(width * height * 4));
    uint32_t state = 12345;
    for (size_t i = 0; i < page.size(); ++i) {
        // The generator moves on for every byte, also where its value is not used. The top byte is
        // taken because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        // Runs of equal pixels as well as changes, so the transform's cache is both hit and missed.
        page[i] = (i / 64) % 3 == 0 ? uint8_t((i / 256) * 7) : uint8_t(state >> 24);
    }
    const QImage picture = cmykDisplayPicture(page, width, height, t);
    ASSERT_EQ(picture.width(), width);
    ASSERT_EQ(picture.height(), height);
    std::vector<uint8_t> rgb(size_t(width * 3));
    for (int64_t y = 0; y < height; ++y) {
        t.convertRow(page.data() + y * width * 4, rgb.data(), width);
        // The length is the 111 bytes of pixels; the padding byte has no defined content and must
        // stay out of the comparison.
        ASSERT_EQ(std::memcmp(picture.constScanLine(int(y)), rgb.data(), rgb.size()), 0) << y;
    }
    // Ten bytes cannot hold the 37 x 700 x 4 = 103600 that the page needs, and the answer is a
    // null picture instead of a read past the buffer.
    EXPECT_TRUE(cmykDisplayPicture(std::vector<uint8_t>(10), width, height, t).isNull());
}

// Runs of one colour are converted once and repeated: every pixel still gets
// the triplet it gets converted alone, for runs just below, at and above the
// length that is repeated, at a row's start and end, and rows of one run.
TEST_F(RasterFileTest, RunsOfOneColourConvertAsEachPixelAlone)
{
    cmykDisplayTransform t;
    ASSERT_TRUE(t.open(coreObject::substituteProfilePath(QStringLiteral("Generic CMYK Profile.icc")),
                       coreObject::substituteProfilePath(QStringLiteral("Generic RGB Profile.icc"))));
    std::vector<uint8_t> row;
    uint32_t state = 7;
    // The lengths add up to 1137 pixels. 15, 16 and 17 surround the length from which a run is
    // repeated, single pixels sit between longer runs, and the row begins with a run of 20 and
    // ends with one of 16.
    for (int length : {20, 1, 15, 16, 3, 17, 1, 1, 40, 2, 1000, 5, 16}) {
        state = state * 1103515245u + 12345u;
        const uint8_t colour[4] = {uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8),
                                   uint8_t(length == 1000 ? 0 : state)};
        for (int i = 0; i < length; ++i)
            row.insert(row.end(), colour, colour + 4);
    }
    const auto pixels = int64_t(row.size() / 4);
    std::vector<uint8_t> alone(size_t(pixels) * 3);
    // One pixel per call leaves no run to repeat, so these triplets are the reference for the
    // whole-row conversions below.
    for (int64_t x = 0; x < pixels; ++x)
        t.convertRow(row.data() + x * 4, alone.data() + x * 3, 1);

    std::vector<uint8_t> whole(alone.size());
    t.convertRow(row.data(), whole.data(), pixels);
    EXPECT_EQ(whole, alone);

    // Two rows, the second shifted by a pixel, in padded strides.
    const int64_t rgbStride = pixels * 3 + 5;
    // The 0xAB filling makes a write into the 5 padding bytes visible. A row has 1137 * 3 = 3411
    // bytes of pixels in a stride of 3416.
    std::vector<uint8_t> rows(size_t(rgbStride) * 2, 0xAB);
    std::vector<uint8_t> two = row;
    // The second row is the first one rotated: pixels 1 to the end, then pixel 0. Its runs start
    // elsewhere, and its expected triplets are `alone` from the second triplet on, with the first
    // triplet at the end.
    two.insert(two.end(), row.begin() + 4, row.end());
    two.insert(two.end(), row.begin(), row.begin() + 4);
    t.convertRows(two.data(), pixels * 4, rows.data(), rgbStride, pixels, 2);
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), rows.begin()));
    EXPECT_TRUE(std::equal(alone.begin() + 3, alone.end(), rows.begin() + rgbStride));
    EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + 3, rows.begin() + rgbStride + pixels * 3 - 3));
    EXPECT_EQ(rows[size_t(pixels * 3)], 0xAB) << "the padding stays untouched";

    const std::vector<uint8_t> paper(64 * 4, 0);
    std::vector<uint8_t> white(64 * 3, 1), one(3, 1);
    t.convertRow(paper.data(), white.data(), 64);
    t.convertRow(paper.data(), one.data(), 1);
    for (int x = 0; x < 64; ++x)
        ASSERT_TRUE(std::equal(one.begin(), one.end(), white.begin() + x * 3)) << x;
}

// The display picture made straight from the file, block by block on
// several threads, equals the page buffer's converted picture: compressed
// strips entered mid-block, uncompressed rendered rasters, every placement.
TEST_F(RasterFileTest, CmykPictureEqualsConvertedPageBuffer)
{
    cmykDisplayTransform t;
    ASSERT_TRUE(t.open(coreObject::substituteProfilePath(QStringLiteral("Generic CMYK Profile.icc")),
                       coreObject::substituteProfilePath(QStringLiteral("Generic RGB Profile.icc"))));
    const uint32_t width = 29;
    const uint32_t height = 650;
    std::vector<uint8_t> samples;
    uint32_t state = 99;
    // In every 160 bytes the first 40 are zero, which gives 10 pixels without ink followed by 30
    // of noise, so both even and changing stretches are converted.
    for (size_t i = 0; i < size_t(width) * height * 4; ++i) {
        state = state * 1103515245u + 12345u;
        samples.push_back((i / 40) % 4 == 0 ? uint8_t(0) : uint8_t(state >> 24));
    }
    tiffFixture lzw;
    lzw.width = width;
    lzw.height = height;
    lzw.samples = 4;
    lzw.photometric = 5;
    lzw.inkSet = 1;
    // Strips of three rows divide 650 rows into 216 full strips and a last one of two. A block of
    // rows whose first row is no multiple of three therefore begins inside a strip.
    lzw.rowsPerStrip = 3;
    lzw.data = samples;
    ASSERT_TRUE(lzw.write(path("lzw.tif")));
    cmykTiffWriter writer;
    ASSERT_TRUE(writer.write(path("render.tif"), samples.data(), int(width), int(height), int(width) * 4, 300));

    struct Case { const char *name; int64_t pageWidth, pageHeight, x0, y0; };
    // The cut page is 23 x 550: raster columns 2 to 24 and rows 37 to 586 remain, so 2 and 4
    // columns and 37 and 63 rows fall away. In the last two cases no raster pixel reaches the
    // page, and the picture must still have the page's size and the colour of bare paper.
    const Case cases[] = {
        {"same size", width, height, 0, 0},
        {"placed inside a larger page", width + 7, height + 90, 3, 41},
        {"cut on every side", width - 6, height - 100, -2, -37},
        {"right of the page", width, height, int64_t(width) + 1, 0},
        {"below the page", width, 300, 0, 400},
    };
    for (const QString &file : {path("lzw.tif"), path("render.tif")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(file.toStdString() + " " + c.name);
            pageRaster laid;
            ASSERT_EQ(laid.open(file), 0);
            std::vector<uint8_t> buffer;
            ASSERT_EQ(laid.layCmyk(buffer, c.pageWidth, c.pageHeight, c.x0, c.y0), 0);
            const QImage expected = cmykDisplayPicture(buffer, c.pageWidth, c.pageHeight, t);
            // Each route opens the file for itself, so the rows already read while laying the
            // buffer cannot help or disturb the drawing.
            pageRaster drawn;
            ASSERT_EQ(drawn.open(file), 0);
            QImage picture;
            ASSERT_EQ(drawn.drawCmykPicture(picture, c.pageWidth, c.pageHeight, c.x0, c.y0, t), 0);
            ASSERT_EQ(picture.size(), expected.size());
            ASSERT_EQ(picture.format(), QImage::Format_RGB888);
            for (int y = 0; y < picture.height(); ++y)
                ASSERT_EQ(std::memcmp(picture.constScanLine(y), expected.constScanLine(y), size_t(c.pageWidth) * 3), 0)
                    << "row " << y;
        }
    }

    // Pixel data that is not there: the rows cannot be read.
    tiffFixture missing = lzw;
    missing.headerOnly = true;
    ASSERT_TRUE(missing.write(path("missing.tif")));
    pageRaster broken;
    // Opening still succeeds, so the failure first appears when rows are decoded. The call then
    // gives 19 and the picture handed in stays null, not half drawn.
    ASSERT_EQ(broken.open(path("missing.tif")), 0);
    QImage picture;
    EXPECT_EQ(broken.drawCmykPicture(picture, width, height, 0, 0, t), 19);
    EXPECT_TRUE(picture.isNull());
}

// The rendered pages of PDF inputs arrive as the PDF layer's CMYK TIFF files.
TEST_F(RasterFileTest, RenderedCmykRastersAreRead)
{
    std::vector<uint8_t> samples(size_t(6) * 5 * 4);
    // The values wrap past 255, the last one being 358 - 256 = 102, but 3 shares no factor with
    // 256, so all 120 samples differ and any swapped pair would be noticed.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(i * 3 + 1);
    cmykTiffWriter writer;
    ASSERT_TRUE(writer.write(path("render.tif"), samples.data(), 6, 5, 6 * 4, 150));
    pageRaster raster;
    ASSERT_EQ(raster.open(path("render.tif")), 0);
    EXPECT_EQ(raster.kind().colorSpace, 4);
    EXPECT_EQ(raster.dpi(), 150);
    std::vector<uint8_t> page;
    ASSERT_EQ(raster.layCmyk(page, 6, 5, 0, 0), 0);
    EXPECT_EQ(page, samples);
}

TEST_F(RasterFileTest, DisplayTransformNeedsBothProfiles)
{
    const QString cmyk = coreObject::substituteProfilePath(QStringLiteral("Generic CMYK Profile.icc"));
    const QString rgb = coreObject::substituteProfilePath(QStringLiteral("Generic RGB Profile.icc"));
    ASSERT_TRUE(writeJunkFile(path("junk.icc")));
    struct Case { const char *name; QString cmyk, rgb; bool opens; };
    // The swapped pair is made of readable profiles, so open must also refuse a profile whose
    // colour space does not fit its place.
    const Case cases[] = {
        {"both profiles", cmyk, rgb, true},
        {"missing CMYK profile", path("missing.icc"), rgb, false},
        {"missing RGB profile", cmyk, path("missing.icc"), false},
        {"unreadable profile", path("junk.icc"), rgb, false},
        {"profiles swapped", rgb, cmyk, false},
        {"no paths", QString(), QString(), false},
    };
    for (const Case &c : cases) {
        cmykDisplayTransform t;
        EXPECT_EQ(t.open(c.cmyk, c.rgb), c.opens) << c.name;
    }
    cmykDisplayTransform t;
    ASSERT_TRUE(t.open(cmyk, rgb));
    const uint8_t noInk[4] = {0, 0, 0, 0};
    const uint8_t fullBlack[4] = {0, 0, 0, 255};
    uint8_t white[3], black[3];
    t.convertRow(noInk, white, 1);
    t.convertRow(fullBlack, black, 1);
    // The three channels add up to at most 765. The limits are loose on purpose of the test's
    // reach: paper must average over 200 and black ink under about 84, since the exact values
    // depend on the profiles.
    EXPECT_GT(white[0] + white[1] + white[2], 600);
    EXPECT_LT(black[0] + black[1] + black[2], 250);
}

TEST_F(RasterFileTest, ResultPictureRoundTrip)
{
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    ASSERT_TRUE(writeRgbTiffPicture(path("result.tif"), picture, 150));
    const QImage back = readRgbTiffPicture(path("result.tif"));
    ASSERT_EQ(back.size(), picture.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixel(x, y), picture.pixel(x, y));
    // The written picture is also a valid input raster: it opens as RGB, and the resolution given
    // to the writer comes back as 150.
    pageRaster raster;
    ASSERT_EQ(raster.open(path("result.tif")), 0);
    EXPECT_EQ(raster.dpi(), 150);
    EXPECT_EQ(raster.kind().colorSpace, 3);
    // Failures are reported by value: reading a missing file gives a null image, and writing into
    // a folder that does not exist, or writing a null picture, gives false.
    EXPECT_TRUE(readRgbTiffPicture(path("missing.tif")).isNull());
    EXPECT_FALSE(writeRgbTiffPicture(path("no/such/folder/x.tif"), picture, 150));
    EXPECT_FALSE(writeRgbTiffPicture(path("null.tif"), QImage(), 150));
}

} // namespace
