#include "ui/preset/referencePoints.h"

#include "shared/waitSeconds.h"

#include <QMouseEvent>
#include <QPainter>

referencePoints::referencePoints(QWidget *parent) : QWidget(parent), ticks(tickCount)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void referencePoints::setValue(int64_t newValue)
{
    pvalue = newValue;
    update();
}

void referencePoints::setEnabledFlag(bool flag)
{
    enabled_ = flag;
    update();
}

void referencePoints::createPoints()
{
    // Halves stay unrounded: an odd free width puts a box on a half pixel.
    const double w = width();
    const double h = height();
    const double midX = (w - 12) / 2;
    const double midY = (h - 12) / 2;
    points = {{midX, midY}, {1, 1},         {midX, 1},      {w - 13, 1},    {1, midY},
              {w - 13, midY}, {1, h - 13},  {midX, h - 13}, {w - 13, h - 13}};
}

int referencePoints::boxAt(double x, double y) const
{
    for (size_t i = 0; i < points.size(); ++i) {
        const pointObject &p = points[i];
        if (p.x <= x && x <= p.x + 12 && p.y <= y && y <= p.y + 12)
            return static_cast<int>(i);
    }
    return -1;
}

void referencePoints::paintEvent(QPaintEvent *)
{
    if (points.empty())
        createPoints();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // An outline of w x h pixels starting at (x, y), as the frame and the
    // boxes are measured.
    const auto outline = [&painter](double x, double y, double w, double h, int grey) {
        painter.setPen(QPen(QColor(grey, grey, grey), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(x, y, w - 1, h - 1));
    };
    const auto fill = [&painter](double x, double y, double w, double h, int grey) {
        painter.fillRect(QRectF(x, y, w, h), QColor(grey, grey, grey));
    };
    outline(5, 5, width() - 10, height() - 10, enabled_ ? 150 : 200);
    const int inner = enabled_ ? 100 : 200;
    for (const pointObject &p : points) {
        fill(p.x - 2, p.y - 2, 16, 16, 230);
        outline(p.x, p.y, 12, 12, enabled_ ? 200 : 225);
        outline(p.x + 1, p.y + 1, 10, 10, inner);
    }
    // A point from a jobs file may lie outside the nine boxes: it is kept, and shows no mark.
    if (pvalue >= 0 && pvalue < static_cast<int64_t>(points.size())) {
        const pointObject &p = points[static_cast<size_t>(pvalue)];
        fill(p.x + 3, p.y + 3, 6, 6, inner);
    }
}

void referencePoints::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    clickIndex = boxAt(at.x(), at.y());
    if (clickIndex < 0) {
        event->ignore();
        return;
    }
    clicking = true;
    clickTick = ticks();
    event->accept();
}

void referencePoints::mouseMoveEvent(QMouseEvent *event)
{
    // While the button is held the press keeps the mouse, and Qt sends the
    // Leave only after the release: moving off the control is the leaving.
    if (clicking && !rect().contains(event->position().toPoint()))
        clicking = false;
    event->accept();
}

void referencePoints::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!clicking)
        return;
    clicking = false;
    if (clickTick + clickTicks < ticks())
        return;
    const QPointF at = event->position();
    if (boxAt(at.x(), at.y()) == clickIndex)
        click();
}

void referencePoints::leaveEvent(QEvent *event)
{
    clicking = false;
    QWidget::leaveEvent(event);
}

void referencePoints::click()
{
    if (!enabled_)
        return;
    setValue(clickIndex);
    emit Clicked();
}
