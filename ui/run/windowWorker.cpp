/*
 * Runs an inspection page by page behind a modal dialog and shows its progress. A timer starts one
 * page per shot; during the page the engine reports through message() and updateAll(), which let
 * waiting events through so that a cancel is noticed in the middle of a page. Such a call can
 * therefore end the run, which is why `finished` is tested before more is done. The ways out meet
 * in closeWindow(), which accepts the dialog only if the last page went through without an error.
 */
#include "ui/run/windowWorker.h"

#include "shared/getApp.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/run/statusContainer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace {

void letEventLoopRun()
{
    if (QCoreApplication *app = getApp())
        app->processEvents();
}

// The progress bar takes int: 3,000,000,000 becomes 2,147,483,647 and -5 becomes 0, where a bare
// cast could change even the sign.
int clampedInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

windowWorker::windowWorker(const brenkRef &engine, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), brenk(engine)
{
    // The engine is linked first: the opening reads it and the page loop reports through it.
    if (brenk)
        brenk->panel = this;
    Layout();
    CreateControls();
    Event_Open();
}

windowWorker::~windowWorker()
{
    timer.stop();
    // Clears only its own link; an engine that already reports to another window keeps that one.
    if (brenk && brenk->panel == this)
        brenk->panel = nullptr;
}

void windowWorker::Layout()
{
    setWindowTitle(QStringLiteral("検版実行中"));
    setFixedSize(720, 380);
    setModal(true);
    houseMenuBar::install(this, nullptr);
    // The next page is timed only after the last one has returned, so events let through during a
    // page cannot start a second one inside it.
    timer.setSingleShot(true);
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &windowWorker::runTimer_Action);
}

