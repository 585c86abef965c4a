#pragma once

#include <QWidget>

class QTimer;

// A small spinning busy indicator; it turns only while it is shown.
class busyWheel : public QWidget {
    Q_OBJECT
public:
    explicit busyWheel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *timer = nullptr;
    int step = 0;
};
