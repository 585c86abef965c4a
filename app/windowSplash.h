#pragma once

#include "app/splashLoader.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class CanvasUnity;
class LabelUnity;
class QTimer;

// The start-up window: a borderless box with the title picture, the version
// and one status line. Two ticks of its one-shot timer load the settings and
// then hand over to the main window.
class windowSplash : public QWidget {
    Q_OBJECT
public:
    // The one instance: the open one, or a new one, which shows itself.
    static windowSplash *windowSplashImplicit();
    // Makes the main window of the hand-over (the watch window of the server).
    static void setMainWindowMaker(std::function<QWidget *()> maker);

    static constexpr int loadingDelay = 500;   // ms before each tick

    ~windowSplash() override;

    LabelUnity *texInfo() const { return info; }
    QTimer *initalize() const { return timer; }
    CanvasUnity *canTitle() const { return title; }
    LabelUnity *texVersion() const { return version; }
    int64_t phase = 0;
    splashLoader &loader() { return loading; }

    // The status line, repainted at once so it shows while the next step runs.
    void infoChange(const QString &text);

signals:
    void infoChanged(const QString &text);
    // The main window is shown; the start-up window closes next.
    void handedOver(QWidget *mainWindow);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    windowSplash();
    void Layout();
    void CreateControls();
    void Event_Open();
    void initalize_Action();

    LabelUnity *info = nullptr;
    QTimer *timer = nullptr;
    CanvasUnity *title = nullptr;
    LabelUnity *version = nullptr;
    splashLoader loading;
    bool closing = false;
};
