// One TIFF page pair inspected end to end with real worker processes.
#include "engine/bandWorkers.h"
#include "engine/pageComparison.h"
#include "engine/pictureOperations.h"
#include "engine/temporaryResults.h"
#include "engineTestSupport.h"
#include "pagePairFixture.h"
#include "platform/tiff/tiffRasterReader.h"
#include "platform/tiff/cmykTiffWriter.h"
#include "tiffFixture.h"
#include "platform/tiff/storedLayouts.h"
#include "platform/tiffContents.h"
#include "workerEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr uint32_t pageWidth = 60;
constexpr uint32_t pageHeight = 240;
constexpr int borderSize = 5;   // the frame size of markingJob()

struct pairCase {
    const char *name;
    pairSpace space;
    std::vector<QRect> changes;
    int64_t count;
    uint16_t orientation = 0; // the Orientation tag of both files; 0: none
};

// With four bands of this page the rows are 0-66, 59-134, 127-202 and 195-239.
const pairCase pairCases[] = {
    {"change inside one band", pairSpace::rgb, {QRect(20, 100, 3, 3)}, 1},
    {"change inside an overlap", pairSpace::rgb, {QRect(20, 61, 3, 3)}, 1},
    {"change in the last row only", pairSpace::rgb, {QRect(20, 239, 5, 1)}, 1},
    {"no change", pairSpace::rgb, {}, 0},
    {"two places in two bands", pairSpace::rgb, {QRect(10, 30, 3, 3), QRect(40, 180, 3, 3)}, 2},
    {"CMYK", pairSpace::cmyk, {QRect(20, 100, 3, 3)}, 1},
    {"grey", pairSpace::grey, {QRect(20, 100, 3, 3)}, 1},
    {"one bit", pairSpace::oneBit, {QRect(20, 100, 3, 3)}, 1},
    {"8-bit min-is-white", pairSpace::whiteIsZero8, {QRect(20, 61, 3, 3)}, 1},
    // The tag is not applied by any reader of the page: the marks stay on the stored rows.
    {"grey turned by its Orientation tag", pairSpace::grey, {QRect(20, 30, 3, 3)}, 1, 3},
    {"one bit mirrored by its Orientation tag", pairSpace::oneBit, {QRect(20, 30, 3, 3)}, 1, 4},
    {"8-bit min-is-white turned by its Orientation tag", pairSpace::whiteIsZero8, {QRect(10, 200, 3, 3)}, 1, 3},
    {"RGB turned by its Orientation tag", pairSpace::rgb, {QRect(20, 30, 3, 3)}, 1, 3},
};

class pageComparisonTest : public engineTest {
protected:
    std::shared_ptr<workerEngine> inspect(const pairCase &c)
    {
        const QString oldFile = inputPath(QStringLiteral("old.tif"));
        const QString newFile = inputPath(QStringLiteral("new.tif"));
        EXPECT_TRUE(writePagePair(oldFile, newFile, c.space, pageWidth, pageHeight, c.changes, 300, c.orientation));
        auto engine = std::make_shared<workerEngine>(markingJob(), QStringList{oldFile, newFile},
                                                     QStringList{oldFile, newFile});
        EXPECT_TRUE(engine->standby(false));
        return engine;
    }
};

