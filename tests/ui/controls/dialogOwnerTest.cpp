/*
 * Checks the global that names the window a dialog belongs to. A dialogOwnerScope sets it, and
 * bringDialogOwnerToFront succeeds only while that window is open. The global must be empty again
 * once the scope ends, the window closes or the window is destroyed.
 */
#include "ui/controls/dialogOwnerWindow.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(dialogOwnerWindowTest, OnlyAnOpenOwnerIsBroughtToTheFront)
{
    auto owner = std::make_unique<QWidget>();
    QWidget other;
    other.show();
    EXPECT_FALSE(bringDialogOwnerToFront());

    {
        dialogOwnerScope scope(owner.get());
        // Not shown yet: not one of the open windows.
        EXPECT_FALSE(bringDialogOwnerToFront());
        owner->show();
        // Another window is activated first, so the call has something to change.
        other.activateWindow();
        EXPECT_TRUE(bringDialogOwnerToFront());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), owner.get());
    }
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_FALSE(bringDialogOwnerToFront());
}

TEST(dialogOwnerWindowTest, TheGlobalEmptiesWhenItsWindowClosesOrGoes)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    {
        dialogOwnerScope scope(owner.get());
        owner->close();
        EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    }
    owner->show();
    dialogOwnerScope scope(owner.get());
    // The window goes while the scope still lives.
    owner.reset();
    EXPECT_EQ(dialogOwnerWindow.data(), nullptr);
    EXPECT_FALSE(bringDialogOwnerToFront());
}
