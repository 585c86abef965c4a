// Versions, layers, alternation, zoom, scrolling, dragging and the keys of a
// viewer on a real result page of 400 x 201 pixels (fit: 200 %).
#include "viewerTestSupport.h"

#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/run/progressWheel.h"
#include "ui/viewer/viewerZoom.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Holds an inspected pair of two pages, with one changed square on the first and two on the
// second, and a viewer opened on it but not shown. Tests that need keyboard focus or a real layout
// call showActive() first.
class viewerView : public viewerTest {
protected:
    void SetUp() override
    {
        viewerTest::SetUp();
        engine = inspect({1, 2});
        window = open(engine);
    }
    void TearDown() override
    {
        // The viewer goes before the base class restores the real dialogs, so a message raised
        // while it closes is still recorded instead of shown.
        window.reset();
        viewerTest::TearDown();
    }
    void showActive()
    {
        window->show();
        window->activateWindow();
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The canvas pixel over the middle of the page's first changed square.
    QRgb shownChange()
    {
        const QImage &layer = window->pageLayers()[0];
        const QRect place = displayCanvas::scaledPlace(layer.size(), window->rate(), window->centre());
        // The first added square spans 70 to 90 points across and 40 to 60 up. At two pixels a
        // point its middle column is 80 * 2 = 160, and row 101 lies near its middle.
        const QPoint inLayer(160, 101);
        const QPoint at = place.topLeft() + QPoint(int(inLayer.x() * window->rate()), int(inLayer.y() * window->rate()));
        // Reads what the canvas really paints, not the viewer's state, so a layer that is chosen
        // but not redrawn is noticed.
        return window->display->grab().toImage().pixel(at);
    }
    QRgb layerChange(int index) const { return window->pageLayers()[size_t(index)].pixel(160, 101); }
    // Sends the event straight to the canvas, without moving the real pointer. On release the set
    // of held buttons is empty, because Qt reports the state after the event.
    void mouse(QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, window->display->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->display, &event);
    }
    // Zooms through the popup's row as a user would, so the rate has to be one from the zoom
    // table.
    void zoomTo(double rate) { window->popRate->setCurrentIndex(viewerZoom::rowOf(rate)); }

    std::shared_ptr<resultEngine> engine;
    std::unique_ptr<windowDisplay> window;
};

TEST_F(viewerView, ButtonsAndRadiosChooseTheLayerDrawn)
{
    // The four layers differ where the new version gained its square.
    EXPECT_NE(layerChange(0), layerChange(1));
    EXPECT_NE(layerChange(1), layerChange(3));
    struct layerCase {
        // The layer is 2 * radio + button, so radio 1 with button 0 gives layer 2. The last case
        // repeats the first: at the next rate button 0 is clicked while already down and has to
        // stay down.
        int radio, button, layer;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 0, 0}};
    // Enlarged, at the layer's own size, and reduced from scaled pictures.
    for (double rate : {2.0, 1.0, 0.5})
        for (const layerCase &c : cases) {
            zoomTo(rate);
            // The click goes to texType while the check below reads radioType, so clicking the
            // text has to select its radio button.
            QTest::mouseClick(window->texType[c.radio], Qt::LeftButton);
            window->btnImage[c.button]->click();
            EXPECT_TRUE(window->radioType[c.radio]->isChecked());
            EXPECT_TRUE(window->btnImage[c.button]->isChecked());
            EXPECT_FALSE(window->btnImage[1 - c.button]->isChecked());
            EXPECT_EQ(window->layerIndex(), c.layer);
            // The colours can be compared exactly because the sampled point is well inside the
            // square, which is 40 pixels wide in the layer and still 20 at rate 0.5, away from
            // edges blended by scaling.
            EXPECT_EQ(shownChange(), layerChange(c.layer)) << c.layer << " at " << rate;
        }
    // A click on the button already down leaves it down.
    window->btnImage[1]->click();
    EXPECT_TRUE(window->btnImage[1]->isChecked());
    EXPECT_FALSE(window->btnImage[0]->isChecked());
}

