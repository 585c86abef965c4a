#include "engineTestSupport.h"
#include "engine/displayTransformStore.h"
#include "engine/pageRaster.h"
#include "platform/tiff/storedLayouts.h"
#include "platform/raster/cmykDisplayTransform.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class RasterLoadingTest : public engineTest {
protected:
    // Writes the two rasters as old.tif and new.tif and loads them.
    std::shared_ptr<testEngine> load(const tiffFixture &oldRaster, const tiffFixture &newRaster, jobRef job = nullptr)
    {
        EXPECT_TRUE(oldRaster.write(inputPath("old.tif")));
        EXPECT_TRUE(newRaster.write(inputPath("new.tif")));
        auto engine = makeEngine({inputPath("old.tif"), inputPath("new.tif")}, job);
        engine->panel = &panel;
        loaded = engine->tif_readingContent(engine->inputfiles);
        return engine;
    }
    // Writes a page stored in `layout` as stored.tif and its plain file as
    // plain.tif, and loads the plain file as the old version, the stored one
    // as the new.
    std::shared_ptr<testEngine> loadStored(const storedLayout &layout, int64_t width, int64_t height, uint32_t seed)
    {
        const QString plainFile = inputPath(QStringLiteral("plain.tif"));
        const QString storedFile = inputPath(QStringLiteral("stored.tif"));
        const std::vector<uint8_t> pixels = plainPixels(layout, width, height, seed);
        const std::vector<uint8_t> expected = writeStoredLayout(storedFile, layout, width, height, pixels, seed);
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(writePlainLayout(plainFile, layout, width, height, expected));
        panel.events.clear();
        auto engine = makeEngine({plainFile, storedFile});
        engine->panel = &panel;
        loaded = engine->tif_readingContent(engine->inputfiles);
        return engine;
    }
    static jobRef jobAt(int64_t point, int64_t base = 0)
    {
        auto job = std::make_shared<jobObject>();
        job->alignmentPoint = point;
        job->base = base;
        return job;
    }
    recordingPanel panel;
    bool loaded = false;
};

TEST_F(RasterLoadingTest, TwoRgbRastersOfOneSize)
{
    tiffFixture f = solidRaster(10, 10, 3, 2, {0, 0, 0});
    for (size_t i = 0; i < f.data.size(); ++i)
        f.data[i] = uint8_t(i * 7);
    auto engine = load(f, f);
    ASSERT_TRUE(loaded) << engine->error;
    EXPECT_EQ(engine->error, 0);
    EXPECT_EQ(engine->colorSpace, 3);
    EXPECT_EQ(engine->pixelByte, 3);
    EXPECT_EQ(engine->dpi, 300);
    EXPECT_EQ(engine->pageSize->width, 10);
    EXPECT_EQ(engine->pageSize->height, 10);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(engine->offsets[i]->x, 0);
        EXPECT_EQ(engine->offsets[i]->y, 0);
        const QImage &picture = engine->pictures[i];
        ASSERT_EQ(picture.size(), QSize(10, 10));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const uint8_t *p = f.data.data() + (y * 10 + x) * 3;
                ASSERT_EQ(picture.pixel(x, y), qRgb(p[0], p[1], p[2])) << x << "," << y;
            }
    }
    EXPECT_EQ(panel.events, QStringList({
                                QStringLiteral("message:画像の位置を調整中... "),
                                QStringLiteral("message:旧版 old.tif の画像データを取得中... "),
                                QStringLiteral("updateImage:0"),
                                QStringLiteral("message:新版 new.tif の画像データを取得中... "),
                                QStringLiteral("updateImage:1"),
                            }));
}

