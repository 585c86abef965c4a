/*
 * Builds the modal About window on the shared title canvas and runs it until it is closed.
 * Construction sets the frame, creates the controls and then fills in the backdrop and the version
 * text, so the window is complete before its dialog loop starts. The static entry point owns the
 * window's lifetime.
 */
#include "app/windowInfo.h"

#include "app/appVersion.h"
#include "app/titleCanvas.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"

#include <QCoreApplication>
#include <QKeyEvent>

windowInfo::windowInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Layout();
    CreateControls();
    Event_Open();
}

void windowInfo::Layout()
{
    setWindowTitle(QStringLiteral("BRENKLINE2 について"));
    setFixedSize(600, 370);
    setModal(true);
}

void windowInfo::CreateControls()
{
    title = createTitleCanvas(this);

    // A child of the canvas, so it lies over the title picture and its position counts from the
    // canvas's corner.
    version = new LabelUnity(title);
    version->setObjectName(QStringLiteral("texVersion"));
    version->setGeometry(317, 178, 165, 20);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(version, QColor(25, 25, 25));
    connect(version, &LabelUnity::Open, this, [this] { version->size(2); });

    closeButton = new PushButtonUnity(this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setGeometry(233, 319, 135, 34);
    closeButton->setText(QStringLiteral("閉じる"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &windowInfo::btnClose_Action);

    info = new LabelUnity(this);
    info->setObjectName(QStringLiteral("texInfo"));
    info->setGeometry(20, 292, 560, 20);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->setWordWrap(true);
    setTextColor(info, QColor(51, 51, 51));
    connect(info, &LabelUnity::Open, this, [this] { info->size(2); });

    openHouseControls(this);
}

void windowInfo::Event_Open()
{
    houseMenuBar::install(this, nullptr);
    // Repeats what createTitleCanvas did, now for the pixel ratio in force once the controls are
    // ready.
    setTitleBackdrop(title);
    info->setText(QStringLiteral("バージョン  ") + applicationShortVersion());
}

void windowInfo::btnClose_Action()
{
    // Delete-on-close is not set, so closing only hides the window and ends exec(); showModal does
    // the deleting.
    close();
}

void windowInfo::keyPressEvent(QKeyEvent *event)
{
    // Only keys that takeButtonKey leaves reach QDialog, which has its own answers to Escape and
    // Return.
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

void windowInfo::showModal(QWidget *opener)
{
    auto *window = new windowInfo(opener);
    window->exec();
    // A nested event loop may still hold events for it.
    window->deleteLater();
}