TEST_F(viewerView, AlternationSwapsVersionsUntilAVersionIsChosen)
{
    window->btnAuto->click();
    ASSERT_TRUE(window->autoTimer->isActive());
    EXPECT_EQ(window->autoTimer->interval(), 500);
    // Read after the start, so the wait below can only succeed through a later swap. Its 10
    // seconds are a limit for slow machines, not the expected time.
    const bool newDown = window->btnImage[1]->isChecked();
    // One tick swaps once: each pass of the loop fires the timer at most once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->btnImage[1]->isChecked() != newDown; }, 10000));
    // The layer kind changes under a running alternation without ending it.
    window->_menuItem_origin_Action();
    EXPECT_TRUE(window->autoTimer->isActive());
    // Below 2 means radio 0 with either version; which of the two depends on how many ticks have
    // passed, so no exact index can be expected.
    EXPECT_LT(window->layerIndex(), 2);
    // A version chosen by the user ends it.
    window->btnImage[0]->click();
    EXPECT_FALSE(window->autoTimer->isActive());
    EXPECT_FALSE(window->btnAuto->isChecked());
    EXPECT_TRUE(window->btnImage[0]->isChecked());

    // The one-step switch ends it and switches once; the automatic one toggles.
    window->_menuItem_autochange_Action();
    EXPECT_TRUE(window->btnAuto->isChecked());
    // Button 0 was down when the alternation started and nothing waits for a tick in between, so a
    // single switch has to end at button 1.
    window->_menuItem_change_Action();
    EXPECT_FALSE(window->autoTimer->isActive());
    EXPECT_TRUE(window->btnImage[1]->isChecked());
    // The alternation is stopped here, so the first call starts it and the second stops it again.
    window->_menuItem_autochange_Action();
    window->_menuItem_autochange_Action();
    EXPECT_FALSE(window->btnAuto->isChecked());
    EXPECT_FALSE(window->autoTimer->isActive());
}

TEST_F(viewerView, ZoomPopupAndCommandsApplyTheTable)
{
    // The viewer opens at the fit: 200 % gives 800 x 402, inside 805 x 515, while 300 % would be
    // 1200 wide.
    EXPECT_EQ(window->rate(), 2);
    // A page that fits is centred on half the canvas, 805 / 2 and 515 / 2, and leaves both scroll
    // bars without a range.
    EXPECT_EQ(window->centre(), QPointF(402.5, 257.5));
    EXPECT_EQ(window->scrollWidth->maximum(), 0);
    EXPECT_EQ(window->scrollHeight->maximum(), 0);

    // 300 %: 1200 x 603 on 805 x 515 scrolls both ways from the middle.
    window->_menuItem_zoomIn_Action();
    EXPECT_EQ(window->rate(), 3);
    // The zeros are the scroll value and maximum before the zoom. Both axes fitted then, so there
    // is no position to keep and the new one starts in the middle.
    const viewerZoom::axis across = viewerZoom::applyRate(1200, 805, 0, 0);
    const viewerZoom::axis down = viewerZoom::applyRate(603, 515, 0, 0);
    EXPECT_EQ(window->scrollWidth->maximum(), across.maximum);
    EXPECT_EQ(window->scrollWidth->value(), across.value);
    EXPECT_EQ(window->scrollHeight->maximum(), down.maximum);
    EXPECT_EQ(window->centre(), QPointF(across.offset, down.offset));
    // Zooming in from the first row changes nothing.
    window->_menuItem_zoomIn_Action();
    EXPECT_EQ(window->popRate->currentIndex(), 0);

    zoomTo(1);
    EXPECT_EQ(window->rate(), 1);
    EXPECT_EQ(window->scrollWidth->maximum(), 0);
    // From 100 % in row 4 the last row, 17, is 13 steps away. The other 7 steps have to stay there
    // instead of running past the table.
    for (int i = 0; i < 20; ++i)
        window->_menuItem_zoomOut_Action();
    EXPECT_EQ(window->popRate->currentIndex(), 17);
    EXPECT_EQ(window->rate(), 0.02);
    window->_menuItem_zoomFit_Action();
    EXPECT_EQ(window->rate(), 2);
    EXPECT_EQ(window->popRate->currentIndex(), 1);
    EXPECT_EQ(window->centre(), QPointF(402.5, 257.5));
}

