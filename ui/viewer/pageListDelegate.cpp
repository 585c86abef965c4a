#include "ui/viewer/pageListDelegate.h"

#include "platform/font/houseFont.h"

#include <QFontMetrics>
#include <QPainter>

QString pageListDelegate::badgeText(int64_t count)
{
    return count > 99 ? QStringLiteral("+99") : QString::number(count);
}

QColor pageListDelegate::badgeColor(int64_t count)
{
    return count >= 1 ? QColor(255, 40, 40) : QColor(170, 170, 170);
}

QSize pageListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), rowHeight);
}

void pageListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The list's own background, with the selection highlight; the cell text
    // is empty. The current row is not marked: the page on screen may be another.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    const QRect cell = option.rect;
    painter->save();
    painter->translate(cell.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QColor(200, 200, 200));
    painter->drawLine(0, cell.height() - 1, cell.width(), cell.height() - 1);

    // The row is laid out in pixels, the badge at 55; the sizes are layout
    // points like every window's, so "400ページ" ends before the badge.
    QFont font(houseFontFamily);
    setHouseFontSize(font, 11);
    painter->setFont(font);
    painter->setPen(QColor(100, 100, 100));
    const QString number = QString::number(index.row() + 1);
    const int numberWidth = static_cast<int>(QFontMetricsF(font).horizontalAdvance(number));
    painter->drawText(QPointF(5, 20), number);
    setHouseFontSize(font, 8);
    painter->setFont(font);
    painter->drawText(QPointF(numberWidth + 7, 20), QStringLiteral("ページ"));

    const int64_t count = index.data(Qt::UserRole).toLongLong();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeColor(count));
    painter->drawEllipse(QRectF(55, 5, 20, 19));
    const QString badge = badgeText(count);
    setHouseFontSize(font, 10);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const int badgeWidth = static_cast<int>(QFontMetricsF(font).horizontalAdvance(badge));
    painter->drawText(QPointF(55 + (20 - badgeWidth) / 2.0, 18), badge);
    painter->restore();
}
