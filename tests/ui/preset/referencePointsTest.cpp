/*
 * Checks the nine-box reference point picker: where its boxes lie, which points hit them, which
 * press and release pairs count as a click, and what is painted. The boxes are computed at the
 * first paint and kept from then on, so pickerFixture grabs the widget once before a test sends
 * any mouse events. Time comes from a tick source the fixture supplies, which lets the click limit
 * be tested without waiting. Images from grab() are then probed pixel by pixel for the expected
 * greys.
 */
#include "ui/preset/referencePoints.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Qt wants two button values: the button that caused the event, which is none for a move, and the
// buttons held after it. The caller supplies the second.
void sendMouse(QWidget *w, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void press(QWidget *w, QPointF at) { sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton); }
void release(QWidget *w, QPointF at) { sendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton); }

// A picker of the given size, painted once so that its boxes exist, with a
// clock the test moves by hand.
struct pickerFixture {
    // The size must be set before grab(), since the first paint fixes the boxes. The clock lambda
    // reads now through this, so a fixture must not be copied or moved.
    explicit pickerFixture(int w = 60, int h = 60)
    {
        picker.resize(w, h);
        picker.setTickSource([this] { return now; });
        picker.grab();
    }
    QImage image()
    {
        return picker.grab().toImage();
    }
    referencePoints picker;
    long long now = 1000;
};

// Reads the red channel alone, which is enough where red, green and blue are equal.
int grey(const QImage &image, int x, int y)
{
    return qRed(image.pixel(x, y));
}

} // namespace

// Box 0 is the centre and 1 to 8 run row by row around it. The near edge is 1, the middle is (size
// - 12) / 2 and the far edge is size - 13: for 80 x 95 that gives x 1, 34, 67 and y 1, 41.5, 82.
TEST(referencePoints, boxesArePlacedFromTheSizeAtFirstPaint)
{
    struct sizeCase {
        int w, h;
        std::vector<std::pair<double, double>> corners;
    } cases[] = {
        {60, 60, {{24, 24}, {1, 1}, {24, 1}, {47, 1}, {1, 24}, {47, 24}, {1, 47}, {24, 47}, {47, 47}}},
        {80, 95, {{34, 41.5}, {1, 1}, {34, 1}, {67, 1}, {1, 41.5}, {67, 41.5}, {1, 82}, {34, 82}, {67, 82}}},
    };
    for (const sizeCase &c : cases) {
        referencePoints picker;
        picker.resize(c.w, c.h);
        EXPECT_TRUE(picker.boxCorners().empty()) << "no boxes before the first paint";
        EXPECT_EQ(picker.boxAt(2, 2), -1);
        picker.grab();
        ASSERT_EQ(picker.boxCorners().size(), 9u);
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_DOUBLE_EQ(picker.boxCorners()[i].x, c.corners[i].first) << c.w << "x" << c.h << " box " << i;
            EXPECT_DOUBLE_EQ(picker.boxCorners()[i].y, c.corners[i].second) << c.w << "x" << c.h << " box " << i;
        }
        picker.resize(200, 200);
        picker.grab();
        EXPECT_DOUBLE_EQ(picker.boxCorners()[8].x, c.corners[8].first) << "a resize moves no box";
    }
}

// A box hits from its corner up to and including corner + 12, so box 8 at 47 covers 47 to 59.
TEST(referencePoints, hitTestIncludesBothEdges)
{
    pickerFixture f;
    EXPECT_EQ(f.picker.boxAt(47, 47), 8);
    EXPECT_EQ(f.picker.boxAt(59, 59), 8) << "bx + 12 still hits";
    EXPECT_EQ(f.picker.boxAt(60, 47), -1) << "bx + 13 misses";
    EXPECT_EQ(f.picker.boxAt(13, 13), 1);
    EXPECT_EQ(f.picker.boxAt(14, 14), -1);
    EXPECT_EQ(f.picker.boxAt(30, 30), 0);
}

