/*
 * Runs the start-up window through two timer ticks: the first loads the settings, the second makes
 * and shows the main window and closes this one. The phase number says which tick is due, and the
 * one-shot timer is started again after the first. Status lines travel from the loader through a
 * callback to the label. Closing is refused until the hand-over has set its flag.
 */
#include "app/windowSplash.h"

#include "app/appVersion.h"
#include "app/titleCanvas.h"
#include "shared/getApp.h"
#include "ui/controls/setWindowIcon.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

// The window deletes itself on close, which clears this pointer, so a later request makes a new
// window.
QPointer<windowSplash> &implicitInstance()
{
    static QPointer<windowSplash> instance;
    return instance;
}

std::function<QWidget *()> &mainWindowMaker()
{
    static std::function<QWidget *()> maker;
    return maker;
}


} // namespace

windowSplash *windowSplash::windowSplashImplicit()
{
    QPointer<windowSplash> &instance = implicitInstance();
    if (!instance) {
        // The pointer is stored before the window is shown, so a nested call during show() finds
        // this instance. Event_Open comes last because it starts the timer.
        instance = new windowSplash;
        instance->show();
        instance->Event_Open();
    }
    return instance;
}

void windowSplash::setMainWindowMaker(std::function<QWidget *()> maker)
{
    mainWindowMaker() = std::move(maker);
}

windowSplash::windowSplash() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The loader is a member of this window, so the captured pointer stays valid for as long as
    // the loader can call back.
    loading.infoChange = [this](const QString &text) { infoChange(text); };
    Layout();
    CreateControls();
}

windowSplash::~windowSplash() = default;

void windowSplash::Layout()
{
    setWindowTitle(QString());
    setFixedSize(600, 320);
    // Centres the window in the area left free by task bars: on a free area of 1920 x 1040 at the
    // origin its corner goes to (660, 360). Without a screen it is not moved.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void windowSplash::CreateControls()
{
    info = new LabelUnity(this);
    info->setObjectName(QStringLiteral("texInfo"));
    info->setGeometry(20, 290, 560, 20);
    setTextColor(info, QColor(50, 50, 50));
    info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(info, &LabelUnity::Open, this, [this] { info->size(2); });

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("initalize"));
    timer->setInterval(loadingDelay);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &windowSplash::initalize_Action);

    title = createTitleCanvas(this);

    version = new LabelUnity(title);
    version->setObjectName(QStringLiteral("texVersion"));
    version->setGeometry(279, 178, 203, 20);
    // Stands only until Event_Open puts in the application's own version.
    version->setText(QStringLiteral("version. 2.0.0"));
    setTextColor(version, QColor(25, 25, 25));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(version, &LabelUnity::Open, this, [this] { version->size(2); });

    openHouseControls(this);
}

void windowSplash::Event_Open()
{
    setTitleBackdrop(title);
    houseMenuBar::install(this, nullptr);
    const QString folder = QFileInfo(applicationProgramFile()).absolutePath();
    ::setWindowIcon(this, QDir(folder).filePath(QStringLiteral("icon_server_win64.ico")));
    version->setText(QStringLiteral("version ") + applicationShortVersion());
    timer->start();
}

void windowSplash::initalize_Action()
{
    timer->stop();
    // Nothing may leave a timer handler by an exception; the loading goes on
    // with what was read, as for any other failure.
    try {
        if (phase == 0) {
            loading.load();
            phase = 1;
            // The timer fires once per start, so the second tick must be asked for here. The event
            // loop runs in between and can paint the last status line.
            timer->start();
        } else if (phase == 1) {
            // Without a maker there is no main window; the signal then carries null and this
            // window closes all the same.
            QWidget *main = mainWindowMaker() ? mainWindowMaker()() : nullptr;
            if (main)
                main->show();
            emit handedOver(main);
            // Must be set before close(), because closeEvent ignores the request while the flag is
            // false.
            closing = true;
            close();
        }
    } catch (...) {
        // The phase moves on only after load() returns, so 0 here means that the loading threw.
        // The hand-over is then scheduled as after a normal load.
        if (phase == 0) {
            phase = 1;
            timer->start();
        }
    }
}

void windowSplash::infoChange(const QString &text)
{
    info->setText(text);
    // An update() would only queue the painting until load() returns to the event loop, and the
    // lines in between would not be seen.
    info->repaint();
    emit infoChanged(text);
}

void windowSplash::closeEvent(QCloseEvent *event)
{
    // Some window managers close a borderless window too (Alt+F4); before the
    // hand-over that would end the program or lose the loading.
    if (!closing) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