TEST_F(viewerView, ScrollBarsWheelAndSpaceDragMoveThePage)
{
    zoomTo(3);
    // `high` is the page's centre when the scroll bar stands at 0; each step of the bar moves the
    // centre back by one pixel. It doesn't depend on the earlier scroll position, so zeros will
    // do.
    const int64_t right = viewerZoom::applyRate(1200, 805, 0, 0).high;
    const int64_t bottom = viewerZoom::applyRate(603, 515, 0, 0).high;
    window->scrollWidth->setValue(0);
    EXPECT_EQ(window->centre().x(), double(right));

    // One notch towards the user moves down by a fixed step, clamped at the end.
    QWheelEvent notch(QPointF(10, 10), window->display->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int before = window->scrollHeight->value();
    QApplication::sendEvent(window->display, &notch);
    EXPECT_EQ(window->scrollHeight->value(), std::min(before + 40, window->scrollHeight->maximum()));
    EXPECT_EQ(window->centre().y(), double(bottom - window->scrollHeight->value()));
    // This event carries a pixel distance and no wheel angle, as a touchpad sends it. It scrolls
    // by exactly that distance: 3 pixels up lower the value by 3.
    QWheelEvent pixels(QPointF(10, 10), window->display->mapToGlobal(QPointF(10, 10)), QPoint(0, 3), QPoint(0, 0),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int middle = window->scrollHeight->value();
    QApplication::sendEvent(window->display, &pixels);
    EXPECT_EQ(window->scrollHeight->value(), middle - 3);

    // Without Space a press starts no drag.
    window->scrollWidth->setValue(100);
    mouse(QEvent::MouseButtonPress, {200, 200});
    mouse(QEvent::MouseMove, {230, 200});
    mouse(QEvent::MouseButtonRelease, {230, 200});
    EXPECT_EQ(window->scrollWidth->value(), 100);

    // With Space held the page follows the pointer, loses what lies past the
    // end and comes back at once.
    QTest::keyPress(window->display, Qt::Key_Space);
    mouse(QEvent::MouseButtonPress, {200, 200});
    // The pointer moves 10 to the right, so the bar goes from 100 to 90 and the page's centre
    // moves 10 to the right with it.
    mouse(QEvent::MouseMove, {210, 200});
    EXPECT_EQ(window->scrollWidth->value(), 90);
    EXPECT_EQ(window->centre().x(), double(right - 90));
    // A move of 190 from value 90 would give -100 and stops at 0.
    mouse(QEvent::MouseMove, {400, 200});
    EXPECT_EQ(window->scrollWidth->value(), 0);
    // The excess of 100 isn't remembered: 10 pixels back give 10 at once. A drag therefore has to
    // measure from the last pointer position, not from the press.
    mouse(QEvent::MouseMove, {390, 200});
    EXPECT_EQ(window->scrollWidth->value(), 10);
    // Releasing Space stops the drag.
    QTest::keyRelease(window->display, Qt::Key_Space);
    // The left button is still held, and a live drag of 90 to the left would raise the value to
    // 100.
    mouse(QEvent::MouseMove, {300, 200});
    EXPECT_EQ(window->scrollWidth->value(), 10);
    mouse(QEvent::MouseButtonRelease, {300, 200});
    // So does releasing any other key while Space is still down.
    QTest::keyPress(window->display, Qt::Key_Space);
    // The click includes the release of Shift, which disarms panning although Space was never
    // released. A drag of 30 to the right would otherwise bring the value from 10 down to 0.
    QTest::keyClick(window->display, Qt::Key_Shift);
    mouse(QEvent::MouseButtonPress, {200, 200});
    mouse(QEvent::MouseMove, {230, 200});
    EXPECT_EQ(window->scrollWidth->value(), 10);
    mouse(QEvent::MouseButtonRelease, {230, 200});
    QTest::keyRelease(window->display, Qt::Key_Space);

    // On an axis that fits, a drag leaves the page at the truncated centre.
    window->_menuItem_zoomFit_Action();
    QTest::keyPress(window->display, Qt::Key_Space);
    mouse(QEvent::MouseButtonPress, {200, 200});
    mouse(QEvent::MouseMove, {260, 240});
    // Zooming centres at 402.5 and 257.5, but a drag recomputes the centre from whole-pixel
    // limits, 402 and 257. The pointer's 60 and 40 pixels have no effect, as neither bar has a
    // range.
    EXPECT_EQ(window->centre(), QPointF(402, 257));
    mouse(QEvent::MouseButtonRelease, {260, 240});
    QTest::keyRelease(window->display, Qt::Key_Space);
}

TEST_F(viewerView, ResizingKeepsTheRateAndCentresAFittingAxis)
{
    showActive();
    // The menu bar takes its height from the window, so it is added to leave exactly 800 for the
    // content.
    window->resize(1220, 800 + window->menuBar()->height());
    QTest::qWait(50);
    // Every position below follows from this size, so the test stops here if the window system
    // granted another one.
    ASSERT_EQ(window->centralWidget()->size(), QSize(1220, 800));
    // The canvas takes what the list, the top area and the scroll bars leave: 1220 - 100 - 15 =
    // 1105 and 800 - 70 - 15 = 715.
    EXPECT_EQ(window->display->geometry(), QRect(100, 70, 1105, 715));
    EXPECT_EQ(window->scrollHeight->geometry(), QRect(1205, 70, 15, 715));
    EXPECT_EQ(window->scrollWidth->geometry(), QRect(100, 785, 1105, 15));
    EXPECT_EQ(window->listPage->geometry(), QRect(0, 70, 100, 730));
    EXPECT_EQ(window->wheel->geometry(), QRect(1193, 6, 20, 20));
    EXPECT_EQ(window->popRate->geometry(), QRect(450, 37, 80, 20));
    EXPECT_EQ(window->rate(), 2);
    // Half of the new canvas, 1105 / 2 and 715 / 2.
    EXPECT_EQ(window->centre(), QPointF(552.5, 357.5));
}

TEST_F(viewerView, MenuShortcutsReachTheViewer)
{
    // Shortcuts are only delivered to an active window, so it has to be shown and focused first.
    showActive();
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_EQ(window->shownPage(), 2);
    QTest::keyClick(window.get(), Qt::Key_Up);
    EXPECT_EQ(window->shownPage(), 1);
    // The digits run against the array: Ctrl+2 presses button 0 and Ctrl+1 button 1, whereas
    // Ctrl+4 and Ctrl+5 follow the order of the radios.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(window->btnImage[0]->isChecked());
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(window->btnImage[1]->isChecked());
    QTest::keyClick(window.get(), Qt::Key_4, Qt::ControlModifier);
    EXPECT_TRUE(window->radioType[0]->isChecked());
    QTest::keyClick(window.get(), Qt::Key_5, Qt::ControlModifier);
    EXPECT_TRUE(window->radioType[1]->isChecked());
    // With Shift added the same digit toggles the alternation instead of choosing a version.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->btnAuto->isChecked());
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(window->btnAuto->isChecked());
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(window->listPage->isEnabled());
    // Closing has to come last, since the viewer is done afterwards. The test shares ownership of
    // the engine, so its counter can still be read.
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(engine->destructorCalls, 1);
}

TEST_F(viewerView, SpaceInThePageFieldArmsPanningOnlyOverTheCanvas)
{
    showActive();
    // At 300 % the page is wider than the canvas, so a pan has a range to move in.
    zoomTo(3);
    QCursor::setPos(window->display->mapToGlobal(QPoint(300, 300)));
    window->texPage->setFocus();
    QTest::keyPress(window->texPage, Qt::Key_Space);
    // The space was taken as the panning key and not typed into the field.
    EXPECT_EQ(window->texPage->text(), QStringLiteral("1"));
    EXPECT_EQ(window->cursor().shape(), Qt::OpenHandCursor);
    // A press and drag on the field pans as on the canvas.
    const int before = window->scrollWidth->value();
    QTest::mousePress(window->texPage, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Built by hand so that it reports the left button as held during the move. It goes 10 pixels
    // right of the press, and sendEvent takes no ownership, so the same event serves again below.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), window->texPage->mapToGlobal(QPointF(20, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->texPage, &move);
    EXPECT_EQ(window->scrollWidth->value(), before - 10);
    QTest::mouseRelease(window->texPage, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::keyRelease(window->texPage, Qt::Key_Space);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    // Away from the canvas Space arms nothing.
    QCursor::setPos(window->mapToGlobal(QPoint(5, 5)));
    QTest::keyPress(window->texPage, Qt::Key_Space);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    QTest::mousePress(window->texPage, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QApplication::sendEvent(window->texPage, &move);
    // `before` is still the value from before the first drag, so an unchanged `before - 10` shows
    // that the second drag did nothing.
    EXPECT_EQ(window->scrollWidth->value(), before - 10);
    QTest::mouseRelease(window->texPage, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::keyRelease(window->texPage, Qt::Key_Space);
}

} // namespace
