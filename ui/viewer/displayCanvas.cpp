/*
 * Draws one page layer at the scale and centre given by setView, and passes mouse, wheel and key
 * input to the std::function hooks its owner fills in. setView only stores its arguments, so the
 * owner calls update() to have them painted. paintEvent places the layer with scaledPlace and, at
 * rates up to 1, draws from the small cache that scaledLayer keeps.
 */
#include "ui/viewer/displayCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

displayCanvas::displayCanvas(QWidget *parent) : QWidget(parent)
{
    // Qt does not clear the background of an opaque widget, so paintEvent has to cover the exposed
    // rectangle itself; its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
}

void displayCanvas::setView(const QImage &newLayer, double newScale, QPointF newCentre)
{
    layer = newLayer;
    scale = newScale;
    centre = newCentre;
}

void displayCanvas::dropScaled()
{
    scaled.clear();
    layer = QImage();
}

// The corner is floored and the size rounded, to at least one pixel each way. A 1000 x 1400 layer
// at 0.5 centred at (400, 300) gives the corner (150, -50) and the size 500 x 700.
QRect displayCanvas::scaledPlace(QSize size, double scale, QPointF centre)
{
    const double width = size.width() * scale;
    const double height = size.height() * scale;
    return QRect(static_cast<int>(std::floor(centre.x() - width / 2)),
                 static_cast<int>(std::floor(centre.y() - height / 2)),
                 std::max(1, static_cast<int>(std::lround(width))), std::max(1, static_cast<int>(std::lround(height))));
}

const QImage &displayCanvas::scaledLayer()
{
    if (scale == 1)
        return layer;
    // cacheKey identifies the pixel content, so copies of a QImage that share their pixels find
    // the same entry.
    const qint64 key = layer.cacheKey();
    std::erase_if(scaled, [this](const scaledPicture &s) { return s.scale != scale; });
    for (const scaledPicture &s : scaled)
        if (s.key == key)
            return s.picture;
    // The two layers the alternation switches between stay; a third one
    // replaces the older, since a 600 dpi layer at 90 % is over 100 MB.
    if (scaled.size() >= 2)
        scaled.erase(scaled.begin());
    const QRect place = scaledPlace(layer.size(), scale, centre);
    scaled.push_back({key, scale, layer.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    return scaled.back().picture;
}

void displayCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(200, 200, 200));
    if (layer.isNull())
        return;
    const QRect place = scaledPlace(layer.size(), scale, centre);
    const QRect visible = place.intersected(event->rect());
    if (!visible.isEmpty()) {
        if (scale <= 1) {
            const QImage &picture = scaledLayer();
            // The visible part is moved into the picture's own coordinates: with the place at
            // (150, -50), a visible corner of (150, 0) reads from (0, 50).
            painter.drawImage(visible.topLeft(), picture, visible.translated(-place.topLeft()));
        } else {
            // Enlarged, only the source pixels under the visible part are scaled.
            const QRectF source((visible.left() - place.left()) / scale, (visible.top() - place.top()) / scale,
                                visible.width() / scale, visible.height() / scale);
            painter.drawImage(QRectF(visible), layer, source);
        }
    }
    painter.setPen(QColor(150, 150, 150));
    painter.drawLine(0, 0, width(), 0);
}

void displayCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    pressTaken = MouseDown && MouseDown(at.x(), at.y());
}

void displayCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (pressTaken && MouseDrag) {
        const QPoint at = event->position().toPoint();
        MouseDrag(at.x(), at.y());
    }
}

void displayCanvas::mouseReleaseEvent(QMouseEvent *)
{
    if (pressTaken && MouseUp)
        MouseUp();
    pressTaken = false;
}

void displayCanvas::enterEvent(QEnterEvent *)
{
    if (MouseEnter)
        MouseEnter();
}

void displayCanvas::leaveEvent(QEvent *)
{
    if (MouseExit)
        MouseExit();
}

void displayCanvas::wheelEvent(QWheelEvent *event)
{
    if (MouseWheel)
        MouseWheel(event);
    // Accepted even without a handler, so the wheel does not go on to the parent widget.
    event->accept();
}

void displayCanvas::keyPressEvent(QKeyEvent *event)
{
    if (KeyDown)
        KeyDown(event);
    QWidget::keyPressEvent(event);
}

void displayCanvas::keyReleaseEvent(QKeyEvent *event)
{
    if (KeyUp)
        KeyUp(event);
    QWidget::keyReleaseEvent(event);
}
