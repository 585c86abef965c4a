#include "engine/temporaryResults.h"
#include "engineTestSupport.h"
#include "platform/raster/rgbTiffStrips.h"
#include "platform/raster/tiffPictureFile.h"
#include "platform/tiffContents.h"
#include "workerEngine.h"

#include <QDir>
#include <QFile>

namespace {

QImage solidPicture(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB888);
    picture.fill(colour);
    return picture;
}

class temporaryResultsTest : public engineTest {};

TEST_F(temporaryResultsTest, namesCarryKindPageAndVersionInPlainDecimal)
{
    EXPECT_EQ(temporaryResultName("K", 0, 0, 0), "K_orign_0_0.tif");
    EXPECT_EQ(temporaryResultName("K", 0, 1, 1), "K_diff_0_1.tif");
    EXPECT_EQ(temporaryResultName("K", 10, 1, 1), "K_diff_10_1.tif");
}

TEST_F(temporaryResultsTest, fourFilesWrittenAndReadBack)
{
    const QString folder = temporaryFolder();
    const std::vector<QImage> unmarked{solidPicture(7, 5, qRgb(1, 2, 3)), solidPicture(7, 5, qRgb(4, 5, 6))};
    const std::vector<QImage> marked{solidPicture(7, 5, qRgb(7, 8, 9)), solidPicture(7, 5, qRgb(10, 11, 12))};
    // A stale file of the same name is replaced.
    QFile stale(QDir(folder).filePath("K_diff_3_0.tif"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    ASSERT_TRUE(writeTemporaryResults(folder, "K", 3, 150, unmarked, marked));
    const QStringList names{"K_diff_3_0.tif", "K_diff_3_1.tif", "K_orign_3_0.tif", "K_orign_3_1.tif"};
    EXPECT_EQ(temporaryItems(), names);
    for (int64_t kind = 0; kind < 2; ++kind) {
        for (int64_t version = 0; version < 2; ++version) {
            const QImage expected = (kind == 0 ? unmarked : marked)[size_t(version)];
            EXPECT_EQ(readTemporaryResult(folder, "K", 3, kind, version), expected) << kind << version;
            tiffContents t;
            ASSERT_TRUE(readTiff(QDir(folder).filePath(temporaryResultName("K", 3, kind, version)), t));
            EXPECT_EQ(t.width, 7u);
            EXPECT_EQ(t.height, 5u);
            EXPECT_EQ(t.compression, 5);
            EXPECT_EQ(t.photometric, 2);
            EXPECT_EQ(t.xResolution, 150.f);
            EXPECT_EQ(t.yResolution, 150.f);
        }
    }
}

// The display pictures may be coded while the page is compared: the files are
// the same bytes; a coding that does not fit the pictures (another size, a
// failed or stopped one) is not used, they are coded again.
TEST_F(temporaryResultsTest, displayPicturesCodedEarlierGiveTheSameFiles)
{
    const QString folder = temporaryFolder();
    QImage gradient(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    const std::vector<QImage> unmarked{gradient, gradient.mirrored()};
    const std::vector<QImage> marked{solidPicture(300, 200, qRgb(7, 8, 9)), gradient.rgbSwapped()};
    const auto bytesOf = [&](int64_t kind, int64_t version) {
        QFile file(QDir(folder).filePath(temporaryResultName("K", 0, kind, version)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(writeTemporaryResults(folder, "K", 0, 300, unmarked, marked));
    std::vector<QByteArray> expected;
    for (int64_t kind = 0; kind < 2; ++kind)
        for (int64_t version = 0; version < 2; ++version)
            expected.push_back(bytesOf(kind, version));

    const std::vector<const QImage *> shown{&unmarked[0], &unmarked[1]};
    std::vector<codedResultPicture> early;
    ASSERT_TRUE(codeResultPictures(shown, early));
    std::vector<codedResultPicture> other;
    const QImage small = gradient.copy(0, 0, 100, 100);
    ASSERT_TRUE(codeResultPictures({&small, &small}, other));
    std::atomic<bool> stop{true};
    std::vector<codedResultPicture> stopped;
    EXPECT_FALSE(codeResultPictures(shown, stopped, &stop));
    for (std::vector<codedResultPicture> *given : {&early, &other, &stopped}) {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        std::vector<codedResultPicture> handed = *given;
        if (given == &stopped)
            handed.clear();   // what the engine hands over from a stopped coding
        ASSERT_TRUE(writeTemporaryResults(folder, "K", 0, 300, unmarked, marked, handed));
        size_t i = 0;
        for (int64_t kind = 0; kind < 2; ++kind)
            for (int64_t version = 0; version < 2; ++version, ++i)
                EXPECT_EQ(bytesOf(kind, version), expected[i]) << kind << version;
    }
}

// Equal strips are coded once and shared: every picture's strips are still
// the bytes of coding each strip alone. Paper in one picture and across
// pictures, pictures equal but for one strip, a short last strip equal to the
// top of a full one, a padded width, a second width with the same bytes and
// a copy that shares a picture's pixels.
TEST_F(temporaryResultsTest, equalStripsGiveTheBytesOfEachStripCodedAlone)
{
    const int width = 301; // rows padded in the picture
    const int64_t rows = resultRowsPerStrip(width);
    QImage page = solidPicture(width, int(rows * 9 + 3), qRgb(255, 255, 255));
    for (int y = int(rows * 2); y < int(rows * 4); ++y)
        for (int x = 0; x < width; ++x)
            page.setPixel(x, y, qRgb(x % 256, y % 256, 40));
    QImage changed = page;
    changed.setPixel(5, int(rows * 3) + 1, qRgb(1, 2, 3));
    QImage shortTop = page.copy(0, 0, width, int(rows * 2 + 3));
    QImage narrow = solidPicture(width * 3, 10, qRgb(255, 255, 255));
    const QImage none;
    const QImage sharing = page;
    const std::vector<const QImage *> pictures{&page, &changed, &page, &none, &shortTop, &narrow, &sharing};
    std::vector<codedResultPicture> coded;
    ASSERT_TRUE(codeResultPictures(pictures, coded));
    ASSERT_EQ(coded.size(), pictures.size());
    EXPECT_TRUE(coded[3].strips.empty());
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]->isNull())
            continue;
        ASSERT_EQ(coded[i].strips.size(), size_t((pictures[i]->height() + coded[i].rowsPerStrip - 1) / coded[i].rowsPerStrip));
        for (int64_t strip = 0; strip < int64_t(coded[i].strips.size()); ++strip) {
            std::vector<QByteArray> alone;
            ASSERT_TRUE(encodeRgbTiffStrips(*pictures[i], coded[i].rowsPerStrip, strip, strip + 1, alone));
            ASSERT_EQ(alone.size(), 1u);
            EXPECT_EQ(coded[i].strips[size_t(strip)], alone[0]) << "picture " << i << " strip " << strip;
        }
    }
    EXPECT_NE(coded[0].strips[3], coded[1].strips[3]) << "the changed strip is coded for itself";
}

// A page of many strips is decoded strip by strip on several threads: it
// comes back exactly, and a file cut short gives nothing rather than a part.
TEST_F(temporaryResultsTest, manyStripsReadBackExactlyOrNotAtAll)
{
    const QString folder = temporaryFolder();
    QImage page(301, 3000, QImage::Format_RGB888);
    for (int y = 0; y < page.height(); ++y) {
        uint8_t *row = page.scanLine(y);
        for (int x = 0; x < page.width() * 3; ++x)
            row[x] = uint8_t((x * 7 + y * 13 + (x * y) % 11) & 0xFF);
    }
    const std::vector<QImage> pictures{page, page};
    ASSERT_TRUE(writeTemporaryResults(folder, "K", 0, 300, pictures, pictures));
    EXPECT_EQ(readTemporaryResult(folder, "K", 0, 1, 0), page);

    QFile file(QDir(folder).filePath(temporaryResultName("K", 0, 1, 1)));
    const qint64 size = file.size();
    ASSERT_GT(size, 0);
    ASSERT_TRUE(file.resize(size / 2));
    EXPECT_TRUE(readTemporaryResult(folder, "K", 0, 1, 1).isNull());
}

// Strips of the same coded bytes are decoded once and their rows copied: a
// page of paper strips, strips repeating the same drawing, one changed strip
// among them and a short last strip comes back exactly, read whole on one
// thread and strip by strip on several.
TEST_F(temporaryResultsTest, repeatedStripsReadBackExactly)
{
    const QString folder = temporaryFolder();
    const int width = 203;
    const int64_t rows = resultRowsPerStrip(width);
    QImage page = solidPicture(width, int(rows * 40 + 5), qRgb(255, 255, 255));
    for (int y = 0; y < page.height(); ++y) {
        const int64_t strip = y / rows;
        if (strip % 3 != 1)
            continue;   // paper
        uint8_t *row = page.scanLine(y);
        for (int x = 0; x < width * 3; ++x)
            row[x] = uint8_t((x * 5 + (y % rows) * 17) & 0xFF);   // the same drawing in every such strip
    }
    page.setPixel(7, int(rows * 22 + 3), qRgb(1, 2, 3));
    for (int x = 0; x < width; ++x)
        page.setPixel(x, page.height() - 1, qRgb(x % 256, 0, 0));
    const std::vector<QImage> pictures{page, page};
    ASSERT_TRUE(writeTemporaryResults(folder, "K", 0, 300, pictures, pictures));
    EXPECT_EQ(readTemporaryResult(folder, "K", 0, 0, 1), page);
    EXPECT_EQ(readRgbTiffPicture(QDir(folder).filePath(temporaryResultName("K", 0, 0, 1))), page);
}

TEST_F(temporaryResultsTest, missingOrOutOfRangeGivesNothingAndTheFolderIsMade)
{
    const QString folder = QDir(temporaryFolder()).filePath("gone");
    EXPECT_TRUE(readTemporaryResult(folder, "K", 0, 0, 0).isNull());
    EXPECT_TRUE(QDir(folder).exists());
    const std::vector<QImage> pictures{solidPicture(2, 2, qRgb(0, 0, 0)), solidPicture(2, 2, qRgb(0, 0, 0))};
    ASSERT_TRUE(writeTemporaryResults(folder, "K", 0, 72, pictures, pictures));
    EXPECT_TRUE(readTemporaryResult(folder, "K", 0, 1, 2).isNull());
    EXPECT_TRUE(readTemporaryResult(folder, "K", 0, 2, 0).isNull());
    EXPECT_TRUE(readTemporaryResult(folder, "K", 1, 0, 0).isNull());
}

TEST_F(temporaryResultsTest, aFileThatCannotBeCreatedStopsTheRestInOrder)
{
    const QString folder = temporaryFolder();
    // A folder where the marked old picture belongs: that file cannot be created.
    ASSERT_TRUE(QDir(folder).mkpath("K_diff_0_0.tif/inside"));
    const std::vector<QImage> pictures{solidPicture(3, 3, qRgb(9, 9, 9)), solidPicture(3, 3, qRgb(9, 9, 9))};
    EXPECT_FALSE(writeTemporaryResults(folder, "K", 0, 72, pictures, pictures));
    EXPECT_FALSE(readTemporaryResult(folder, "K", 0, 0, 0).isNull());
    EXPECT_FALSE(readTemporaryResult(folder, "K", 0, 0, 1).isNull());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("K_diff_0_1.tif")));
}

} // namespace
