/*
 * Keeps one picture and paints it from the top-left corner over the backdrop. All fitting is done
 * in draw(), which renders the scaled picture into a transparent image of the canvas's size, so
 * paintEvent treats both kinds alike. Nothing refits on a resize: a fitted picture keeps its old
 * size until draw() is called again.
 */
#include "ui/controls/CanvasUnity.h"

#include <QPainter>

CanvasUnity::CanvasUnity(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

bool CanvasUnity::fitPicture(int canvasWidth, int canvasHeight, int width, int height, rectObject &fitted,
                             QPointF &origin)
{
    // Without area on either side the ratios are infinite or undefined.
    if (canvasWidth <= 0 || canvasHeight <= 0 || width <= 0 || height <= 0)
        return false;
    const double byWidth = static_cast<double>(canvasWidth) / width;
    const double byHeight = static_cast<double>(canvasHeight) / height;
    // The smaller ratio fits both sides: a 50 x 50 picture in a 200 x 100 canvas gives 4 and 2, so
    // it becomes 100 x 100 at (50, 0).
    const double scale = byWidth > byHeight ? byHeight : byWidth;
    fitted.width = width * scale;
    fitted.height = height * scale;
    origin = QPointF((canvasWidth - fitted.width) / 2, (canvasHeight - fitted.height) / 2);
    return true;
}

void CanvasUnity::draw(const pictureRef &picture, bool fit)
{
    if (!picture || picture->isNull()) {
        clear();
        return;
    }
    if (!fit) {
        p = picture;
        update();
        return;
    }
    rectObject fitted;
    QPointF origin;
    if (!fitPicture(width(), height(), picture->width(), picture->height(), fitted, origin)) {
        clear();
        return;
    }
    auto canvasPicture = std::make_shared<QImage>(width(), height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever the memory held; the margins must show nothing.
    canvasPicture->fill(Qt::transparent);
    p = canvasPicture;
    const QImage scaled = picture->scaled(static_cast<int>(fitted.width), static_cast<int>(fitted.height),
                                          Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The casts cut fractions off, so a very thin picture can get a side of 0 and scale to a null
    // image; the canvas then shows only the backdrop.
    if (!scaled.isNull()) {
        QPainter painter(canvasPicture.get());
        painter.drawImage(origin, scaled);
    }
    update();
}

void CanvasUnity::clear()
{
    p.reset();
    update();
}

void CanvasUnity::setBackdrop(const QPixmap &backdrop)
{
    backdropPicture = backdrop;
    update();
}

void CanvasUnity::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!backdropPicture.isNull())
        painter.drawPixmap(0, 0, backdropPicture);
    if (p)
        painter.drawImage(0, 0, *p);
}
