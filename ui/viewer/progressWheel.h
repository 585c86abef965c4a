#pragma once

#include <QTimer>
#include <QWidget>

// A small spinning busy indicator; it turns while it is visible.
class progressWheel : public QWidget {
    Q_OBJECT
public:
    explicit progressWheel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer turn;
    int step = 0;
};