TEST_F(pageComparisonTest, pairsComparedMarkedCountedAndStored)
{
    for (const pairCase &c : pairCases) {
        SCOPED_TRACE(c.name);
        auto engine = inspect(c);
        watchingPanel panel(*engine);
        engine->panel = &panel;
        engine->run(0);
        ASSERT_EQ(engine->error, 0) << engine->errorMessage().toStdString();
        EXPECT_EQ(engine->differentList, std::vector<int64_t>{c.count});
        // The three status lines of the comparison, in order, naming the inputs.
        const QStringList lines{QStringLiteral("old.tif と new.tif の検版準備中..."),
                                QStringLiteral("old.tif と new.tif の差分を検出中..."),
                                QStringLiteral("old.tif と new.tif の検査結果の作成中...")};
        const qsizetype first = panel.messages.indexOf(lines[0]);
        ASSERT_GE(first, 0);
        EXPECT_EQ(panel.messages.mid(first, 3), lines);
        EXPECT_EQ(panel.percents.back(), 100);

        ASSERT_EQ(engine->marked.size(), 2u);
        for (size_t version = 0; version < 2; ++version) {
            const QImage &result = engine->marked[version];
            const QImage &display = engine->pictures[version];
            ASSERT_EQ(result.size(), QSize(pageWidth, pageHeight));
            // Every changed pixel in red and the outline in blue beside its
            // block, at the same places on both versions.
            for (const QRect &r : c.changes) {
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        EXPECT_EQ(result.pixel(x, y), qRgb(255, 0, 0)) << version << ": " << x << "," << y;
                EXPECT_EQ(result.pixel(r.left() - borderSize - 1, r.top()), qRgb(0, 0, 255)) << version;
            }
            // Far from every change the page is washed by the tone layer.
            const QRgb page = display.pixel(55, 5);
            const auto washed = [](int v) { return (v * 77 + 255 * 178 + 127) / 255; };
            EXPECT_EQ(result.pixel(55, 5), qRgb(washed(qRed(page)), washed(qGreen(page)), washed(qBlue(page))));
        }

        // The four files of page 0, each as its picture.
        const QString key = engine->key();
        for (int64_t kind = 0; kind < 2; ++kind) {
            for (int64_t version = 0; version < 2; ++version) {
                const QImage expected = kind == 0 ? engine->pictures[size_t(version)] : engine->marked[size_t(version)];
                EXPECT_EQ(engine->temporaryPictures(0, kind, version), expected.convertToFormat(QImage::Format_RGB888));
                tiffContents t;
                ASSERT_TRUE(readTiff(QDir(temporaryFolder()).filePath(temporaryResultName(key, 0, kind, version)), t));
                EXPECT_EQ(t.compression, 5);
                EXPECT_EQ(t.photometric, 2);
                EXPECT_EQ(t.xResolution, 300.f);
            }
        }
        // One band job file for each band a change lies in: a band whose rows
        // are the same bytes on both sides starts no worker.
        const int bandRows[4][2] = {{0, 66}, {59, 134}, {127, 202}, {195, 239}};
        size_t changedBands = 0;
        for (const auto &rows : bandRows)
            changedBands += std::any_of(c.changes.begin(), c.changes.end(), [&](const QRect &r) {
                return r.top() <= rows[1] && r.bottom() >= rows[0];
            });
        for (size_t j = 0; j < 5; ++j)
            EXPECT_EQ(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(key, j))),
                      j < changedBands)
                << j;
    }
}