void windowWorker::CreateControls()
{
    otherLabel = new LabelUnity(this);
    otherLabel->setObjectName(QStringLiteral("texOther"));
    otherLabel->setGeometry(11, 14, 70, 20);
    otherLabel->setText(QStringLiteral("検版ジョブ："));

    presetLabel = new LabelUnity(this);
    presetLabel->setObjectName(QStringLiteral("texPreset"));
    presetLabel->setGeometry(75, 14, 525, 20);
    presetLabel->setTextFormat(Qt::PlainText);

    closeButton = new PushButtonUnity(this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setGeometry(608, 7, 100, 34);
    closeButton->setText(QStringLiteral("キャンセル"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &windowWorker::btnClose_Action);

    const char *names[2] = {"beforeContainer", "afterContainer"};
    const int tops[2] = {45, 181};
    for (int i = 0; i < 2; ++i) {
        panels[i] = new statusContainer(this);
        panels[i]->setObjectName(QLatin1String(names[i]));
        panels[i]->setGeometry(0, tops[i], 720, 135);
        panels[i]->setTitle(QString());
    }

    infoLabel = new LabelUnity(this);
    infoLabel->setObjectName(QStringLiteral("texInfo"));
    infoLabel->setGeometry(11, 330, 570, 20);
    infoLabel->setTextFormat(Qt::PlainText);

    pageLabel = new LabelUnity(this);
    pageLabel->setObjectName(QStringLiteral("texPage"));
    pageLabel->setGeometry(602, 330, 107, 20);
    pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setGeometry(11, 350, 696, 20);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);

    openHouseControls(this);
    // The substitute font is wider than the design's: the job name moves
    // right as far as its caption needs.
    const int captionWidth = std::max(70, otherLabel->sizeHint().width());
    otherLabel->resize(captionWidth, 20);
    // A caption 70 wide puts the name at 83 with a width of 517, one of 90 at 103 with 497; the
    // right edge stays at 600, short of the button at 608.
    const int presetLeft = std::max(75, 11 + captionWidth + 2);
    presetLabel->setGeometry(presetLeft, 14, 600 - presetLeft, 20);
}

void windowWorker::Event_Open()
{
    if (!brenk) {
        // Nothing to run: the window closes as soon as it is shown, not committed.
        QTimer::singleShot(0, this, &windowWorker::closeWindow);
        return;
    }
    presetLabel->setText(brenk->job ? brenk->job->name : QString());
    panels[0]->setTitle(QStringLiteral("旧版"));
    panels[0]->setFile(brenk->inputfiles.value(0));
    panels[1]->setTitle(QStringLiteral("新版"));
    panels[1]->setFile(brenk->inputfiles.value(1));
    // Each page counts for 100 steps, so three pages give a range of 0 to 300.
    bar->setMaximum(clampedInt(brenk->pageCount * 100));
    bar->setValue(0);
    timer.start();
}

statusContainer *windowWorker::panelOf(int64_t index) const
{
    return index == 0 || index == 1 ? panels[index] : nullptr;
}

void windowWorker::runTimer_Action()
{
    timer.stop();
    if (finished || !brenk)
        return;
    brenk->run(pageIndex);
    // An error, the cancel among them, ends the run before the page count is
    // looked at, so a failed or cancelled last page is never committed.
    if (brenk->error != 0 || finished) {
        closeWindow();
        return;
    }
    // With three pages the index runs through 0, 1 and 2, and the step to 3 commits the run.
    ++pageIndex;
    if (pageIndex >= brenk->pageCount) {
        commited = true;
        closeWindow();
        return;
    }
    timer.start();
}

void windowWorker::btnClose_Action()
{
    if (finished)
        return;
    // Raised before the window closes, so that a page still in work finds it at the engine's next
    // cancel check.
    if (brenk)
        brenk->setUserCancel(true);
    closeWindow();
}

void windowWorker::closeWindow()
{
    if (finished)
        return;
    // Set before done(), so that a cancel or close arriving from here on does nothing and the
    // first outcome stands.
    finished = true;
    timer.stop();
    // A page in work goes on until the engine's next cancel check; exec()
    // returns once it has unwound.
    QDialog::done(commited ? QDialog::Accepted : QDialog::Rejected);
}

int windowWorker::exec()
{
    // The timer starts in the constructor, so events handled before this call may already have
    // ended the run. Opening then would show a window with no timer left to close it; the stored
    // result is returned instead.
    if (finished)
        return QDialog::result();
    return QDialog::exec();
}

// QDialog's own closing, by Escape for instance, comes here and becomes a cancel. closeWindow()
// ends through done(), so it does not come back.
void windowWorker::reject()
{
    btnClose_Action();
}

void windowWorker::closeEvent(QCloseEvent *event)
{
    btnClose_Action();
    event->accept();
}

void windowWorker::keyPressEvent(QKeyEvent *event)
{
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

void windowWorker::message(const QString &text)
{
    if (finished)
        return;
    infoLabel->setText(text);
    letEventLoopRun();
}

void windowWorker::updateAll()
{
    if (finished || !brenk)
        return;
    if (const progressRef &progress = brenk->progress) {
        pageLabel->setText(QStringLiteral("ページ：") + QString::number(progress->pageIndex + 1) + QStringLiteral(" / ") +
                           QString::number(brenk->pageCount));
        // QProgressBar ignores a value outside its range, so one over the maximum would leave the
        // bar where it was; it is cut instead.
        bar->setValue(std::min(clampedInt(progress->totalPercent()), bar->maximum()));
    }
    for (int side = 0; side < 2; ++side) {
        const QString file = brenk->inputfiles.value(side);
        if (file.isEmpty())
            continue;
        panels[side]->setFile(file);
        panels[side]->setPath(brenk->inputPaths.value(side));
        updateImage(side);
    }
    // Comes last, because a click handled in here may finish the window.
    letEventLoopRun();
}

void windowWorker::updateImage(int64_t index)
{
    if (finished || !brenk)
        return;
    statusContainer *panel = panelOf(index);
    if (!panel)
        return;
    // panelOf lets only 0 and 1 through, so the cast cannot wrap. A side the engine has no picture
    // for gets a null image, which brings up the waiting wheel.
    const size_t side = size_t(index);
    panel->setPicture(side < brenk->pictures.size() ? brenk->pictures[side] : QImage());
}
