/*
 * Checks the list's grid in two steps: first the line geometry that cellLines computes for one
 * cell, compared as plain values without a widget, then the pixels a real ListUnity paints. The
 * second test photographs one list three times, so the row selected before the second shot is
 * still selected when the lines are switched off for the third.
 */
#include "ui/controls/ListUnity.h"
#include "ui/controls/gridLineDelegate.h"

#include <gtest/gtest.h>

namespace {

const QColor rowGrey(200, 200, 200);
const QColor columnGrey(230, 230, 230);

} // namespace

TEST(ListUnity, cellLineTable)
{
    struct {
        const char *name;
        int row;
        bool horizontal, vertical;
        std::vector<gridLine> lines;
    } cases[] = {
        {"first row, both on", 0, true, true,
         {{QLine(0, 0, 50, 0), rowGrey}, {QLine(0, 19, 50, 19), rowGrey}, {QLine(49, 0, 49, 19), columnGrey}}},
        {"first row keeps its top line with both off", 0, false, false, {{QLine(0, 0, 50, 0), rowGrey}}},
        {"later row, both on", 3, true, true, {{QLine(0, 19, 50, 19), rowGrey}, {QLine(49, 0, 49, 19), columnGrey}}},
        {"later row, both off", 3, false, false, {}},
        {"vertical only", 1, false, true, {{QLine(49, 0, 49, 19), columnGrey}}},
        {"child row is never the first row", -1, true, false, {{QLine(0, 19, 50, 19), rowGrey}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The bottom and right lines of a 50 x 20 cell lie on its last pixels, y = 19 and x = 49.
        // Row 0 alone adds a line at y = 0, where no row above supplies that edge.
        const auto lines = gridLineDelegate::cellLines(50, 20, c.row, c.horizontal, c.vertical);
        // Ends the test on a count mismatch, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].line, c.lines[i].line) << "line " << i;
            EXPECT_EQ(lines[i].color, c.lines[i].color) << "line " << i;
        }
    }
}

TEST(ListUnity, paintedGridFollowsTheFlags)
{
    ListUnity list;
    list.setColumnCount(2);
    list.setHeaderHidden(true);
    list.setRootIsDecorated(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(200, 100);
    for (int i = 0; i < 3; ++i)
        new QTreeWidgetItem(&list, QStringList{QString(), QString()});
    list.open();
    const QRect cell = list.visualItemRect(list.topLevelItem(1));
    const int column0Right = list.columnWidth(0) - 1;
    // Half height keeps this sample clear of the horizontal line on the row's bottom pixel.
    const int y = cell.top() + cell.height() / 2;

    QImage shot = list.viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(column0Right, y)), columnGrey) << "vertical line missing";
    EXPECT_EQ(QColor(shot.pixel(20, cell.bottom())), rowGrey) << "horizontal line missing";

    list.setCurrentItem(list.topLevelItem(1));   // a selected row gets the same lines
    shot = list.viewport()->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(column0Right, y)), columnGrey) << "vertical line missing on the selected row";
    EXPECT_EQ(QColor(shot.pixel(20, cell.bottom())), rowGrey) << "horizontal line missing on the selected row";

    list.verticalLineEnabled = false;
    list.horizontalLineEnabled = false;
    // grab() renders the viewport anew, so the changed flags take effect without an update() call.
    shot = list.viewport()->grab().toImage();
    EXPECT_NE(QColor(shot.pixel(column0Right, y)), columnGrey) << "vertical line painted while off";
    EXPECT_NE(QColor(shot.pixel(20, cell.bottom())), rowGrey) << "horizontal line painted while off";
    EXPECT_EQ(QColor(shot.pixel(20, list.visualItemRect(list.topLevelItem(0)).top())), rowGrey)
        << "first row lost its top line";
}