// One raster wider, the other taller: both are placed by the reference position.
TEST_F(RasterLoadingTest, CommonPageAndPlacement)
{
    struct Case { int64_t point; double x0, y0, x1, y1; };
    for (const Case &c : {Case{0, 0, 1, 1, 0}, Case{8, 0, 2, 2, 0}, Case{1, 0, 0, 0, 0}, Case{5, 0, 1, 2, 0}}) {
        auto engine = load(solidRaster(10, 8, 3, 2, {0, 0, 0}), solidRaster(8, 10, 3, 2, {0, 0, 0}), jobAt(c.point));
        ASSERT_TRUE(loaded) << c.point;
        EXPECT_EQ(engine->pageSize->width, 10);
        EXPECT_EQ(engine->pageSize->height, 10);
        EXPECT_EQ(engine->offsets[0]->x, c.x0) << c.point;
        EXPECT_EQ(engine->offsets[0]->y, c.y0) << c.point;
        EXPECT_EQ(engine->offsets[1]->x, c.x1) << c.point;
        EXPECT_EQ(engine->offsets[1]->y, c.y1) << c.point;
        // The old raster is black on white: the uncovered rows stay white.
        const QImage &old = engine->pictures[0];
        EXPECT_EQ(old.pixel(0, int(c.y0)), qRgb(0, 0, 0)) << c.point;
        const int uncovered = c.y0 == 0 ? 9 : 0;
        EXPECT_EQ(old.pixel(0, uncovered), qRgb(255, 255, 255)) << c.point;
    }
}

// Grey and one-bit rasters are drawn by their own sense of zero.
TEST_F(RasterLoadingTest, GreyAndOneBitDisplayPictures)
{
    struct Case { const char *name; tiffFixture raster; uint8_t first, second; int64_t colorSpace; };
    auto grey = [](uint16_t photometric) {
        tiffFixture f = solidRaster(8, 10, 1, photometric, {0});
        for (size_t i = 0; i < f.data.size(); i += 2)
            f.data[i] = 200;
        return f;
    };
    auto oneBit = [](uint16_t photometric) {
        tiffFixture f;
        f.width = 8;
        f.height = 10;
        f.samples = 1;
        f.bits = 1;
        f.photometric = photometric;
        f.data.assign(10, 0x80); // first pixel of every row set
        return f;
    };
    const Case cases[] = {
        {"grey, zero black", grey(1), 200, 0, 2},
        {"eight-bit, zero white", grey(0), 55, 255, 1},
        {"one-bit, zero white", oneBit(0), 0, 255, 1},
        {"one-bit, zero black", oneBit(1), 255, 0, 2},
    };
    for (const Case &c : cases) {
        tiffFixture page = c.raster;
        page.width = 10;
        page.data.clear();
        auto engine = load(page, c.raster, jobAt(0));
        ASSERT_TRUE(loaded) << c.name;
        EXPECT_EQ(engine->colorSpace, c.colorSpace) << c.name;
        EXPECT_EQ(engine->pixelByte, 4) << c.name;
        const QImage &picture = engine->pictures[1];
        ASSERT_EQ(picture.size(), QSize(10, 10)) << c.name;
        EXPECT_EQ(picture.pixel(0, 3), qRgb(255, 255, 255)) << c.name;   // uncovered column
        EXPECT_EQ(picture.pixel(1, 3), qRgb(c.first, c.first, c.first)) << c.name;
        EXPECT_EQ(picture.pixel(2, 3), qRgb(c.second, c.second, c.second)) << c.name;
        EXPECT_EQ(picture.pixel(9, 3), qRgb(255, 255, 255)) << c.name;
    }
}

TEST_F(RasterLoadingTest, CmykDisplayPicture)
{
    auto engine = load(solidRaster(10, 10, 4, 5, {0, 0, 0, 255}), solidRaster(8, 10, 4, 5, {0, 0, 0, 255}), jobAt(0));
    ASSERT_TRUE(loaded) << engine->error;
    EXPECT_EQ(engine->colorSpace, 4);
    EXPECT_EQ(engine->pixelByte, 4);
    EXPECT_EQ(engine->offsets[1]->x, 1);
    cmykDisplayTransform transform;
    ASSERT_TRUE(transform.open(core()->colorProfilePath(QStringLiteral("Generic CMYK Profile.icc")),
                               core()->colorProfilePath(QStringLiteral("Generic RGB Profile.icc"))));
    const uint8_t noInk[4] = {0, 0, 0, 0}, black[4] = {0, 0, 0, 255};
    uint8_t paper[3], ink[3];
    transform.convertRow(noInk, paper, 1);
    transform.convertRow(black, ink, 1);
    const QImage &picture = engine->pictures[1];
    ASSERT_EQ(picture.size(), QSize(10, 10));
    for (int y : {0, 9}) {
        EXPECT_EQ(picture.pixel(0, y), qRgb(paper[0], paper[1], paper[2]));
        EXPECT_EQ(picture.pixel(1, y), qRgb(ink[0], ink[1], ink[2]));
        EXPECT_EQ(picture.pixel(8, y), qRgb(ink[0], ink[1], ink[2]));
        EXPECT_EQ(picture.pixel(9, y), qRgb(paper[0], paper[1], paper[2]));
    }
}