// A CMYK pair stored in tiles with its samples in separate planes is
// inspected, through the real workers, as its plain pair in strips: the same
// count, the same display pictures and the same marked pictures.
TEST_F(pageComparisonTest, aPairTiledInPlanesInspectsAsItsPlainPair)
{
    const std::vector<QRect> changes = {QRect(20, 100, 3, 3), QRect(40, 180, 3, 3)};
    const QStringList plain = {inputPath(QStringLiteral("old.tif")), inputPath(QStringLiteral("new.tif"))};
    ASSERT_TRUE(writePagePair(plain[0], plain[1], pairSpace::cmyk, pageWidth, pageHeight, changes));
    const storedLayout layout{"CMYK tiled in separate planes", tiffWriteLayout::cmyk, 8, true, 16, true};
    QStringList stored;
    for (const QString &file : plain) {
        tiffRasterReader reader;
        ASSERT_TRUE(reader.open(file));
        const auto rowBytes = size_t(reader.rowBytes());
        std::vector<uint8_t> pixels(rowBytes * pageHeight);
        for (uint32_t r = 0; r < pageHeight; ++r)
            ASSERT_TRUE(reader.readRow(r, pixels.data() + r * rowBytes));
        stored << inputPath(QFileInfo(file).completeBaseName() + QStringLiteral("_tiled.tif"));
        ASSERT_EQ(writeStoredLayout(stored.back(), layout, pageWidth, pageHeight, pixels, 1), pixels);
    }
    const auto inspected = [](const QStringList &files) {
        auto engine = std::make_shared<workerEngine>(markingJob(), files, files);
        EXPECT_TRUE(engine->standby(false));
        watchingPanel panel(*engine);
        engine->panel = &panel;
        engine->run(0);
        engine->panel = nullptr;
        return engine;
    };
    const auto plainRun = inspected(plain);
    const auto storedRun = inspected(stored);
    ASSERT_EQ(plainRun->error, 0) << plainRun->errorMessage().toStdString();
    ASSERT_EQ(storedRun->error, 0) << storedRun->errorMessage().toStdString();
    EXPECT_EQ(storedRun->differentList, std::vector<int64_t>{2});
    EXPECT_EQ(storedRun->differentList, plainRun->differentList);
    ASSERT_EQ(storedRun->marked.size(), 2u);
    ASSERT_EQ(plainRun->marked.size(), 2u);
    for (size_t version = 0; version < 2; ++version) {
        EXPECT_EQ(storedRun->pictures[version], plainRun->pictures[version]) << version;
        EXPECT_EQ(storedRun->marked[version], plainRun->marked[version]) << version;
    }
}

// An unchanged page of two files of the same bytes is drawn and marked once
// for both versions; the same rows under another file's tags are drawn and
// marked for each. Neither starts a worker.
TEST_F(pageComparisonTest, anUnchangedPageOfTheSameBytesIsDrawnAndMarkedOnce)
{
    struct sameCase {
        const char *name;
        float newDpi;
        bool shared;
    };
    const sameCase cases[] = {{"the same bytes", 300, true}, {"the same rows at another resolution", 200, false}};
    for (const sameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString oldFile = inputPath(QStringLiteral("old.tif"));
        const QString newFile = inputPath(QStringLiteral("new.tif"));
        const QString unused = inputPath(QStringLiteral("unused.tif"));
        ASSERT_TRUE(writePagePair(oldFile, unused, pairSpace::cmyk, pageWidth, pageHeight, {}, 300));
        ASSERT_TRUE(writePagePair(unused, newFile, pairSpace::cmyk, pageWidth, pageHeight, {}, c.newDpi));
        auto engine = std::make_shared<workerEngine>(markingJob(), QStringList{oldFile, newFile},
                                                     QStringList{oldFile, newFile});
        ASSERT_TRUE(engine->standby(false));
        engine->run(0);
        ASSERT_EQ(engine->error, 0) << engine->errorMessage().toStdString();
        EXPECT_EQ(engine->differentList, std::vector<int64_t>{0});
        ASSERT_EQ(engine->marked.size(), 2u);
        EXPECT_EQ(sharesPixels(engine->pictures[0], engine->pictures[1]), c.shared);
        EXPECT_EQ(sharesPixels(engine->marked[0], engine->marked[1]), c.shared);
        EXPECT_EQ(engine->pictures[1], engine->pictures[0]);
        EXPECT_EQ(engine->marked[1], engine->marked[0]);
        for (int64_t kind = 0; kind < 2; ++kind)
            for (int64_t version = 0; version < 2; ++version)
                EXPECT_EQ(engine->temporaryPictures(0, kind, version),
                          (kind == 0 ? engine->pictures[0] : engine->marked[0]).convertToFormat(QImage::Format_RGB888));
        EXPECT_FALSE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 0))));
    }
}

