/*
 * Checks that a new binaryImage starts zeroed and empty, that its rectangle is shared with whoever
 * copies the pointer, and that save() writes the bytes unchanged but refuses a path that already
 * exists.
 */
#include "shared/binaryImage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // The marker keeps an unreadable file from passing for the empty one that a case below
    // expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(BinaryImageTest, NewRecordAndSharedRectangle)
{
    binaryImage band;
    ASSERT_TRUE(band.position);
    EXPECT_EQ(band.position->width + band.position->height + band.position->x + band.position->y, 0.0);
    EXPECT_EQ(band.position->left + band.position->right + band.position->top + band.position->bottom, 0);
    EXPECT_TRUE(band.data.isEmpty());
    EXPECT_TRUE(band.file.isEmpty());

    rectRef heldBySender = band.position;
    band.position->y = 120;
    band.position->height = 64;
    EXPECT_EQ(heldBySender->y, 120.0);
    EXPECT_EQ(heldBySender->height, 64.0);
}

TEST(BinaryImageTest, SaveWritesBytesOnceAndNeverReplaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { const char *name; QByteArray bytes; };
    // The explicit length 7 is needed because the bytes start with a zero, where a plain C string
    // would end.
    const Case cases[] = {
        {"raw.bin", QByteArray("\x00\xff\xfe\x80\n\r\x00", 7)},
        {"empty.bin", QByteArray()},
    };
    for (const Case &c : cases) {
        binaryImage band;
        band.data = c.bytes;
        const QString path = dir.filePath(c.name);
        EXPECT_TRUE(band.save(path)) << c.name;
        EXPECT_EQ(band.file, path);
        EXPECT_EQ(readAll(path), c.bytes) << c.name;

        binaryImage second;
        second.data = "other";
        EXPECT_FALSE(second.save(path)) << c.name;
        EXPECT_EQ(second.error, binaryImage::errorCreate);
        // A refused save still records the path it tried, so file being set does not mean that
        // anything was written.
        EXPECT_EQ(second.file, path);
        EXPECT_EQ(readAll(path), c.bytes) << c.name;
    }

    binaryImage band;
    EXPECT_FALSE(band.save(dir.filePath("no/such/folder/x.bin")));
    EXPECT_EQ(band.error, binaryImage::errorCreate);
}

} // namespace
