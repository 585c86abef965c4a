/*
 * Checks the helpers that look up and delete items, using real files in temporary folders.
 * pathToFolderItem turns a path or file URL into a plain path, or into empty text when nothing is
 * there, and pathExists must agree with it. deleteFolderItems clears a folder but keeps the folder
 * itself. Links are treated as items of their own and are not followed.
 */
#include "shared/fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    // A failed ASSERT leaves only this helper, and the calling test goes on. It also needs the
    // function to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class FileItemsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(FileItemsTest, PathToFolderItemNeverResolvesLinks)
{
    writeFile(at("新版 a.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(at("新版 a.pdf"), at("link")));
    ASSERT_TRUE(QFile::link(at("gone"), at("dangling")));
    // A dangling link counts as present because the link itself is there. A trailing slash is
    // dropped from the result.
    struct Case { QString path, item; };
    const Case cases[] = {
        {at("新版 a.pdf"), at("新版 a.pdf")},
        {at("folder"), at("folder")},
        {at("folder/"), at("folder")},
        {at("link"), at("link")},
        {at("dangling"), at("dangling")},
        {QUrl::fromLocalFile(at("新版 a.pdf")).toString(), at("新版 a.pdf")},
        {at("missing"), ""},
        {QUrl::fromLocalFile(at("missing")).toString(), ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pathToFolderItem(c.path), c.item) << c.path.toStdString();
        EXPECT_EQ(pathExists(c.path), !c.item.isEmpty()) << c.path.toStdString();
    }
    ASSERT_TRUE(QFile::remove(at("新版 a.pdf")));
    EXPECT_FALSE(pathExists(at("新版 a.pdf")));
}

TEST_F(FileItemsTest, DeleteFolderItemsKeepsLinkTargetsAndFullSubfolders)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath("target.tif"));
    ASSERT_TRUE(QDir(outside.path()).mkdir("targetFolder"));
    writeFile(outside.filePath("targetFolder/keep"));

    ASSERT_TRUE(QDir(dir.path()).mkpath("full/inner"));
    writeFile(at("full/inner/deep"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("empty"));
    writeFile(at("a.pdf"));
    writeFile(at(".hidden"));
    ASSERT_TRUE(QFile::link(outside.filePath("target.tif"), at("fileLink")));
    ASSERT_TRUE(QFile::link(outside.filePath("targetFolder"), at("folderLink")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));

    // The result is true although full stays behind, so success does not mean that the folder is
    // now empty.
    EXPECT_TRUE(deleteFolderItems(dir.path()));
    // Hidden and System are needed to list a leftover dot file or dangling link, which the
    // comparison would otherwise miss.
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList({"full"}));
    EXPECT_TRUE(QFileInfo::exists(at("full/inner/deep")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("target.tif")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("targetFolder/keep")));
}

TEST_F(FileItemsTest, DeleteFolderItemsRefusesLinksAndNonFolders)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath("precious"));
    ASSERT_TRUE(QFile::link(outside.path(), at("linkToFolder")));
    writeFile(at("plain"));
    EXPECT_FALSE(deleteFolderItems(at("linkToFolder")));
    // With a trailing slash the system resolves the link to its target folder, so this form has to
    // be refused as well.
    EXPECT_FALSE(deleteFolderItems(at("linkToFolder/")));
    EXPECT_FALSE(deleteFolderItems(at("plain")));
    EXPECT_FALSE(deleteFolderItems(at("missing")));
    // QDir takes an empty path as the current directory, so an empty name must be refused before
    // anything is deleted.
    EXPECT_FALSE(deleteFolderItems(""));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("precious")));
    EXPECT_TRUE(QFileInfo::exists(at("plain")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("empty"));
    EXPECT_TRUE(deleteFolderItems(at("empty")));
    EXPECT_TRUE(QFileInfo(at("empty")).isDir());
}

} // namespace