TEST_F(pageComparisonTest, aSmallPageRunsOneWorker)
{
    const QString oldFile = inputPath(QStringLiteral("old.tif"));
    const QString newFile = inputPath(QStringLiteral("new.tif"));
    ASSERT_TRUE(writePagePair(oldFile, newFile, pairSpace::rgb, 30, 100, {QRect(10, 97, 3, 3)}));
    auto engine = std::make_shared<workerEngine>(markingJob(), QStringList{oldFile, newFile},
                                                 QStringList{oldFile, newFile});
    engine->processors = 15;
    ASSERT_TRUE(engine->standby(false));
    engine->run(0);
    ASSERT_EQ(engine->error, 0);
    EXPECT_EQ(engine->differentList, std::vector<int64_t>{1});
    EXPECT_TRUE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 0))));
    EXPECT_FALSE(QFile::exists(QDir(temporaryFolder()).filePath(bandWorkers::bandFileName(engine->key(), 1))));
}

TEST_F(pageComparisonTest, aResultFileThatCannotBeCreatedFailsThePage)
{
    auto engine = inspect(pairCases[0]);
    ASSERT_TRUE(QDir(temporaryFolder()).mkpath(temporaryResultName(engine->key(), 0, 1, 0) + "/inside"));
    engine->run(0);
    EXPECT_EQ(engine->error, 1);
    // The count came before the files and stays.
    EXPECT_EQ(engine->differentList, std::vector<int64_t>{1});
}

} // namespace

// The byte comparison that lets an unchanged page go without workers: files
// of several blocks equal, or differing in their first or last byte only, of
// other sizes, empty or missing.
TEST(rasterFilesEqualTest, equalOnlyWhenEveryByteIs)
{
    QTemporaryDir dir;
    QByteArray bytes(3 * (1 << 20) + 17, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) >> 5);
    const auto write = [&](const char *name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        return file.fileName();
    };
    QByteArray lastByte = bytes, firstByte = bytes;
    lastByte[lastByte.size() - 1] = char(lastByte.back() ^ 1);
    firstByte[0] = char(firstByte[0] ^ 0x80);
    const QString a = write("a", bytes);
    struct row {
        const char *name;
        QString other;
        bool equal;
    } rows[] = {
        {"same bytes", write("b", bytes), true},
        {"the last byte differs", write("c", lastByte), false},
        {"the first byte differs", write("d", firstByte), false},
        {"one byte shorter", write("e", bytes.chopped(1)), false},
        {"empty", write("f", QByteArray()), false},
        {"missing", dir.filePath("none"), false},
    };
    for (const row &r : rows) {
        EXPECT_EQ(rasterFilesEqual(a, r.other), r.equal) << r.name;
        EXPECT_EQ(rasterFilesEqual(r.other, a), r.equal) << r.name;
    }
    EXPECT_FALSE(rasterFilesEqual(dir.filePath("f"), dir.filePath("f"))) << "no page is empty";
}

