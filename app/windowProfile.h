#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QTextEdit;
class QTimer;
class objectCounterSource;

// A developer's monitor: every two seconds the live objects per class and the
// memory in use. No control of the server opens it; a developer shows it with
// getWindowProfile()->show().
class windowProfile : public QWidget {
    Q_OBJECT
public:
    explicit windowProfile(QWidget *parent = nullptr);

    QTextEdit *TextArea1() const { return text; }
    QTimer *Timer1() const { return timer; }
    // Where the counters come from (tests give their own).
    std::function<std::unique_ptr<objectCounterSource>()> makeSource;

    void Timer1_Action();

private:
    QTextEdit *text = nullptr;
    QTimer *timer = nullptr;
};

// The shared instance, made on first use.
windowProfile *getWindowProfile();
