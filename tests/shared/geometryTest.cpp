#include "shared/pointObject.h"
#include "shared/rangeObject.h"
#include "shared/rectObject.h"

#include <gtest/gtest.h>

namespace {

class paperLike : public rectObject {
public:
    double paperWidth = 210;
};

TEST(GeometryTest, NewRectangleIsEmpty)
{
    rectObject r;
    EXPECT_EQ(r.width, 0.0);
    EXPECT_EQ(r.height, 0.0);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 0);
}

TEST(GeometryTest, RectangleCloneIsIndependentAndPlain)
{
    paperLike r;
    r.x = 10.5;
    r.left = 3;
    r.bottom = -7;
    auto copy = r.clone();
    EXPECT_EQ(copy->x, 10.5);
    EXPECT_EQ(copy->left, 3);
    EXPECT_EQ(copy->bottom, -7);
    EXPECT_EQ(dynamic_cast<paperLike *>(copy.get()), nullptr);
    copy->width = 99;
    EXPECT_EQ(r.width, 0.0);
}

TEST(GeometryTest, PointCloneCopiesBothCoordinates)
{
    auto p = std::make_shared<pointObject>(1.5, -2);
    auto q = p->clone();
    EXPECT_NE(p, q);
    EXPECT_EQ(q->x, 1.5);
    EXPECT_EQ(q->y, -2);
}

TEST(GeometryTest, RangeValueFollowsItsFields)
{
    struct Case { int64_t start, last, value; };
    for (const Case &c : {Case{5, 5, 0}, Case{7, 3, -4}, Case{0, 99, 99}}) {
        rangeObject r(c.start, c.last);
        EXPECT_EQ(r.value(), c.value) << c.start << ".." << c.last;
    }
    rangeObject r(2, 4);
    r.last = 10;
    EXPECT_EQ(r.value(), 8);
}

} // namespace
