#include "shared/fileTypeSets.h"

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class FileTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        openFileTypesBuild();
        exportFileTypesBuild();
    }
};

TEST_F(FileTypeTest, RegistrationOrderAndMembers)
{
    QStringList names;
    for (const fileTypeRef &type : registeredFileTypes())
        names << type->name;
    EXPECT_EQ(names, QStringList({"special/folder", "application/pdf", "image/tiff", "pdf/tif",
                                  QStringLiteral("JPEG 形式 - 表示ページのみ"),
                                  QStringLiteral("TIFF 形式 - 表示ページのみ"), QStringLiteral("PDF 形式")}));
    ASSERT_EQ(openFileTypes().size(), 4u);
    ASSERT_EQ(exportFileTypes().size(), 3u);
    EXPECT_EQ(openFileTypes()[1], openTypePdf());
    EXPECT_EQ(exportFileTypes()[2], exportTypePdf());
    EXPECT_EQ(openTypePdf()->macType, "PDF ");
    EXPECT_EQ(exportTypePdf()->macType, "PDF");
    EXPECT_EQ(openTypeTiff()->extensions, ".jfx;.tif;.tiff");
    EXPECT_TRUE(openTypeFolder()->imported);
    EXPECT_FALSE(exportTypeJpeg()->imported);
    EXPECT_TRUE(openTypeFolder()->mimeType.isEmpty());

    // Building again makes no second set of members.
    openFileTypesBuild();
    exportFileTypesBuild();
    EXPECT_EQ(registeredFileTypes().size(), 7u);
}

TEST_F(FileTypeTest, TypeOfAFileIsTheFirstRegisteredMatch)
{
    struct Case { const char *path, *type; };
    const Case cases[] = {
        {"/in/a.pdf", "application/pdf"},
        {"/in/a.PDF", "application/pdf"},
        {"/in/新版 b.Pdf", "application/pdf"},
        {"/in/a.tif", "image/tiff"},
        {"/in/a.TIFF", "image/tiff"},
        {"/in/a.jfx", "image/tiff"},
        {"/in/a.jpg", "JPEG 形式 - 表示ページのみ"},
        {"/in/a.png", ""},
        {"/in/pdf", ""},
        {"/in/a.pdf.txt", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileTypeNameOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.type)) << c.path;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdf"));
    EXPECT_EQ(fileTypeNameOf(dir.filePath("folder.pdf")), "special/folder");
}

TEST_F(FileTypeTest, JoinsAndDialogFilters)
{
    EXPECT_EQ(joinFileTypes(exportTypePdf(), exportTypeTiff()),
              QStringLiteral("PDF 形式;TIFF 形式 - 表示ページのみ"));
    EXPECT_EQ(joinFileTypes(exportTypeTiff(), exportTypePdf()),
              QStringLiteral("TIFF 形式 - 表示ページのみ;PDF 形式"));
    const QString all = joinFileTypes(joinFileTypes(exportTypeJpeg(), exportTypeTiff()), exportTypePdf());
    EXPECT_EQ(all, QStringLiteral("JPEG 形式 - 表示ページのみ;TIFF 形式 - 表示ページのみ;PDF 形式"));
    EXPECT_EQ(fileDialogFilter(all), QStringLiteral("JPEG 形式 - 表示ページのみ (*.jpg *.JPG);;"
                                                    "TIFF 形式 - 表示ページのみ (*.tif *.TIF);;"
                                                    "PDF 形式 (*.pdf *.PDF)"));
    // The browse filter offers no ".jfx".
    EXPECT_EQ(fileDialogFilter(openTypePdfTif()->toString()),
              "pdf/tif (*.pdf *.PDF *.tif *.TIF *.tiff *.TIFF)");
    EXPECT_EQ(fileDialogFilter("unknown"), "");
}

TEST_F(FileTypeTest, DropsAcceptOnlyTheNamedTypes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("watch"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath("watch")), QUrl::fromLocalFile("/x/a.PDF"),
                  QUrl::fromLocalFile("/x/b.jfx"), QUrl::fromLocalFile("/x/c.jpg"), QUrl("https://h/a.pdf")});
    const QString inputs = joinFileTypes(openTypePdf()->toString(), openTypeTiff());
    EXPECT_EQ(acceptedDropPaths(data, inputs), QStringList({"/x/a.PDF", "/x/b.jfx"}));
    EXPECT_EQ(acceptedDropPaths(data, openTypeFolder()->toString()), QStringList({dir.filePath("watch")}));
}

TEST(FileTypeUnbuiltTest, GettersAreNullBeforeTheBuilders)
{
    if (!registeredFileTypes().empty())
        GTEST_SKIP() << "the types were built by an earlier test of this process";
    EXPECT_FALSE(openTypePdf());
    EXPECT_FALSE(exportTypePdf());
    EXPECT_EQ(fileTypeNameOf("/a.pdf"), "");
}

} // namespace