// The build puts the stand-in profiles into the program's resource folder under the generic names.
TEST_F(RasterLoadingTest, ProfilesInTheResourceFolder)
{
    for (const char *name : {"Generic CMYK Profile.icc", "Generic Gray Profile.icc", "Generic RGB Profile.icc"}) {
        const QString expected = QDir(core()->applicationResourceFolder()).filePath(QString::fromUtf8(name));
        EXPECT_TRUE(QFileInfo(expected).isFile()) << name;
        EXPECT_EQ(QDir::fromNativeSeparators(core()->colorProfilePath(QString::fromUtf8(name))), expected) << name;
    }
}

// The profiles are tested before a page buffer is made: a bad one ends the page with 21.
TEST_F(RasterLoadingTest, MissingOrBadProfile)
{
    ASSERT_TRUE(writeJunkFile(inputPath("junk.icc")));
    const QString rgbProfile = core()->colorProfilePath(QStringLiteral("Generic RGB Profile.icc"));
    for (const QString &profile : {inputPath("missing.icc"), inputPath("junk.icc"), rgbProfile}) {
        const tiffFixture f = solidRaster(4, 4, 4, 5, {0, 0, 0, 0});
        ASSERT_TRUE(f.write(inputPath("old.tif")));
        ASSERT_TRUE(f.write(inputPath("new.tif")));
        auto engine = makeEngine({inputPath("old.tif"), inputPath("new.tif")});
        engine->cmykProfileOverride = profile;
        EXPECT_FALSE(engine->tif_readingContent(engine->inputfiles));
        EXPECT_EQ(engine->error, 21) << profile.toStdString();
    }
}

// Standby makes the display transform ahead; a profile gone before the first
// page is loaded still ends that page with 21.
TEST_F(RasterLoadingTest, ProfileGoneAfterStandby)
{
    const tiffFixture f = solidRaster(4, 4, 4, 5, {0, 0, 0, 0});
    ASSERT_TRUE(f.write(inputPath("old.tif")));
    ASSERT_TRUE(f.write(inputPath("new.tif")));
    const QString profile = inputPath("cmyk.icc");
    ASSERT_TRUE(QFile::copy(core()->colorProfilePath(QStringLiteral("Generic CMYK Profile.icc")), profile));
    auto kept = makeEngine({inputPath("old.tif"), inputPath("new.tif")});
    kept->cmykProfileOverride = profile;
    ASSERT_TRUE(kept->standby(false));
    EXPECT_TRUE(kept->tif_readingContent(kept->inputfiles));
    EXPECT_EQ(kept->error, 0);

    auto gone = makeEngine({inputPath("old.tif"), inputPath("new.tif")});
    gone->cmykProfileOverride = profile;
    ASSERT_TRUE(gone->standby(false));
    ASSERT_TRUE(QFile::remove(profile));
    EXPECT_FALSE(gone->tif_readingContent(gone->inputfiles));
    EXPECT_EQ(gone->error, 21);
}

