/*
 * Checks how CanvasUnity fits a picture into its area and which image it holds afterwards. The
 * first test calls the fitting arithmetic alone; the others go through draw, whose flag chooses
 * between a canvas-sized picture of the canvas's own and the caller's shared one. Null, empty and
 * zero-sized input must leave no picture behind, even where one was drawn before.
 */
#include "ui/controls/CanvasUnity.h"

#include <gtest/gtest.h>

namespace {

pictureRef solid(int w, int h, QColor color)
{
    auto picture = std::make_shared<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    picture->fill(color);
    return picture;
}

} // namespace

TEST(CanvasUnity, fitTable)
{
    // The scale is the smaller of W / w and H / h, and the origin is half the space left over. For
    // 400 x 300 in 125 x 125 that is 125 / 400 = 0.3125, so the height is 93.75 and y is (125 -
    // 93.75) / 2 = 15.625.
    struct {
        int W, H, w, h;
        bool fits;
        double width, height, x, y;
    } cases[] = {
        {200, 200, 100, 50, true, 200, 100, 0, 50},          // enlarged to the width
        {125, 125, 400, 300, true, 125, 93.75, 0, 15.625},   // width ratio 0.3125 < 0.41666
        {125, 125, 300, 400, true, 93.75, 125, 15.625, 0},   // height ratio wins
        {80, 60, 80, 60, true, 80, 60, 0, 0},                // same size: scale 1
        {50, 50, 20, 20, true, 50, 50, 0, 0},                // square in square
        {0, 100, 10, 10, false, 0, 0, 0, 0},                 // canvas without width
        {100, 0, 10, 10, false, 0, 0, 0, 0},
        {100, 100, 0, 10, false, 0, 0, 0, 0},                // picture without width
        {100, 100, 10, 0, false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.W << "x" << c.H);
        rectObject fitted;
        QPointF origin;
        ASSERT_EQ(CanvasUnity::fitPicture(c.W, c.H, c.w, c.h, fitted, origin), c.fits);
        if (!c.fits)
            continue;
        EXPECT_DOUBLE_EQ(fitted.width, c.width);
        EXPECT_DOUBLE_EQ(fitted.height, c.height);
        EXPECT_DOUBLE_EQ(origin.x(), c.x);
        EXPECT_DOUBLE_EQ(origin.y(), c.y);
    }
}

TEST(CanvasUnity, fittedDrawMakesACanvasSizedPictureWithEmptyMargins)
{
    CanvasUnity canvas;
    canvas.resize(125, 125);
    const pictureRef given = solid(400, 300, Qt::red);
    canvas.draw(given, true);
    ASSERT_TRUE(canvas.picture());
    const QImage &shown = *canvas.picture();
    EXPECT_NE(canvas.picture(), given) << "a fitted draw must not keep the caller's picture";
    EXPECT_EQ(shown.size(), QSize(125, 125));
    // The picture covers y from 15.625 to 109.375, so row 62 is well inside it. Rows 15 and 109
    // are only partly covered and may be blended, so the margin checks below stop at 14 and start
    // again at 110.
    EXPECT_EQ(shown.pixel(62, 62), QColor(Qt::red).rgba());
    // Margins above and below the 125 x 93 band: transparent, never stale memory.
    for (int y : {0, 14, 110, 124})
        for (int x : {0, 62, 124})
            EXPECT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
}

TEST(CanvasUnity, unfittedDrawSharesTheCallersPicture)
{
    CanvasUnity canvas;
    canvas.resize(40, 40);
    const pictureRef icon = solid(32, 32, Qt::blue);
    canvas.draw(icon, false);
    EXPECT_EQ(canvas.picture(), icon);
    // The fill goes through the pointer both sides hold, so the canvas sees it without another
    // draw call.
    icon->fill(Qt::green);   // the next repaint shows the change
    EXPECT_EQ(canvas.picture()->pixel(0, 0), QColor(Qt::green).rgba());
    const QImage painted = canvas.grab().toImage();
    EXPECT_EQ(painted.pixel(5, 5), QColor(Qt::green).rgba());
}

TEST(CanvasUnity, nullPictureAndZeroSizesClear)
{
    struct {
        const char *name;
        QSize canvasSize;
        pictureRef picture;
        bool fit;
    } cases[] = {
        {"null picture, fitted", {50, 50}, nullptr, true},
        {"null picture, unfitted", {50, 50}, nullptr, false},
        {"empty QImage", {50, 50}, std::make_shared<QImage>(), false},
        {"canvas of no width", {0, 50}, solid(10, 10, Qt::red), true},
        {"canvas of no height", {50, 0}, solid(10, 10, Qt::red), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasUnity canvas;
        canvas.resize(c.canvasSize);
        // A picture is drawn first, so that the check cannot pass merely because a new canvas is
        // empty.
        canvas.draw(solid(5, 5, Qt::black), false);
        canvas.draw(c.picture, c.fit);
        EXPECT_FALSE(canvas.picture());
    }
    CanvasUnity canvas;
    canvas.resize(10, 10);
    canvas.draw(solid(5, 5, Qt::black), false);
    canvas.clear();
    EXPECT_FALSE(canvas.picture());
}
