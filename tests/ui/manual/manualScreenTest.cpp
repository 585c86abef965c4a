// The manual window on a real screen: opening its parameter panel grows it
// downwards, and it stays inside the screen's available area.
#include "manualTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

class manualScreen : public manualTest {
protected:
    // GTEST_SKIP returns from SetUp at once, so neither the base set-up nor the test body runs on
    // another platform.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X display: Xvfb is needed for a window on a screen";
        manualTest::SetUp();
    }
};

TEST_F(manualScreen, OpeningTheParametersKeepsTheWindowInsideTheScreen)
{
    struct placeCase {
        const char *name;
        int top;
        bool movesUp;
    } cases[] = {
        {"near the top it grows in place", 20, false},
        {"lower down it moves up as far as needed", 500, true},
    };
    for (const placeCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow();
        // Placed before it is shown, so that the two cases differ only in the top edge, 20 or 500.
        window->move(100, c.top);
        window->show();
        // The frame and the screen are read only once the window is really on display.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QRect area = window->screen()->availableGeometry();
        const QRect closed = window->frameGeometry();
        window->traiangle->click();
        // X applies the new size and position asynchronously, so the event loop runs for a while
        // before the geometry is read.
        QTest::qWait(100);
        const QRect open = window->frameGeometry();
        EXPECT_GT(open.height(), closed.height() + 400) << "the panel did not open";
        EXPECT_TRUE(area.contains(open)) << "open at " << open.y() << " to " << open.bottom() << " on a screen of "
                                         << area.height();
        EXPECT_EQ(open.x(), closed.x());
        // Lying inside the area would also hold for a window moved too far up; touching the bottom
        // edge exactly shows the smallest move that fits.
        if (c.movesUp)
            EXPECT_EQ(open.bottom(), area.bottom()) << "moved up more than needed";
        else
            EXPECT_EQ(open.top(), closed.top());
        // Closing the panel leaves the window where it is.
        window->traiangle->click();
        QTest::qWait(100);
        EXPECT_EQ(window->frameGeometry().top(), open.top());
    }
}

} // namespace
