// The viewer's shortcuts and its Space-drag with real keys and pointer moves:
// xdotool types on the X display the tests run on, through the keyboard
// layout, as a user's keyboard would.
#include "viewerTestSupport.h"

#include "support/xDesktop.h"

#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/viewer/viewerZoom.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

class viewerRealKeys : public viewerTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X display: Xvfb and xdotool are needed for real key and pointer events";
        viewerTest::SetUp();
        engine = inspect({1, 2});
        window = open(engine);
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1000, 600 + window->menuBar()->height());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        viewerTest::TearDown();
    }
    // Runs xdotool, then lets the events it made arrive.
    void xdo(const QStringList &arguments)
    {
        bool finished = false;
        xdotool(arguments, QProcessEnvironment::systemEnvironment(), 10000, &finished);
        ASSERT_TRUE(finished) << arguments.join(u' ').toStdString();
        QTest::qWait(150);
    }
    void pointerTo(QPoint onCanvas)
    {
        const QPoint at = window->display->mapToGlobal(onCanvas);
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
    }

    std::shared_ptr<resultEngine> engine;
    std::unique_ptr<windowDisplay> window;
};

TEST_F(viewerRealKeys, MenuShortcutsAsTyped)
{
    // The page field has the focus, as after a click in it.
    struct keyCase {
        const char *keys;
        std::function<bool(windowDisplay &)> done;
    } cases[] = {
        {"Down", [](windowDisplay &w) { return w.shownPage() == 2; }},
        {"Up", [](windowDisplay &w) { return w.shownPage() == 1; }},
        {"ctrl+2", [](windowDisplay &w) { return w.btnImage[0]->isChecked(); }},
        {"ctrl+3", [](windowDisplay &w) { return w.btnImage[1]->isChecked(); }},
        {"ctrl+1", [](windowDisplay &w) { return w.btnImage[0]->isChecked(); }},
        {"ctrl+4", [](windowDisplay &w) { return w.radioType[0]->isChecked(); }},
        {"ctrl+5", [](windowDisplay &w) { return w.radioType[1]->isChecked(); }},
        {"ctrl+shift+1", [](windowDisplay &w) { return w.btnAuto->isChecked(); }},
        {"ctrl+shift+1", [](windowDisplay &w) { return !w.btnAuto->isChecked(); }},
        {"ctrl+plus", [](windowDisplay &w) { return w.rate() == 3; }},
        {"ctrl+minus", [](windowDisplay &w) { return w.rate() == 2; }},
        {"ctrl+minus", [](windowDisplay &w) { return w.rate() == 1.5; }},
        {"ctrl+equal", [](windowDisplay &w) { return w.rate() == 2; }},
        {"ctrl+KP_Add", [](windowDisplay &w) { return w.rate() == 3; }},
        {"ctrl+KP_Subtract", [](windowDisplay &w) { return w.rate() == 2; }},
        {"ctrl+minus", [](windowDisplay &w) { return w.rate() == 1.5; }},
        {"ctrl+0", [](windowDisplay &w) { return w.rate() == 2; }},
        {"ctrl+l", [](windowDisplay &w) { return !w.listPage->isEnabled(); }},
        {"ctrl+l", [](windowDisplay &w) { return w.listPage->isEnabled(); }},
    };
    // Each key's effect differs from the state before it, so waiting for it
    // also proves the key before was taken first.
    for (const keyCase &c : cases) {
        xdo({QStringLiteral("key"), QString::fromUtf8(c.keys)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.done(*window); }, 10000)) << c.keys;
    }
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+w")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->destructorCalls == 1; }, 10000));
    EXPECT_EQ(engine->destructorCalls, 1);
}

TEST_F(viewerRealKeys, SpaceHeldDragsThePage)
{
    window->popRate->setCurrentIndex(viewerZoom::rowOf(3));
    window->scrollWidth->setValue(200);
    window->scrollHeight->setValue(20);
    QTest::qWait(100);

    // Moving onto the canvas takes the focus from the page field.
    pointerTo({400, -40});
    window->texPage->setFocus();
    pointerTo({400, 300});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->display->hasFocus(); }, 10000));

    // Over the canvas the hand shows while Space is held, auto-repeat or not.
    xdo({QStringLiteral("keydown"), QStringLiteral("space")});
    QTest::qWait(700);
    (void)QTest::qWaitFor([&] { return window->cursor().shape() == Qt::OpenHandCursor; }, 10000);
    EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerTo({340, 290});
    (void)QTest::qWaitFor([&] { return window->scrollWidth->value() == 260 && window->scrollHeight->value() == 30; }, 10000);
    EXPECT_EQ(window->scrollWidth->value(), 260);
    EXPECT_EQ(window->scrollHeight->value(), 30);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    xdo({QStringLiteral("keyup"), QStringLiteral("space")});
    EXPECT_NE(window->cursor().shape(), Qt::OpenHandCursor);

    // Once Space is up, a press and move drags nothing.
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerTo({300, 250});
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_EQ(window->scrollWidth->value(), 260);
    EXPECT_EQ(window->scrollHeight->value(), 30);
}

// The viewer opens maximised: its first page is fitted to the canvas of the
// maximised window on the screen, not to the canvas of the design size.
TEST_F(viewerTest, TheFirstPageIsFittedToTheCanvasOfTheMaximisedWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "no X display: Xvfb is needed for a window on a screen";
    auto engine = inspect({1});
    // A page as large as A4 at 300 dpi fits the design-size canvas at 10 % only.
    engine->reshape = [](const QImage &stored, int64_t) { return stored.scaled(2480, 3508); };
    const int headerHeight = engine->getHeaderPicture(0).height();
    auto window = open(engine);
    QSize canvas;
    QSize available;
    double rate = 0;
    QString row;
    // Looked at once the window has been on the screen for a while.
    QTimer look;
    int exposedTicks = 0;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, window.get(), [&] {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            ++exposedTicks;
        if (exposedTicks < 3)
            return;
        look.stop();
        canvas = window->display->size();
        available = window->screen()->availableGeometry().size();
        rate = window->rate();
        row = window->popRate->currentText();
        window->close();
    });
    look.start();
    window->runModal();
    EXPECT_GT(canvas.width(), available.width() - 40) << "the canvas is not that of the maximised window";
    EXPECT_GT(canvas.height(), available.height() - 150);
    const double fit = viewerZoom::justRate(2480, 3508 + headerHeight, canvas.width(), canvas.height());
    EXPECT_GT(fit, 0.1);
    EXPECT_EQ(rate, fit) << "the page was fitted to another canvas than the one shown";
    EXPECT_EQ(row, viewerZoom::rateText(fit));
}

} // namespace
