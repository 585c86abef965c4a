#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>

// The viewer's picture canvas: one page layer drawn scaled about its centre
// at a canvas position, over the grey background, with a grey line along the
// top. Only the part of the scaled layer inside the canvas is drawn, from a
// picture scaled once per layer and rate, so scrolling a large page costs
// one blit of the canvas's size.
//
// Mouse, wheel and key events go to the window's handlers; a press that the
// handler does not take is followed by no drag and no release.
class displayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit displayCanvas(QWidget *parent = nullptr);

    // The layer to draw (null: the background alone), its scale and the
    // canvas position of its centre. The layer's pixels are shared, not copied.
    void setView(const QImage &layer, double scale, QPointF centre);
    // Drops the scaled pictures, as when the page's layers are released.
    void dropScaled();

    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void()> MouseUp;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(QWheelEvent *event)> MouseWheel;
    std::function<void(QKeyEvent *event)> KeyDown;
    std::function<void(QKeyEvent *event)> KeyUp;

    // Where the layer's top-left corner falls and how large the scaled layer
    // is, for a layer of `size` at `scale` centred at `centre`.
    static QRect scaledPlace(QSize size, double scale, QPointF centre);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    const QImage &scaledLayer();

    QImage layer;
    double scale = 1;
    QPointF centre;
    bool pressTaken = false;

    // The scaled pictures of the last two layers shown at the present rate:
    // the alternation switches between two layers every half second.
    struct scaledPicture {
        qint64 key = 0;
        double scale = 0;
        QImage picture;
    };
    std::vector<scaledPicture> scaled;
};