// The rows two rasters share, strip by strip on several threads: a row
// changed inside a compressed strip, strips of other heights in the two
// files, an uncompressed rendered raster; nothing for other layouts or a
// missing file.
TEST(equalRasterRowsTest, onlyTheChangedRowsDiffer)
{
    QTemporaryDir dir;
    const auto raster = [](uint32_t width, uint32_t rowsPerStrip, int changedRow) {
        tiffFixture t;
        t.width = width;
        t.height = 150;
        t.samples = 4;
        t.photometric = 5;
        t.inkSet = 1;
        t.rowsPerStrip = rowsPerStrip;
        t.data.assign(t.rowBytes() * t.height, 0);
        for (size_t i = 0; i < t.data.size(); ++i)
            t.data[i] = uint8_t((i / 7) % 5 == 0 ? i % 251 : 0);
        if (changedRow >= 0)
            t.data[t.rowBytes() * size_t(changedRow) + 5] ^= 0x40;
        return t;
    };
    const QString a = dir.filePath("a.tif"), b = dir.filePath("b.tif"), c = dir.filePath("c.tif"),
                  d = dir.filePath("d.tif");
    ASSERT_TRUE(raster(40, 3, -1).write(a));
    ASSERT_TRUE(raster(40, 3, 37).write(b));
    ASSERT_TRUE(raster(40, 7, 100).write(c));
    ASSERT_TRUE(raster(41, 3, -1).write(d));
    const auto expectChanged = [](const std::vector<uint8_t> &equal, std::vector<int> changed) {
        ASSERT_EQ(equal.size(), 150u);
        for (int r = 0; r < 150; ++r)
            EXPECT_EQ(equal[size_t(r)], std::count(changed.begin(), changed.end(), r) ? 0 : 1) << r;
    };
    expectChanged(equalRasterRows(a, b), {37});
    expectChanged(equalRasterRows(b, a), {37});
    bool sameFiles = false;
    expectChanged(equalRasterRows(a, a, &sameFiles), {});
    EXPECT_TRUE(sameFiles) << "compressed files of the same bytes are compared whole";
    expectChanged(equalRasterRows(b, c, &sameFiles), {37, 100});
    EXPECT_FALSE(sameFiles);
    EXPECT_TRUE(equalRasterRows(a, d).empty()) << "another width";
    EXPECT_TRUE(equalRasterRows(a, dir.filePath("none.tif")).empty());

    // Rendered rasters: uncompressed, one strip of many rows.
    std::vector<uint8_t> rows(size_t(30) * 4 * 200, 0);
    const QString e = dir.filePath("e.tif"), f = dir.filePath("f.tif");
    for (const QString &path : {e, f}) {
        if (path == f)
            rows[size_t(30) * 4 * 199] = 9;
        cmykTiffWriter writer;
        ASSERT_TRUE(writer.begin(path, 30, 200, 600));
        ASSERT_TRUE(writer.writeRows(rows.data(), 200, 30 * 4));
        ASSERT_TRUE(writer.finish());
    }
    // The compressed pair was read row by row, the rendered one is compared where its rows lie.
    tiffRasterReader compressed, rendered;
    ASSERT_TRUE(compressed.open(a) && rendered.open(e));
    EXPECT_TRUE(compressed.uncompressedRowOffsets().empty());
    const std::vector<uint64_t> offsets = rendered.uncompressedRowOffsets();
    ASSERT_EQ(offsets.size(), 200u);
    EXPECT_EQ(offsets[1] - offsets[0], 30u * 4);
    const std::vector<uint8_t> equal = equalRasterRows(e, f, &sameFiles);
    ASSERT_EQ(equal.size(), 200u);
    EXPECT_EQ(std::count(equal.begin(), equal.end(), 0), 1);
    EXPECT_EQ(equal[199], 0);
    EXPECT_FALSE(sameFiles);

    // Rendered files of equal rows are the same files only when the bytes
    // around their rows are the same too: here another resolution.
    const QString g = dir.filePath("g.tif"), h = dir.filePath("h.tif");
    rows[size_t(30) * 4 * 199] = 0;
    for (const auto &[path, dpi] : {std::pair{g, 600.0}, std::pair{h, 300.0}}) {
        cmykTiffWriter writer;
        ASSERT_TRUE(writer.begin(path, 30, 200, dpi));
        ASSERT_TRUE(writer.writeRows(rows.data(), 200, 30 * 4));
        ASSERT_TRUE(writer.finish());
    }
    const auto allEqual = [](const std::vector<uint8_t> &same) {
        return same.size() == 200u && std::count(same.begin(), same.end(), 1) == 200;
    };
    EXPECT_TRUE(allEqual(equalRasterRows(e, g, &sameFiles)));
    EXPECT_TRUE(sameFiles) << "rendered files of the same bytes";
    EXPECT_TRUE(allEqual(equalRasterRows(e, h, &sameFiles)));
    EXPECT_FALSE(sameFiles) << "equal rows, another resolution";
    EXPECT_FALSE(rasterFilesEqual(e, h));
}
