/*
 * Draws a ring of twelve fading spokes and turns it by one spoke per timer tick. The tick advances
 * the step and asks for a repaint, and painting derives each spoke's fade from that step alone.
 * The show and hide events start and stop the timer.
 */
#include "ui/watch/busyWheel.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int spokes = 12;
}

busyWheel::busyWheel(QWidget *parent) : QWidget(parent), timer(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    // Twelve ticks of 80 ms make one turn in 960 ms.
    timer->setInterval(80);
    connect(timer, &QTimer::timeout, this, [this] {
        step = (step + 1) % spokes;
        update();
    });
}

void busyWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest, the ones behind it fade.
        const int age = (step - i + spokes) % spokes;
        QColor colour(60, 60, 60);
        // At step 2, spoke 2 has age 0 and is opaque, spoke 1 has alpha 11/12, and spoke 3, with
        // age 11, has 1/12.
        colour.setAlphaF(1.0 - age / qreal(spokes));
        painter.setPen(QPen(colour, std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / spokes);
    }
}

void busyWheel::showEvent(QShowEvent *)
{
    timer->start();
}

void busyWheel::hideEvent(QHideEvent *)
{
    timer->stop();
}