// The display transform is made once for the program and shared while its
// profile files stay as they are; a changed, gone or unusable file is never
// answered with the transform of what was there before.
TEST_F(RasterLoadingTest, DisplayTransformSharedWhileItsProfilesStay)
{
    const QString rgb = core()->colorProfilePath(QStringLiteral("Generic RGB Profile.icc"));
    const QString cmyk = inputPath("cmyk.icc");
    ASSERT_TRUE(QFile::copy(core()->colorProfilePath(QStringLiteral("Generic CMYK Profile.icc")), cmyk));
    const auto transformOf = [&] {
        const displayTransformFuture transform = sharedDisplayTransform(cmyk, rgb);
        return transform.valid() ? transform.get() : nullptr;
    };
    const auto first = transformOf();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(transformOf(), first);
    // Two engines of the same profiles load with the one transform.
    for (int i = 0; i < 2; ++i) {
        auto engine = makeEngine({inputPath("old.tif"), inputPath("new.tif")});
        engine->cmykProfileOverride = cmyk;
        const tiffFixture f = solidRaster(4, 4, 4, 5, {0, 0, 0, 0});
        ASSERT_TRUE(f.write(inputPath("old.tif")));
        ASSERT_TRUE(f.write(inputPath("new.tif")));
        EXPECT_TRUE(engine->tif_readingContent(engine->inputfiles)) << engine->error;
    }
    EXPECT_EQ(transformOf(), first);

    // The same bytes written again at another time make a transform of their own.
    QFile touched(cmyk);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QFileInfo(cmyk).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
    touched.close();
    const auto second = transformOf();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // Unusable: refused each time, and a good file put there is used at once.
    QFile::remove(cmyk);
    EXPECT_FALSE(sharedDisplayTransform(cmyk, rgb).valid());
    ASSERT_TRUE(writeJunkFile(cmyk));
    EXPECT_EQ(transformOf(), nullptr);
    EXPECT_EQ(transformOf(), nullptr);
    QFile::remove(cmyk);
    ASSERT_TRUE(QFile::copy(core()->colorProfilePath(QStringLiteral("Generic CMYK Profile.icc")), cmyk));
    EXPECT_NE(transformOf(), nullptr);
}

TEST_F(RasterLoadingTest, RefusedPairs)
{
    tiffFixture sixteen = solidRaster(4, 4, 3, 2, {});
    sixteen.bits = 16;
    sixteen.data.clear();
    tiffFixture palette = solidRaster(4, 4, 1, 3, {0});
    tiffFixture huge;
    huge.headerOnly = true;
    huge.width = 30000;
    huge.height = 30001;
    huge.samples = 1;
    huge.photometric = 1;
    tiffFixture wide = solidRaster(30001, 1, 1, 1, {0});
    struct Case { const char *name; tiffFixture oldRaster, newRaster; int64_t code; };
    const Case cases[] = {
        {"CMYK against RGB", solidRaster(4, 4, 4, 5, {0, 0, 0, 0}), solidRaster(4, 4, 3, 2, {0, 0, 0}), 24},
        {"grey against one-bit", solidRaster(4, 4, 1, 1, {0}), solidRaster(4, 4, 1, 0, {0}), 24},
        {"RGB against 16-bit: the raster test comes first", solidRaster(4, 4, 3, 2, {0, 0, 0}), sixteen, 19},
        {"RGB against palette", solidRaster(4, 4, 3, 2, {0, 0, 0}), palette, 19},
        {"30001 pixels wide", solidRaster(1, 1, 1, 1, {0}), wide, 25},
        {"declared 30000 x 30001, never decoded", solidRaster(1, 1, 1, 1, {0}), huge, 25},
        {"oversized and a different colour space", solidRaster(1, 1, 3, 2, {0, 0, 0}), huge, 24},
    };
    for (const Case &c : cases) {
        panel.events.clear();
        auto engine = load(c.oldRaster, c.newRaster);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(engine->error, c.code) << c.name;
        EXPECT_TRUE(engine->pictures[0].isNull() && engine->pictures[1].isNull()) << c.name;
        EXPECT_TRUE(panel.events.isEmpty()) << c.name;
    }
}

