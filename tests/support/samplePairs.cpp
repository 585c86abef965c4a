/*
 * Draws the pages with QPainter onto a QPdfWriter, all through one page loop that gets the drawing
 * function as an argument. The drawing code works in millimetres turned into dots for 300 dpi,
 * which holds only while the loop sets the same resolution and no margins. Both versions run the
 * same code and differ just where the changed flag is tested, so a pair has no other differences
 * in its drawing.
 */
#include "support/samplePairs.h"

#include <QFont>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

void drawArtworkPage(QPainter &g, bool changed)
{
    // Dots per millimetre at 300 dpi, about 11.81: the 12 mm heading becomes 141 pixels.
    const double mm = 300 / 25.4;
    g.setRenderHint(QPainter::Antialiasing);
    QFont heading(QStringLiteral("IPAGothic"));
    heading.setPixelSize(int(12 * mm));
    g.setFont(heading);
    g.setPen(QColor(20, 40, 120));
    g.drawText(QPointF(15 * mm, 30 * mm), QStringLiteral("春の新商品フェア"));

    // The gradient starts from the same x as the rectangle, so the colours move along with the
    // panel.
    const double panelX = (changed ? 117 : 115) * mm;
    QLinearGradient gradient(panelX, 45 * mm, panelX + 80 * mm, 125 * mm);
    gradient.setColorAt(0, QColor(250, 200, 40));
    gradient.setColorAt(1, QColor(220, 60, 90));
    g.fillRect(QRectF(panelX, 45 * mm, 80 * mm, 80 * mm), gradient);
    g.setPen(Qt::white);
    g.drawText(QRectF(panelX, 70 * mm, 80 * mm, 30 * mm), Qt::AlignCenter, QStringLiteral("SALE"));

    QFont body(QStringLiteral("IPAGothic"));
    body.setPixelSize(int(3.5 * mm));
    g.setFont(body);
    g.setPen(Qt::black);
    const QString line = QStringLiteral("毎日の暮らしに寄り添う品質をお届けします。Quality for every day, ");
    for (int row = 0; row < 38; ++row) {
        QString text = line;
        // Both words have two characters and lie within the first 24, so the cut below falls at
        // the same place in both versions.
        if (changed && row == 17)
            text.replace(QStringLiteral("品質"), QStringLiteral("品格"));
        g.drawText(QPointF(15 * mm, (50 + row * 6) * mm), text.left(24));
    }
    g.setPen(QPen(QColor(60, 60, 60), 0.3 * mm));
    for (int row = 0; row < 12; ++row) {
        const double y = (140 + row * 10) * mm;
        g.drawLine(QPointF(110 * mm, y), QPointF(195 * mm, y));
        g.drawText(QPointF(112 * mm, y - 3 * mm), QStringLiteral("商品 %1").arg(row + 1));
        // Row 7 costs 980 + 840 = 1820, and 1920 in the changed version.
        const int price = 980 + row * 120 + (changed && row == 7 ? 100 : 0);
        g.drawText(QPointF(170 * mm, y - 3 * mm), QStringLiteral("¥%1").arg(price));
    }
    if (changed) {
        g.setBrush(QColor(0, 150, 70));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QPointF(185 * mm, 265 * mm), 9 * mm, 9 * mm);
    }
}

void drawManualPage(QPainter &g, int page, bool changed)
{
    const double mm = 300 / 25.4;
    QFont heading(QStringLiteral("DejaVu Serif"));
    heading.setPixelSize(int(6 * mm));
    g.setFont(heading);
    g.setPen(Qt::black);
    g.drawText(QPointF(25 * mm, 30 * mm), QStringLiteral("%1. Reading and writing encoded data").arg(page + 1));
    QFont body(QStringLiteral("DejaVu Serif"));
    body.setPixelSize(int(3.2 * mm));
    g.setFont(body);
    const QString line = QStringLiteral("The library decodes each element in turn and returns its value; an element "
                                        "that does not fit its definition is %1.");
    for (int row = 0; row < 48; ++row) {
        // Row 30 has its baseline at 42 + 30 * 4.8 = 186 mm. The replaced word ends the sentence,
        // so only the full stop after it shifts.
        const bool changedRow = changed && row == 30;
        const QString text = line.arg(changedRow ? QStringLiteral("refused") : QStringLiteral("rejected"));
        g.drawText(QPointF(25 * mm, (42 + row * 4.8) * mm), text);
    }
    g.drawText(QPointF(105 * mm, 265 * mm), QString::number(page + 1));
}

// Calls draw with the painter and the page number from 0. False means that painting could not
// begin, a page could not be added or painting did not end well; a partial file may then remain.
template <class Draw>
bool writePages(const QString &path, const QPageSize &size, int pages, Draw draw)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(size);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    // Declared after the writer and so destroyed before it, which lets an early return end the
    // painting while the writer still exists.
    QPainter g;
    if (!g.begin(&pdf))
        return false;
    for (int page = 0; page < pages; ++page) {
        // begin() has already opened the first page, so a new one is asked for from the second on.
        if (page > 0 && !pdf.newPage())
            return false;
        draw(g, page);
    }
    return g.end();
}

} // namespace

bool writeArtworkPdf(const QString &path, bool changed, int pages)
{
    return writePages(path, QPageSize(QPageSize::A4), pages, [changed](QPainter &g, int) { drawArtworkPage(g, changed); });
}

bool writeManualPdf(const QString &path, bool changed, int pages)
{
    // With two pages the flag reaches page 1 only, and page 0 is the same in both versions.
    return writePages(path, QPageSize(QPageSize::Letter), pages,
                      [changed, pages](QPainter &g, int page) { drawManualPage(g, page, changed && page == pages - 1); });
}
