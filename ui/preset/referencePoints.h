#pragma once

#include "shared/pointObject.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

// The reference-point picker: nine 12 x 12 boxes at the centre, the corners and
// the edge middles of a frame; a click on a box chooses it. Its own enabled
// flag only greys it and stops clicks from taking effect: presses and releases
// still arrive.
class referencePoints : public QWidget {
    Q_OBJECT
public:
    explicit referencePoints(QWidget *parent = nullptr);

    int64_t value() const { return pvalue; }
    // Stores any number; a point outside 0 to 8 is kept but shows no mark.
    void setValue(int64_t newValue);
    bool enabled() const { return enabled_; }
    void setEnabledFlag(bool flag);

    // The boxes' top-left corners, made at the first paint; empty before it.
    const std::vector<pointObject> &boxCorners() const { return points; }
    // The box holding (x, y), -1 for none. Both ends are inside: a box takes
    // presses on 13 x 13 pixel positions.
    int boxAt(double x, double y) const;

    // Tests drive the click window with their own clock (ticks of 1/60 s).
    void setTickSource(std::function<long long()> source) { ticks = std::move(source); }

    static constexpr int clickTicks = 500;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void createPoints();
    void click();

    int64_t pvalue = 0;
    std::vector<pointObject> points;
    bool clicking = false;
    long long clickTick = 0;
    int64_t clickIndex = -1;
    bool enabled_ = false;
    std::function<long long()> ticks;
};
