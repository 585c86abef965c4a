/*
 * Checks that startPdfLibrary writes a one-page PDF where none exists, leaves a file that is
 * already there unchanged, even a damaged one, and succeeds in these cases as well as when the
 * file cannot be written.
 */
#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfFixture.h"
#include "platform/pdf/pdfLibrary.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, just like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(pdfLibrary, writesTheStartupFileOnceAndOnlyReadsItLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("brenkline_init.pdf");
    ASSERT_TRUE(startPdfLibrary(path));
    pdfDocument doc;
    ASSERT_TRUE(doc.open(path)) << doc.errorText.toStdString();
    EXPECT_EQ(doc.pageCount(), 1);
    pdfPageBox box;
    ASSERT_TRUE(doc.pageBox(0, box));
    EXPECT_DOUBLE_EQ(box.width, 595);
    EXPECT_DOUBLE_EQ(box.height, 842);
    doc.close();
    // No partly written file may stay behind beside the finished one.
    EXPECT_FALSE(QFile::exists(path + ".part"));

    const QByteArray written = contents(path);
    ASSERT_TRUE(startPdfLibrary(path));
    EXPECT_EQ(contents(path), written);
}

TEST(pdfLibrary, aDamagedStartupFileDoesNotStopTheStart)
{
    QTemporaryDir dir;
    struct damagedCase {
        const char* name;
        std::string bytes;
    };
    const damagedCase cases[] = {
        {"not a PDF", "nothing to see"},
        {"broken PDF", "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 9 0 R >>\ntrailer << /Root 1 0 R >>\n"},
        {"empty", ""},
    };
    for (const damagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path; writeFile truncates, so nothing of the previous case remains.
        const QString path = dir.filePath("brenkline_init.pdf");
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_TRUE(startPdfLibrary(path));
        EXPECT_EQ(contents(path), QByteArray::fromStdString(c.bytes)) << "the file is only read";
    }
    // The folder does not exist, so no startup file can be written, yet the start must succeed.
    EXPECT_TRUE(startPdfLibrary(dir.filePath("no folder/brenkline_init.pdf")));
}

} // namespace
