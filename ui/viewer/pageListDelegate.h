#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints a row of the viewer's page list: the page number, "ページ" and an
// oval badge with the page's difference count, which the row keeps in
// Qt::UserRole; a light grey line runs along the bottom of every row.
class pageListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int rowHeight = 30;
    // "+99" from 100 on, otherwise the count.
    static QString badgeText(int64_t count);
    // Red with at least one difference, grey otherwise.
    static QColor badgeColor(int64_t count);
};
