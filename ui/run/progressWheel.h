#pragma once

#include <QTimer>
#include <QWidget>

// The spinning wheel that stands in for a picture still being made: twelve
// spokes, one of them dark, turning while the wheel is shown.
class progressWheel : public QWidget {
    Q_OBJECT
public:
    explicit progressWheel(QWidget *parent = nullptr);

    bool spinning() const { return turner.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer turner;
    int step = 0;
};
