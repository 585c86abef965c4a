#pragma once

#include <QColor>
#include <QLine>
#include <QStyledItemDelegate>

#include <vector>

class ListUnity;

// One line of a cell's grid, in the cell's own coordinates.
struct gridLine {
    QLine line;
    QColor color;
};

// Paints the cells of a ListUnity: the background, then the grid lines, then
// the text, so the lines lie under the text and over the background.
class gridLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit gridLineDelegate(ListUnity *list);

    // The lines of a W x H cell, in drawing order.
    static std::vector<gridLine> cellLines(int width, int height, int row, bool horizontal, bool vertical);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // The last step of a cell: its check mark, icon and text, with no
    // background. A window that paints its own cell text derives from this
    // class and replaces this step, so the grid stays the list's.
    virtual void paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    ListUnity *list;
};
