/*
 * Paints a list cell in three passes: the style's item panel, the grid lines from cellLines, then
 * the content through paintText. The two line switches are read from the list at each paint, so a
 * change shows with the next repaint.
 */
#include "ui/controls/gridLineDelegate.h"

#include "ui/controls/ListUnity.h"

#include <QApplication>
#include <QPainter>

gridLineDelegate::gridLineDelegate(ListUnity *list) : QStyledItemDelegate(list), list(list) {}

// An 80 by 20 cell in row 0 with both switches on gets its top edge at y 0, its bottom edge at y
// 19 and its right edge at x 79. Row 1 gets no top edge, since the bottom line of the row above
// already divides them. The column line comes last, so its colour takes the pixels where the lines
// meet.
std::vector<gridLine> gridLineDelegate::cellLines(int width, int height, int row, bool horizontal,
                                                  bool vertical)
{
    const QColor rowLine(200, 200, 200);
    const QColor columnLine(230, 230, 230);
    std::vector<gridLine> lines;
    // The first row's top edge is always drawn, so the grid is closed at the top.
    if (row == 0)
        lines.push_back({QLine(0, 0, width, 0), rowLine});
    if (horizontal)
        lines.push_back({QLine(0, height - 1, width, height - 1), rowLine});
    if (vertical)
        lines.push_back({QLine(width - 1, 0, width - 1, height - 1), columnLine});
    return lines;
}

void gridLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    // Rows below a parent item count from 0 again; -1 keeps the first of them from getting the top
    // edge.
    const int row = index.parent().isValid() ? -1 : index.row();
    painter->save();
    // The horizontal lines end at x = width, one pixel past the cell, and the clip cuts that off.
    // It is set before the translation because opt.rect is in the view's coordinates.
    painter->setClipRect(opt.rect);
    painter->translate(opt.rect.topLeft());
    for (const gridLine &g : cellLines(opt.rect.width(), opt.rect.height(), row,
                                       list->horizontalLineEnabled, list->verticalLineEnabled)) {
        painter->setPen(g.color);
        painter->drawLine(g.line);
    }
    painter->restore();

    // The text pass must not fill the background again over the lines: keep the
    // selected text colour but drop every background of the item.
    QStyleOptionViewItem text = opt;
    // Must run before State_Selected is cleared below: without that state the style draws with the
    // Text colour, which therefore has to carry the highlighted one.
    if (text.state & QStyle::State_Selected) {
        const auto group = (text.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        text.palette.setColor(QPalette::Text, text.palette.color(group, QPalette::HighlightedText));
    }
    text.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    text.backgroundBrush = Qt::NoBrush;
    text.features &= ~QStyleOptionViewItem::Alternate;
    paintText(painter, text, index);
}

void gridLineDelegate::paintText(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}
