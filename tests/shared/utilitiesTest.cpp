#include "shared/fileItems.h"
#include "shared/macAddressKey.h"
#include "shared/setWindowIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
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

    EXPECT_TRUE(deleteFolderItems(dir.path()));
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
    EXPECT_FALSE(deleteFolderItems(at("linkToFolder/")));
    EXPECT_FALSE(deleteFolderItems(at("plain")));
    EXPECT_FALSE(deleteFolderItems(at("missing")));
    EXPECT_FALSE(deleteFolderItems(""));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("precious")));
    EXPECT_TRUE(QFileInfo::exists(at("plain")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("empty"));
    EXPECT_TRUE(deleteFolderItems(at("empty")));
    EXPECT_TRUE(QFileInfo(at("empty")).isDir());
}

TEST(MacAddressKeyTest, ChoosesAndFormatsDeterministically)
{
    using nic = networkInterfaceInfo;
    struct Case { const char *what; std::vector<nic> interfaces; QByteArray id; QString key; bool fromId; };
    const Case cases[] = {
        {"colons removed", {{"eth0", "02:FC:00:00:00:01", true, false}}, "id", "02FC00000001", false},
        {"dots removed, case kept", {{"eth0", "02fc.0000.0a01", true, false}}, "id", "02fc00000a01", false},
        {"hyphens kept", {{"eth0", "02-FC-00-00-00-01", true, false}}, "id", "02-FC-00-00-00-01", false},
        {"first by name",
         {{"wlan0", "aa:aa:aa:aa:aa:aa", true, false}, {"eth1", "bb:bb:bb:bb:bb:bb", true, false},
          {"docker0", "cc:cc:cc:cc:cc:cc", true, false}},
         "id", "cccccccccccc", false},
        {"down, loopback, zero and empty skipped",
         {{"a", "11:11:11:11:11:11", false, false}, {"b", "22:22:22:22:22:22", true, true},
          {"c", "00:00:00:00:00:00", true, false}, {"d", "", true, false}, {"e", "33:33:33:33:33:33", true, false}},
         "id", "333333333333", false},
        {"machine id fallback", {{"lo", "00:00:00:00:00:00", true, true}}, "3d1219c7c4c5404a", "machine-3d1219c7c4c5404a", true},
        {"no network at all", {}, "ab/c d", "machine-abcd", true},
        {"never empty", {}, "", "machine", true},
        {"odd characters dropped", {{"x", "ab:cd/ef", true, false}}, "id", "abcdef", false},
    };
    const QRegularExpression allowed("^[0-9A-Za-z-]+$");
    for (const Case &c : cases) {
        bool fromId = !c.fromId;
        const QString key = macAddressKeyFrom(c.interfaces, c.id, &fromId);
        EXPECT_EQ(key, c.key) << c.what;
        EXPECT_EQ(fromId, c.fromId) << c.what << ": the start does not say the key came from the machine id";
        EXPECT_TRUE(allowed.match(key).hasMatch()) << c.what;
    }
}

TEST(MacAddressKeyTest, MachineKeyIsStableAndUsable)
{
    const QString key = macAddressKey();
    EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z-]+$").match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(macAddressKey(), key);
}

TEST(SetWindowIconTest, WindowAndOwnerGetTheIcon)
{
    int argc = 0;
    QApplication app(argc, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iconFile = dir.filePath("icon_server_win64.ico");
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(iconFile, "ICO"));

    QWidget owner;
    QWidget window(&owner, Qt::Window);
    setWindowIcon(&window, iconFile);
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(owner.windowIcon().isNull());

    QWidget lone;
    setWindowIcon(&lone, dir.filePath("missing.ico"));
    EXPECT_TRUE(lone.windowIcon().isNull());
    lone.show();
    EXPECT_TRUE(lone.isVisible());
    setWindowIcon(nullptr, iconFile);
}

} // namespace
