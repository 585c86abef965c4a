/*
 * Checks that setWindowIcon puts an icon file on a window and its owner, and copes with a missing
 * file and a null window.
 */
#include "ui/controls/setWindowIcon.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(SetWindowIconTest, WindowAndOwnerGetTheIcon)
{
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
    // The fresh temporary folder guarantees that this file does not exist.
    setWindowIcon(&lone, dir.filePath("missing.ico"));
    EXPECT_TRUE(lone.windowIcon().isNull());
    lone.show();
    EXPECT_TRUE(lone.isVisible());
    // Passes merely by returning without a crash.
    setWindowIcon(nullptr, iconFile);
}

} // namespace