// A raster whose header is sound but whose pixels are not there fails when it is decoded.
TEST_F(RasterLoadingTest, MissingPixelData)
{
    for (uint16_t samples : {uint16_t(3), uint16_t(4)}) {
        tiffFixture truncated = solidRaster(40, 40, samples, samples == 4 ? 5 : 2, {});
        truncated.data.clear();
        truncated.headerOnly = true;
        auto engine = load(solidRaster(40, 40, samples, samples == 4 ? 5 : 2, std::vector<uint8_t>(samples, 0)),
                           truncated);
        EXPECT_FALSE(loaded) << samples;
        EXPECT_EQ(engine->error, 19) << samples;
        EXPECT_FALSE(engine->pictures[0].isNull()) << samples;   // the old version was done first
        EXPECT_TRUE(engine->pictures[1].isNull()) << samples;
    }
}

// Pixels that the file cannot hold are found by the header tests of both
// inputs, before any page-size picture is made: nothing is drawn or shown.
TEST_F(RasterLoadingTest, PixelsNotInTheFileAreRefusedBeforeAnyPicture)
{
    tiffFixture cut = solidRaster(300, 200, 3, 2, {});
    cut.data.clear();
    cut.headerOnly = true;
    cut.uncompressedStrip = true;
    struct Case {
        const char *name;
        uint16_t samples, photometric;
        bool pastTheEnd; // otherwise the uncompressed strip of one byte
        bool brokenIsOld;
        uint32_t width = 300, height = 200, tileSide = 0;
        bool oneCodedByte = false;
    };
    const Case cases[] = {
        {"RGB strip past the end of the file, new", 3, 2, true, false},
        {"RGB strip past the end of the file, old", 3, 2, true, true},
        {"CMYK strip past the end of the file", 4, 5, true, false},
        {"grey strip past the end of the file", 1, 1, true, false},
        {"RGB strip shorter than its rows", 3, 2, false, false},
        {"RGB tile past the end of the file", 3, 2, true, false, 300, 200, 304},
        {"30000 x 30000 CMYK in a tile past the end of the file", 4, 5, true, true, 30000, 30000, 30000},
        {"a tile far larger than its page, of one coded byte", 4, 5, true, false, 300, 200, 65536, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.events.clear();
        const QString broken = inputPath(QStringLiteral("broken.tif"));
        ASSERT_TRUE(c.pastTheEnd ? writeTiffOfNoPixels(broken, c.width, c.height, c.samples, c.photometric, c.tileSide,
                                                       c.oneCodedByte)
                                 : cut.write(broken));
        const QString sound = inputPath(QStringLiteral("sound.tif"));
        const std::vector<uint8_t> pixel(c.samples, 0);
        ASSERT_TRUE(solidRaster(300, 200, c.samples, c.photometric, pixel).write(sound));
        auto engine = makeEngine(c.brokenIsOld ? QStringList{broken, sound} : QStringList{sound, broken});
        engine->panel = &panel;
        EXPECT_FALSE(engine->tif_readingContent(engine->inputfiles));
        EXPECT_EQ(engine->error, 19);
        EXPECT_TRUE(engine->pictures[0].isNull() && engine->pictures[1].isNull());
        EXPECT_TRUE(panel.events.isEmpty());
    }
}

TEST_F(RasterLoadingTest, PageOfExactlyTheLimitPasses)
{
    auto engine = load(solidRaster(30000, 1, 1, 1, {0}), solidRaster(1, 1, 1, 1, {0}), jobAt(1));
    EXPECT_TRUE(loaded) << engine->error;
    EXPECT_EQ(engine->pageSize->width, 30000);
}

// The page keeps what the steps set before a failure; a broken first file ends the load at once.
TEST_F(RasterLoadingTest, FieldsAfterFailures)
{
    auto engine = load(solidRaster(4, 4, 4, 5, {0, 0, 0, 0}), solidRaster(4, 4, 3, 2, {0, 0, 0}), jobAt(0, 1));
    EXPECT_EQ(engine->error, 24);
    EXPECT_EQ(engine->colorSpace, 3);
    EXPECT_EQ(engine->dpi, 300);
    EXPECT_EQ(engine->pageSize, nullptr);

    ASSERT_TRUE(writeJunkFile(inputPath("broken.tif")));
    auto broken = makeEngine({inputPath("broken.tif"), inputPath("new.tif")});
    EXPECT_FALSE(broken->tif_readingContent(broken->inputfiles));
    EXPECT_EQ(broken->error, 19);
    EXPECT_EQ(broken->pixelByte, 0);
}

TEST_F(RasterLoadingTest, ResolutionOfTheBaseVersion)
{
    struct Case { const char *name; float oldDpi, newDpi; uint16_t unit; int64_t base, dpi; };
    const Case cases[] = {
        {"base new", 300, 150, 2, 1, 150},
        {"base old", 300, 150, 2, 0, 300},
        {"fraction truncated", 299.9f, 72, 2, 0, 299},
        {"no resolution", 0, 0, 2, 0, 72},
        {"per centimetre", 118.11024f, 118.11024f, 3, 0, 300},
    };
    for (const Case &c : cases) {
        tiffFixture a = solidRaster(2, 2, 3, 2, {0, 0, 0});
        tiffFixture b = a;
        a.xResolution = c.oldDpi;
        b.xResolution = c.newDpi;
        a.resolutionUnit = b.resolutionUnit = c.unit;
        auto engine = load(a, b, jobAt(0, c.base));
        EXPECT_TRUE(loaded) << c.name;
        EXPECT_EQ(engine->dpi, c.dpi) << c.name;
    }
}

// Tiles, planes and RGB's alpha are read as the plain file of the same page:
// its colour space, its display picture and, for CMYK, its page buffer; a
// picture made in blocks on several threads enters strips and rows of tiles
// in their middle.
TEST_F(RasterLoadingTest, StoredLayoutsLoadAsTheirPlainFiles)
{
    const int64_t width = 37, height = 150;
    uint32_t seed = 1;
    for (const storedLayout &layout : storedLayoutCases()) {
        SCOPED_TRACE(layout.name);
        auto engine = loadStored(layout, width, height, seed++);
        ASSERT_TRUE(loaded) << engine->error;
        const int64_t colorSpace = layout.colour == tiffWriteLayout::cmyk  ? 4
                                   : layout.colour == tiffWriteLayout::rgb ? 3
                                   : layout.zeroIsWhite                    ? 1
                                                                           : 2;
        EXPECT_EQ(engine->colorSpace, colorSpace);
        ASSERT_EQ(engine->pictures[1].size(), QSize(int(width), int(height)));
        EXPECT_EQ(engine->pictures[1], engine->pictures[0]);
        if (colorSpace == 4) {
            std::vector<uint8_t> pages[2];
            for (int i = 0; i < 2; ++i) {
                pageRaster raster;
                ASSERT_EQ(raster.open(engine->inputfiles[i]), 0);
                ASSERT_EQ(raster.layCmyk(pages[i], width + 3, height, 2, 0), 0);
            }
            EXPECT_EQ(pages[1], pages[0]);
        }
    }
}

// 16-bit samples, two samples or five and more, and four that are neither CMYK
// nor RGB and an alpha are refused with 19 however they are stored, beside a
// sound plain file of the same colours.
TEST_F(RasterLoadingTest, RefusedStoredLayouts)
{
    const int64_t width = 20, height = 18;
    uint32_t seed = 1;
    for (const storedLayout &layout : refusedLayoutCases()) {
        SCOPED_TRACE(layout.name);
        auto engine = loadStored(layout, width, height, seed++);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(engine->error, 19);
        EXPECT_TRUE(engine->pictures[1].isNull());
    }
}

// Without a run monitor the load runs the same.
TEST_F(RasterLoadingTest, NoPanelLinked)
{
    const tiffFixture f = solidRaster(3, 3, 3, 2, {1, 2, 3});
    ASSERT_TRUE(f.write(inputPath("a.tif")));
    ASSERT_TRUE(f.write(inputPath("b.tif")));
    auto engine = makeEngine({inputPath("a.tif"), inputPath("b.tif")});
    EXPECT_TRUE(engine->tif_readingContent(engine->inputfiles));
    EXPECT_EQ(engine->pictures[1].pixel(2, 2), qRgb(1, 2, 3));
}

} // namespace
