#pragma once

#include "shared/rectObject.h"
#include "ui/controls/pictureRef.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

// The house canvas: shows one picture, unchanged from its top-left corner or
// fitted whole and centred, over an optional backdrop. It fills no background.
class CanvasUnity : public QWidget {
    Q_OBJECT
public:
    explicit CanvasUnity(QWidget *parent = nullptr);

    // Shows the picture; fitted, it is scaled with its proportions kept into a
    // new picture of the canvas's present size. A null picture, and a fitted
    // draw where the picture or the canvas has no area, clear the canvas.
    void draw(const pictureRef &picture, bool fit);
    void clear();

    // The picture the canvas paints: the caller's own after an unfitted draw,
    // the canvas's own after a fitted one, null when empty.
    const pictureRef &picture() const { return p; }

    void setBackdrop(const QPixmap &backdrop);
    const QPixmap &backdrop() const { return backdropPicture; }

    // The fitted size (width, height of the record) and its top-left corner of
    // a w x h picture in a W x H canvas; false when any of them is not positive.
    static bool fitPicture(int canvasWidth, int canvasHeight, int width, int height, rectObject &fitted,
                           QPointF &origin);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    pictureRef p;
    QPixmap backdropPicture;
};
