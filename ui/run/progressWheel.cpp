/*
 * Draws a ring of fading strokes and turns it one stroke per timer tick; the timer runs only
 * between the show and hide events.
 */
#include "ui/run/progressWheel.h"

#include <QPainter>

namespace {
constexpr int spokes = 12;
}

progressWheel::progressWheel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    turner.setInterval(80);
    connect(&turner, &QTimer::timeout, this, [this] {
        step = (step + 1) % spokes;
        update();
    });
}

void progressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen;
    pen.setWidthF(qMax<qreal>(1.5, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The spoke of the current step is darkest; the ones behind it fade.
        const int age = (step - i + spokes) % spokes;
        // Alpha falls from 255 at age 0 to 72 at age 11, as 11 * 200 / 12 gives 183 in whole
        // numbers.
        pen.setColor(QColor(60, 60, 60, 255 - age * 200 / spokes));
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        // At side 20 the line ends 9 from the centre and its round cap adds 1, just reaching the
        // edge.
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.restore();
    }
}

void progressWheel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    turner.start();
}

void progressWheel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    turner.stop();
}
