#pragma once

#include <QWidget>

class QToolButton;

// The house pair of up and down arrows, which code can press too.
class UpDownArrowsUnity : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrowsUnity(QWidget *parent = nullptr);

    // Raise Up or Down exactly as a click on that arrow does.
    void changeUp();
    void changeDown();

    QToolButton *upArrow() const { return up; }
    QToolButton *downArrow() const { return down; }

signals:
    void Up();
    void Down();

private:
    QToolButton *up;
    QToolButton *down;
};
