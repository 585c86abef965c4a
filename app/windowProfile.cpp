/*
 * Shows a text report of object counters and refreshes it on a repeating timer. Each tick makes a
 * new counter source, turns it into text and replaces the whole content. The timer starts in the
 * constructor, so it runs whether or not the window is shown.
 */
#include "app/windowProfile.h"

#include "app/objectProfile.h"
#include "platform/font/houseFont.h"

#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

windowProfile::windowProfile(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint)
{
    makeSource = [] { return std::make_unique<liveObjectSource>(); };
    setWindowTitle(QStringLiteral("object profile"));
    resize(380, 600);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    // The text area fills the window whatever its size.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text = new QTextEdit(this);
    text->setObjectName(QStringLiteral("TextArea1"));
    layout->addWidget(text);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font = text->font();
    setHouseFontSize(font, 11);
    text->setFont(font);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("Timer1"));
    // The first report comes after one full interval; until then the text area is empty.
    timer->setInterval(2000);
    connect(timer, &QTimer::timeout, this, &windowProfile::Timer1_Action);
    timer->start();
}

void windowProfile::Timer1_Action()
{
    if (!text)
        return;
    try {
        // The maker is called anew on each tick, so a replaced one counts from the next tick. If
        // it throws, the previous report stays on screen.
        const std::unique_ptr<objectCounterSource> source = makeSource();
        text->setPlainText(objectProfileText(*source));
    } catch (...) {
        // A monitor tick never takes the program down.
    }
}

windowProfile *getWindowProfile()
{
    // The guarded pointer turns null when the window is destroyed, so the next call makes a new
    // one instead of returning a dangling pointer.
    static QPointer<windowProfile> instance;
    if (!instance)
        instance = new windowProfile;
    return instance;
}