// A click needs a press and a release in the same box, at most 500 ticks apart, on an enabled
// picker that the pointer has not left in between. Each case starts from value 2, so a rejected
// click must leave 2.
TEST(referencePoints, clickRules)
{
    struct clickCase {
        const char *name;
        bool enabled;
        QPointF pressAt, releaseAt;
        long long ticksBetween;
        bool leaveBetween;
        int64_t expectedValue;
        int expectedClicks;
    } cases[] = {
        {"click on a box", true, {50, 50}, {52, 52}, 10, false, 8, 1},
        {"release in another box", true, {50, 4}, {30, 30}, 10, false, 2, 0},
        {"release outside every box", true, {50, 4}, {20, 20}, 10, false, 2, 0},
        {"release 500 ticks later counts", true, {4, 4}, {4, 4}, 500, false, 1, 1},
        {"release 501 ticks later is dropped", true, {4, 4}, {4, 4}, 501, false, 2, 0},
        {"leaving the control drops the press", true, {4, 4}, {4, 4}, 10, true, 2, 0},
        {"disabled picker ignores the click", false, {4, 4}, {4, 4}, 10, false, 2, 0},
        {"clicking the chosen box raises again", true, {28, 4}, {28, 4}, 10, false, 2, 1},
    };
    for (const clickCase &c : cases) {
        pickerFixture f;
        f.picker.setValue(2);
        f.picker.setEnabledFlag(c.enabled);
        QSignalSpy clicked(&f.picker, &referencePoints::Clicked);
        press(&f.picker, c.pressAt);
        f.now += c.ticksBetween;
        if (c.leaveBetween) {
            // (80, 80) lies outside the 60 x 60 picker. Coming back into the same box before the
            // release must not revive the press.
            sendMouse(&f.picker, QEvent::MouseMove, {80, 80}, Qt::LeftButton);
            sendMouse(&f.picker, QEvent::MouseMove, c.releaseAt, Qt::LeftButton);
        }
        release(&f.picker, c.releaseAt);
        EXPECT_EQ(f.picker.value(), c.expectedValue) << c.name;
        EXPECT_EQ(clicked.count(), c.expectedClicks) << c.name;
    }
}

TEST(referencePoints, pressOutsideBoxesIsNotTaken)
{
    pickerFixture f;
    f.picker.setEnabledFlag(true);
    // Built by hand because sendMouse does not give its event back, and the accepted flag is what
    // counts here. (18, 18) is in the gap between box 1, ending at 13, and box 0, starting at 24.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(18, 18), f.picker.mapToGlobal(QPointF(18, 18)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.picker, &event);
    EXPECT_FALSE(event.isAccepted()) << "a press beside the boxes belongs to the parent";
}

TEST(referencePoints, pressBeforeFirstPaintHitsNothing)
{
    referencePoints picker;
    picker.resize(60, 60);
    picker.setEnabledFlag(true);
    QSignalSpy clicked(&picker, &referencePoints::Clicked);
    // The point would be in box 1 after a paint, so the click fails purely because no boxes exist
    // yet.
    press(&picker, {4, 4});
    release(&picker, {4, 4});
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(picker.value(), 0);
}

TEST(referencePoints, writingFromCodeRaisesNothing)
{
    pickerFixture f;
    QSignalSpy clicked(&f.picker, &referencePoints::Clicked);
    f.picker.setValue(5);
    f.picker.setEnabledFlag(true);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(f.picker.value(), 5);
}

TEST(referencePoints, paintsFrameBoxesAndMarkInTheirGreys)
{
    struct paintCase {
        bool enabled;
        int frame, outer, inner;
    } cases[] = {{true, 150, 200, 100}, {false, 200, 225, 200}};
    for (const paintCase &c : cases) {
        pickerFixture f;
        f.picker.setEnabledFlag(c.enabled);
        f.picker.setValue(8);
        const QImage image = f.image();
        // Box 1 ends at y 13 and box 4 starts at y 24, so y 18 shows the bare frame line.
        EXPECT_EQ(grey(image, 5, 18), c.frame) << "frame line between boxes 1 and 4";
        EXPECT_EQ(grey(image, 18, 54), c.frame) << "bottom frame line";
        EXPECT_EQ(grey(image, 0, 0), 230) << "box backing covers the corner";
        EXPECT_EQ(grey(image, 5, 5), 230) << "box backing covers the frame behind a box";
        EXPECT_EQ(grey(image, 1, 1), c.outer);
        EXPECT_EQ(grey(image, 12, 12), c.outer);
        EXPECT_EQ(grey(image, 2, 2), c.inner);
        EXPECT_EQ(grey(image, 11, 11), c.inner);
        EXPECT_EQ(grey(image, 5, 5 + 1), 230) << "no mark in an unchosen box";
        EXPECT_EQ(grey(image, 50, 50), c.inner) << "mark of box 8";
        // The mark still covers corner + 8, here 55, and the next pixel is backing again.
        EXPECT_EQ(grey(image, 55, 55), c.inner);
        EXPECT_EQ(grey(image, 56, 56), 230);
    }
}

TEST(referencePoints, pointOutsideTheBoxesPaintsNoMarkAndIsKept)
{
    // The last value would become 0 if cut to 32 bits, and the centre box would then wrongly show
    // a mark.
    for (int64_t outside : {int64_t{-1}, int64_t{9}, int64_t{1} << 40}) {
        pickerFixture f;
        f.picker.setEnabledFlag(true);
        f.picker.setValue(outside);
        const QImage image = f.image();
        // Corner + 5 lies inside the area a mark would cover, so plain backing there proves that
        // the box is unmarked.
        for (const pointObject &p : f.picker.boxCorners())
            EXPECT_EQ(grey(image, int(p.x) + 5, int(p.y) + 5), 230) << "value " << outside;
        EXPECT_EQ(f.picker.value(), outside);
    }
}
