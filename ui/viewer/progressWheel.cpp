/*
 * Draws twelve spokes in graded greys and moves the grading on by one spoke at each timer tick,
 * the timer running from showEvent to hideEvent.
 */
#include "ui/viewer/progressWheel.h"

#include <QPainter>

#include <cmath>

progressWheel::progressWheel(QWidget *parent) : QWidget(parent)
{
    turn.setInterval(80);
    connect(&turn, &QTimer::timeout, this, [this] {
        step = (step + 1) % 12;
        update();
    });
}

void progressWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = std::min(width(), height()) / 2.0 - 1;
    for (int i = 0; i < 12; ++i) {
        const double angle = (i * 30.0) * M_PI / 180.0;
        // The spoke at step is darkest at 80 and the one just behind it lightest at 80 + 11 * 14 =
        // 234; adding 12 keeps the remainder from going negative.
        const int shade = 80 + ((i - step + 12) % 12) * 14;
        painter.setPen(QPen(QColor(shade, shade, shade), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * outer * 0.45,
                         centre + QPointF(std::cos(angle), std::sin(angle)) * outer);
    }
}

void progressWheel::showEvent(QShowEvent *)
{
    turn.start();
}

void progressWheel::hideEvent(QHideEvent *)
{
    turn.stop();
}
