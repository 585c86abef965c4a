/*
 * Builds the title canvas the start-up and About windows share, gives it its picture and recolours
 * labels.
 */
#include "app/titleCanvas.h"

#include "app/pictureItem.h"
#include "ui/controls/CanvasUnity.h"

CanvasUnity *createTitleCanvas(QWidget *window)
{
    auto *canvas = new CanvasUnity(window);
    canvas->setObjectName(QStringLiteral("canTitle"));
    canvas->setGeometry(0, 0, 600, 280);
    canvas->setFocusPolicy(Qt::NoFocus);
    setTitleBackdrop(canvas);
    return canvas;
}

void setTitleBackdrop(CanvasUnity *canvas)
{
    // No picture leaves the canvas without a backdrop.
    const pictureItemRef picture = title_server_600();
    // The pixmap is made for the canvas's present device pixel ratio, so a later call can follow a
    // changed scale.
    canvas->setBackdrop(picture ? picture->pixmap(canvas->devicePixelRatioF()) : QPixmap());
}

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
