/*
 * Writes small CMYK pages with cmykTiffWriter into a temporary folder and reads them back with
 * readTiff to compare tags and pixels. A page is made in one call by write or writeBlank, or in
 * steps: begin, then writeRows or writeBlankRows, then finish, with rows that add up to the height
 * given to begin. The tests also pin when the target file appears, which error code a failure
 * leaves, and that no ".part" file remains after success, failure or abandonment.
 */
#include "platform/tiff/cmykTiffWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/tiffContents.h"

#include <vector>

namespace {

// Adding i / 4, the pixel's number, makes neighbouring pixels differ by more than a fixed step:
// pixel 0 is 0, 7, 14, 21 and pixel 1 is 29, 36, 43, 50. At 300 pixels a row, row 1 starts with
// 8700 % 256 = 252, not 0, so a shifted or repeated row shows up.
std::vector<uint8_t> gradient(int width, int height)
{
    std::vector<uint8_t> v(size_t(width) * height * 4);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(i * 7 + i / 4);
    return v;
}

TEST(cmykTiffWriter, writesSeparatedCmykThatReadsBackExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.tif");
    const std::vector<uint8_t> pixels = gradient(300, 257);
    cmykTiffWriter writer;
    ASSERT_TRUE(writer.write(path, pixels.data(), 300, 257, 300 * 4, 150));
    tiffContents t;
    ASSERT_TRUE(readTiff(path, t));
    EXPECT_EQ(t.width, 300u);
    EXPECT_EQ(t.height, 257u);
    EXPECT_EQ(t.bits, 8);
    EXPECT_EQ(t.samples, 4);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(t.inkSet, INKSET_CMYK);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    EXPECT_EQ(t.compression, COMPRESSION_NONE);
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(t.xResolution, 150);
    EXPECT_FLOAT_EQ(t.yResolution, 150);
    EXPECT_LT(t.rowsPerStrip, 257u) << "one strip would make every band read the whole page";
    EXPECT_EQ(t.pixels, pixels);
    EXPECT_FALSE(QFile::exists(path + ".part"));
}

TEST(cmykTiffWriter, rowsWithAStrideAndBlankRowsMakeOnePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.tif");
    // Two rows of 3 pixels, each row padded to 16 bytes.
    const uint8_t rows[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE, 0xEE, 0xEE,
                              13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0xEE, 0xEE, 0xEE, 0xEE};
    cmykTiffWriter writer;
    ASSERT_TRUE(writer.begin(path, 3, 3, 72));
    // A row uses 3 * 4 = 12 of its 16 bytes; a writer that ignored the stride would put 0xEE into
    // the page.
    ASSERT_TRUE(writer.writeRows(rows, 2, 16));
    EXPECT_FALSE(QFile::exists(path)) << "the target appears only when the file is complete";
    // The third row completes the height of 3. Blank means zero bytes, no ink in CMYK.
    ASSERT_TRUE(writer.writeBlankRows(1));
    ASSERT_TRUE(writer.finish());
    tiffContents t;
    ASSERT_TRUE(readTiff(path, t));
    const std::vector<uint8_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};
    EXPECT_EQ(t.pixels, expected);
}

TEST(cmykTiffWriter, replacesAnOlderFileOnlyWhenTheNewOneIsComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.tif");
    cmykTiffWriter first;
    ASSERT_TRUE(first.writeBlank(path, 4, 4, 300));
    {
        // The scope ends after 3 of 8 rows without finish, so the destructor has to drop the
        // partial file.
        cmykTiffWriter unfinished;
        ASSERT_TRUE(unfinished.begin(path, 8, 8, 300));
        ASSERT_TRUE(unfinished.writeBlankRows(3));
    }
    tiffContents t;
    ASSERT_TRUE(readTiff(path, t));
    EXPECT_EQ(t.width, 4u) << "an abandoned file must not replace the last complete one";
    EXPECT_FALSE(QFile::exists(path + ".part"));

    cmykTiffWriter second;
    ASSERT_TRUE(second.writeBlank(path, 8, 2, 300));
    ASSERT_TRUE(readTiff(path, t));
    EXPECT_EQ(t.width, 8u);
    // Both the old 4 x 4 page and the new 8 x 2 page are 64 zero bytes, so it is the width above
    // that tells them apart.
    EXPECT_EQ(t.pixels, std::vector<uint8_t>(8 * 2 * 4, 0));
}

TEST(cmykTiffWriter, failuresAreCodes)
{
    QTemporaryDir dir;
    struct failureCase {
        const char* name;
        QString path;
        int width, height, rowsWritten;
        cmykTiffWriter::code expected;
    };
    const failureCase cases[] = {
        {"zero width", dir.filePath("a.tif"), 0, 5, 0, cmykTiffWriter::badSize},
        {"negative height", dir.filePath("a.tif"), 5, -1, 0, cmykTiffWriter::badSize},
        {"missing folder", dir.filePath("none/a.tif"), 5, 5, 5, cmykTiffWriter::cannotCreate},
        {"too few rows", dir.filePath("b.tif"), 5, 5, 4, cmykTiffWriter::badSize},
        {"too many rows", dir.filePath("c.tif"), 5, 5, 6, cmykTiffWriter::badSize},
    };
    for (const failureCase& c : cases) {
        SCOPED_TRACE(c.name);
        cmykTiffWriter writer;
        // The chain stops at the first failing call, so error still holds that call's code.
        bool ok = writer.begin(c.path, c.width, c.height, 72) && writer.writeBlankRows(c.rowsWritten)
            && writer.finish();
        EXPECT_FALSE(ok);
        EXPECT_EQ(writer.error, c.expected);
        // The writer is still alive here: its files must be gone at the failure, not only after
        // destruction.
        EXPECT_FALSE(QFile::exists(c.path));
        EXPECT_FALSE(QFile::exists(c.path + ".part"));
    }
    // The target is a folder: the complete file cannot be renamed over it.
    QDir(dir.path()).mkdir("folder.tif");
    cmykTiffWriter writer;
    EXPECT_FALSE(writer.writeBlank(dir.filePath("folder.tif"), 2, 2, 72));
    EXPECT_EQ(writer.error, cmykTiffWriter::renameFailed);
    EXPECT_FALSE(QFile::exists(dir.filePath("folder.tif.part")));
}

} // namespace
