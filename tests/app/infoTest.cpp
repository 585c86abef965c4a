/*
 * Checks the version window: its texts, fonts, fixed size and flags, and which actions close it.
 * The modal test presses the button from inside the window's own event loop.
 */
#include "app/windowInfo.h"

#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"

#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(windowInfo, showsTheVersionUnderThePictureAndNothingOverIt)
{
    windowInfo window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("BRENKLINE2 について"));
    EXPECT_EQ(window.texInfo()->text(), QStringLiteral("バージョン  2.2.8"));
    EXPECT_TRUE(window.texVersion()->text().isEmpty());
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("閉じる"));
    EXPECT_EQ(window.size(), QSize(600, 370));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.canTitle()->backdrop().isNull());
    EXPECT_EQ(window.texInfo()->font().pixelSize(), 10);
    EXPECT_EQ(window.texVersion()->font().pixelSize(), 10);
    EXPECT_EQ(window.btnClose()->font().pixelSize(), 11);
    EXPECT_EQ(window.btnClose()->font().family(), QStringLiteral("メイリオ"));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Fails if either of the two flags is set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Having no menu bar at all passes too; a bar is accepted if it is hidden or empty.
    for (const QMenuBar *bar : window.findChildren<QMenuBar *>())
        EXPECT_TRUE(bar->isHidden() || bar->actions().isEmpty()) << "the dialog shows a menu bar";
}

TEST(windowInfo, onlyItsButtonOrTheTitleBarClosesIt)
{
    struct {
        const char *name;
        int key;
    } keys[] = {{"Escape", Qt::Key_Escape}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Tab", Qt::Key_Tab}};
    windowInfo window;
    bool pressed = false;
    QObject::connect(window.btnClose(), &QPushButton::clicked, [&] { pressed = true; });
    window.show();
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        // Sent to the window, not the button, as when nothing inside has the focus. Tab must not
        // move the focus to the button either, since a focused button can be pressed from the
        // keyboard.
        QTest::keyClick(&window, static_cast<Qt::Key>(k.key));
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(pressed);
        EXPECT_FALSE(window.btnClose()->hasFocus());
    }
    // In a dialog, Return presses a default or auto-default button, so both must be off.
    EXPECT_FALSE(window.btnClose()->isDefault() || window.btnClose()->autoDefault());
    window.btnClose()->click();
    EXPECT_FALSE(window.isVisible());

    // The same window is shown again, so closing it must not have destroyed it.
    window.show();
    window.close();   // the title bar's close button
    EXPECT_FALSE(window.isVisible());
}

TEST(windowInfo, modalOpeningReturnsWhenItsButtonIsPressed)
{
    bool seen = false;
    // Queued first because showModal blocks until the window closes. The flag proves that the
    // callback ran.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<windowInfo *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        seen = true;
        window->btnClose()->click();
    });
    windowInfo::showModal(nullptr);
    EXPECT_TRUE(seen);
}
