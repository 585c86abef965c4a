// The viewer's shortcuts and its Space-drag with real keys and pointer moves:
// xdotool types on the X display the tests run on, through the keyboard
// layout, as a user's keyboard would.
#include "viewerTestSupport.h"

#include "support/xDesktop.h"

#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/viewer/viewerZoom.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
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
    void pointerTo(QPoint onCanvas) { pointerTo(window->display, onCanvas); }
    void pointerTo(const QWidget *widget, QPoint at)
    {
        const QPoint global = widget->mapToGlobal(at);
        // xdotool waits for a move to a point where the pointer stands already.
        if (QCursor::pos() == global)
            return;
        xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
             QString::number(global.y())});
    }
    void clickAt(const QWidget *widget, QPoint at)
    {
        pointerTo(widget, at);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
    }
    // A real click into the page field, which leaves the pointer off the canvas.
    void clickIntoThePageField()
    {
        clickAt(window->texPage, window->texPage->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->texPage->hasFocus(); }, 10000));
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

// The editing keys reach the page field through the Edit menu, whose
// shortcuts come before the field's own rule that lets only digits in.
TEST_F(viewerRealKeys, EditKeysActOnThePageField)
{
    clickIntoThePageField();
    QClipboard *clipboard = QGuiApplication::clipboard();
    struct editCase {
        QStringList keys;
        const char *text;      // the field afterwards
        const char *selected;  // its selected text afterwards
        const char *clipboard; // or none to leave it unchecked
    } cases[] = {
        {{"ctrl+a"}, "1", "1", nullptr},
        {{"2"}, "2", "", nullptr},
        {{"ctrl+a", "ctrl+c"}, "2", "2", "2"},
        {{"ctrl+x"}, "", "", "2"},
        {{"ctrl+v", "ctrl+v"}, "22", "", nullptr},
        {{"ctrl+z"}, "2", "", nullptr},
        {{"ctrl+a", "a", "minus", "space"}, "2", "2", nullptr},
    };
    for (const editCase &c : cases) {
        for (const QString &key : c.keys)
            xdo({QStringLiteral("key"), key});
        const QString name = c.keys.join(u' ');
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->texPage->text() == QString::fromUtf8(c.text); }, 5000))
            << name.toStdString() << ": " << window->texPage->text().toStdString();
        EXPECT_EQ(window->texPage->selectedText(), QString::fromUtf8(c.selected)) << name.toStdString();
        if (c.clipboard)
            EXPECT_EQ(clipboard->text(), QString::fromUtf8(c.clipboard)) << name.toStdString();
    }
    EXPECT_EQ(window->shownPage(), 1);

    // Select all and type a number: the number replaces the field's text.
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("2"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shownPage() == 2; }, 10000));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_EQ(window->texPage->text(), QStringLiteral("2"));

    // Pasting is how other characters get in: full-width digits are read on Return.
    clipboard->setText(QStringLiteral("１"));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->texPage->text() == QStringLiteral("１"); }, 5000));
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shownPage() == 1; }, 10000));
    EXPECT_EQ(window->texPage->text(), QStringLiteral("1"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(viewerRealKeys, EditMenuSelectAllClickedSelectsThePageField)
{
    clickIntoThePageField();
    window->texPage->deselect();
    houseMenuBar *bar = houseMenuBar::carriedBy(window.get());
    ASSERT_NE(bar, nullptr);
    houseMenuItem *edit = bar->Child(QStringLiteral("EditMenu"));
    clickAt(window->menuBar(), window->menuBar()->actionGeometry(edit->action()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->menu()->isVisible(); }, 10000));
    QAction *selectAll = bar->Lookup(QStringLiteral("EditSelectAll"))->action();
    EXPECT_TRUE(selectAll->isEnabled());
    // The item stands over the canvas, which the closing menu uncovers under the pointer.
    const QPoint item = edit->menu()->actionGeometry(selectAll).center();
    ASSERT_TRUE(window->display->rect().contains(window->display->mapFromGlobal(edit->menu()->mapToGlobal(item))));
    clickAt(edit->menu(), item);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->texPage->selectedText() == QStringLiteral("1"); }, 10000));
    EXPECT_TRUE(window->texPage->hasFocus());

    xdo({QStringLiteral("type"), QStringLiteral("2")});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shownPage() == 2; }, 10000));
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();

    // Once the pointer has left the canvas, coming back onto it takes the focus again.
    pointerTo(window->texPage, window->texPage->rect().center());
    pointerTo({400, 300});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->display->hasFocus(); }, 10000));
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
