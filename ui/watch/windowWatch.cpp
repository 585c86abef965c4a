/*
 * Shows the job list and the log, and drives the watch from a timer. btnRun_Action arms the timer;
 * watchTimer_Action counts ticks and runs a whole pass inside one of them; the pass reports
 * through appendLog and reads the stop button to learn that it should end. Events can be handled
 * while a pass waits, so the handlers check inPass, watchTimerState and closeRequested before they
 * touch jobs, windows or the timer. The log rows, logDates and core()->logs are kept index for
 * index.
 */
#include "ui/watch/windowWatch.h"

#include "settings/logEcho.h"
#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "shared/fileItems.h"
#include "ui/watch/macAddressKey.h"
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/dialogOwnerWindow.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuWatch_windows.h"
#include "ui/watch/busyWheel.h"
#include "ui/watch/logFileTrouble.h"
#include "ui/watch/monitorRunner.h"
#include "automation/watchMessages.h"
#include "ui/watch/watchNeighbours.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// A guarded pointer turns null by itself when the window is destroyed, so the destructor has
// nothing to clear and openWindow gives no dangling pointer.
QPointer<windowWatch> &theWindow()
{
    static QPointer<windowWatch> window;
    return window;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Gives a null pixmap while no picture service is set, so the controls can be built without one.
QPixmap servicePicture(const QString &name, qreal ratio)
{
    const auto &picture = watchWindowServices().picture;
    return picture ? picture(name, ratio) : QPixmap();
}

const QColor errorRowColour(250, 50, 50);
const QColor disabledJobColour(128, 128, 128);

std::optional<qint64> logDateOf(const logObject &entry)
{
    const std::optional<QDateTime> date = parseDateString(entry.date);
    if (!date)
        return std::nullopt;
    return date->toMSecsSinceEpoch();
}

// The row of a log entry: its date, job and message, its error flag as the
// row's tag, red throughout for an error.
QTreeWidgetItem *logRow(const logObject &entry)
{
    auto *row = new QTreeWidgetItem({entry.date, entry.job, entry.message});
    row->setData(0, Qt::UserRole, entry.error);
    const QColor colour = entry.error ? errorRowColour : QColor(0, 0, 0);
    for (int column = 0; column < 3; ++column)
        row->setForeground(column, colour);
    row->setSizeHint(0, QSize(0, 30));
    return row;
}

} // namespace

// A missing clock or runner is replaced by the real one, the runner with this window as its owner.
// pass is given the clock member, so clock must be declared before pass in the class: members are
// initialised in declaration order, whatever order is written here. The second callback reads
// stopButton, which CreateControls makes, so no pass may run before that.
windowWatch::windowWatch(std::shared_ptr<watchClock> givenClock, std::shared_ptr<watchRunner> givenRunner)
    : machineKey(macAddressKey(&machineKeyFromMachineId)),
      clock(givenClock ? std::move(givenClock) : std::make_shared<watchClock>()),
      pass(clock, givenRunner ? std::move(givenRunner) : std::make_shared<monitorRunner>(this),
           [this](const QString &job, const QString &message, bool error, bool output) {
               return appendLog(job, message, error, output);
           },
           [this] { return stopButton->isChecked(); })
{
    theWindow() = this;
    // Layout makes the body, CreateControls fills it, and Event_Open uses the controls and timers,
    // so the order of these calls matters.
    Layout();
    CreateControls();
    openHouseControls(this);
    Event_Open();
}

windowWatch::~windowWatch() = default;

windowWatch *windowWatch::openWindow()
{
    return theWindow();
}

// Building.

void windowWatch::Layout()
{
    setWindowTitle(QStringLiteral("監視検版"));
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowMaximizeButtonHint);
    body = new QWidget(this);
    setCentralWidget(body);
    body->setMinimumSize(860, 400);
    resize(960, 600);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // availableGeometry leaves out panels and docks, so the window is centred in the space
        // that is really free.
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Sets the design geometry and records it with its anchors. Coordinates are those of a body of 960
// by 600. relayout starts from this record each time, so repeated resizes do not add up errors; a
// control given its geometry any other way would not follow a resize.
void windowWatch::place(QWidget *widget, int x, int y, int width, int height, bool left, bool right, bool bottom)
{
    widget->setGeometry(x, y, width, height);
    anchors.push_back({widget, QRect(x, y, width, height), left, right, bottom});
}

void windowWatch::CreateControls()
{
    // Both timers take their interval from the clock, so a given clock also sets the pace of the
    // watch and of the countdown.
    const int tick = clock->tickMilliseconds();
    timerWatch = new QTimer(this);
    timerWatch->setObjectName(QStringLiteral("watchTimer"));
    timerWatch->setInterval(tick);
    connect(timerWatch, &QTimer::timeout, this, &windowWatch::watchTimer_Action);

    titleBand = new QFrame(body);
    titleBand->setObjectName(QStringLiteral("rectTitle"));
    titleBand->setAutoFillBackground(true);
    titleBand->setFrameShape(QFrame::Box);
    titleBand->setLineWidth(1);
    // Reaching from -5 to 965, the band puts its left and right frame lines outside the 960 wide
    // body, where they are not seen.
    place(titleBand, -5, 0, 970, 32, true, true, false);
    {
        QPalette palette = titleBand->palette();
        palette.setColor(QPalette::Window, QColor(169, 27, 35));
        palette.setColor(QPalette::WindowText, QColor(102, 102, 102));
        titleBand->setPalette(palette);
    }

    version = new LabelUnity(body);
    version->setObjectName(QStringLiteral("texVersion"));
    // Stays only while no version service is set; controllsUpdate overwrites it otherwise.
    version->setText(QStringLiteral("version 2.0.0"));
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(version, QColor(25, 25, 25));
    place(version, 736, 9, 200, 20, false, true, false);
    connect(version, &LabelUnity::Open, this, [this] { version->size(2); });

    banner = new CanvasUnity(body);
    banner->setObjectName(QStringLiteral("canTitle"));
    banner->setBackdrop(servicePicture(QStringLiteral("banner_server_600"), devicePixelRatioF()));
    banner->setFocusPolicy(Qt::NoFocus);
    place(banner, -1, 1, 600, 30, true, false, false);

    selfButton = new PushButtonUnity(body);
    selfButton->setObjectName(QStringLiteral("btnSelf"));
    selfButton->setText(QStringLiteral("設定"));
    place(selfButton, 820, 63, 120, 36, false, true, false);
    connect(selfButton, &QPushButton::clicked, this, &windowWatch::btnSelf_Action);

    runButton = new BevelButtonUnity(body);
    runButton->setObjectName(QStringLiteral("btnRun"));
    runButton->setText(QStringLiteral("監視"));
    place(runButton, 205, 56, 150, 40, true, false, false);
    connect(runButton, &BevelButtonUnity::Action, this, &windowWatch::btnRun_Action);
    connect(runButton, &BevelButtonUnity::Open, this, [this] { runButton->size(0); });

    stopButton = new BevelButtonUnity(body);
    stopButton->setObjectName(QStringLiteral("btnStop"));
    stopButton->setText(QStringLiteral("停止"));
    // The window opens stopped. The pass takes this button's checked state as the request to end,
    // so it has to be the opposite of the run button's.
    stopButton->setChecked(true);
    place(stopButton, 367, 56, 150, 40, true, false, false);
    connect(stopButton, &BevelButtonUnity::Action, this, &windowWatch::btnStop_Action);
    connect(stopButton, &BevelButtonUnity::Open, this, [this] { stopButton->size(0); });

    jobsIcon = new CanvasUnity(body);
    jobsIcon->setObjectName(QStringLiteral("canJobs"));
    jobsIcon->setBackdrop(servicePicture(QStringLiteral("icon_job_30"), devicePixelRatioF()));
    jobsIcon->setFocusPolicy(Qt::NoFocus);
    place(jobsIcon, 174, 135, 30, 30, true, false, false);

    jobsButton = new PushButtonUnity(body);
    jobsButton->setObjectName(QStringLiteral("btnJobs"));
    jobsButton->setText(QStringLiteral("ジョブ"));
    place(jobsButton, 202, 130, 70, 40, true, false, false);
    connect(jobsButton, &QPushButton::clicked, this, &windowWatch::btnJobs_Action);
    connect(jobsButton, &PushButtonUnity::Open, this, [this] { jobsButton->size(2); });

    // Headings 29 to 32, each over its separator line, made in the window's order.
    struct heading { int index; const char16_t *text; int x, y; bool left; int line; QRect lineRect; bool lineLeft, lineRight; };
    const heading table[] = {
        {29, u"検版ジョブ", 30, 151, true, 1, QRect(20, 172, 250, 3), true, false},
        {30, u"処理ログ", 292, 151, true, 3, QRect(282, 172, 658, 3), true, true},
        {31, u"自動検版", 30, 81, true, 0, QRect(20, 101, 500, 4), true, false},
        {32, u"手動検版", 650, 81, false, 2, QRect(640, 101, 300, 4), false, true},
    };
    for (const heading &h : table) {
        auto *label = new LabelUnity(body);
        label->setObjectName(QStringLiteral("texOther"));
        label->setProperty("index", h.index);
        label->setText(QString::fromUtf16(h.text));
        // Each heading holds to exactly one side: 32 has left false and moves with the right edge,
        // the other three keep their place.
        place(label, h.x, h.y, 120, 20, h.left, !h.left, false);
        connect(label, &LabelUnity::Open, this, [label] { label->size(2); });
        // Headings and lines are stored under different numbers: heading 31 goes to headings[2],
        // but its line to lines[0].
        headings[h.index - 29] = label;

        auto *line = new QFrame(body);
        line->setObjectName(QStringLiteral("Separators"));
        line->setProperty("index", h.line);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        place(line, h.lineRect.x(), h.lineRect.y(), h.lineRect.width(), h.lineRect.height(), h.lineLeft,
              h.lineRight, false);
        lines[h.line] = line;
    }

    wheelControl = new busyWheel(body);
    wheelControl->setObjectName(QStringLiteral("wheel"));
    // Hidden until setButtonsForState shows it for the watch; being shown is also what starts it
    // turning.
    wheelControl->setVisible(false);
    place(wheelControl, 174, 71, 16, 16, true, false, false);

    jobList = new ListUnity(body);
    jobList->setObjectName(QStringLiteral("listJob"));
    jobList->setColumnCount(1);
    jobList->setHeaderLabels({QStringLiteral("ジョブ一覧")});
    jobList->setRootIsDecorated(false);
    jobList->setUniformRowHeights(true);
    jobList->setIconSize(QSize(30, 30));
    jobList->setFocusPolicy(Qt::NoFocus);
    jobList->setSortingEnabled(false);
    jobList->header()->setSectionsClickable(false);
    jobList->header()->setStretchLastSection(true);
    jobList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretches in height only, so added window width goes to the log beside it.
    place(jobList, 20, 180, 250, 400, true, false, true);
    connect(jobList, &ListUnity::Open, this, [this] { jobList->size(2); });

    logList = new ListUnity(body);
    logList->setObjectName(QStringLiteral("listLog"));
    logList->setColumnCount(3);
    logList->setHeaderLabels({QStringLiteral("日時"), QStringLiteral("検版ジョブ"), QStringLiteral("内容")});
    logList->setRootIsDecorated(false);
    logList->setUniformRowHeights(true);
    logList->setFocusPolicy(Qt::NoFocus);
    // Row i is entry i of the log, which is trimmed by index: never sorted.
    logList->setSortingEnabled(false);
    logList->header()->setSectionsClickable(false);
    logList->header()->setSectionResizeMode(QHeaderView::Interactive);
    logList->header()->setStretchLastSection(true);
    logList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(logList, 282, 180, 658, 400, true, true, true);
    connect(logList, &ListUnity::Open, this, [this] { logList->size(2); });

    info = new LabelUnity(body);
    info->setObjectName(QStringLiteral("texInfo"));
    info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Plain text shows a message with markup characters as written instead of interpreting them.
    info->setTextFormat(Qt::PlainText);
    setTextColour(info, QColor(108, 108, 108));
    place(info, 428, 144, 449, 20, true, true, false);
    connect(info, &LabelUnity::Open, this, [this] { info->size(0); });

    startButton = new PushButtonUnity(body);
    startButton->setObjectName(QStringLiteral("btnStart"));
    startButton->setText(QStringLiteral("解除"));
    // Visible only during the countdown to an automatic start, which it cancels.
    startButton->setVisible(false);
    place(startButton, 887, 134, 52, 36, false, true, false);
    connect(startButton, &QPushButton::clicked, this, &windowWatch::btnStart_Action);

    timerStart = new QTimer(this);
    timerStart->setObjectName(QStringLiteral("startTimer"));
    timerStart->setInterval(tick);
    connect(timerStart, &QTimer::timeout, this, &windowWatch::startTimer_Action);

    // Tab reaches no control; the banner lies over the band, the version over both.
    for (QWidget *widget : {static_cast<QWidget *>(selfButton), static_cast<QWidget *>(runButton),
                            static_cast<QWidget *>(stopButton), static_cast<QWidget *>(jobsButton),
                            static_cast<QWidget *>(startButton)})
        widget->setFocusPolicy(Qt::ClickFocus);
    // These three lose the click focus just given, which leaves it to the run and stop buttons
    // alone.
    selfButton->setFocusPolicy(Qt::NoFocus);
    jobsButton->setFocusPolicy(Qt::NoFocus);
    startButton->setFocusPolicy(Qt::NoFocus);
    banner->raise();
    version->raise();
}

// Takes the heading numbers 29 to 32 used in CreateControls; any other index gives null instead of
// reading outside the array.
LabelUnity *windowWatch::texOther(int index) const
{
    return index >= 29 && index <= 32 ? headings[index - 29] : nullptr;
}

// Takes the line number, 0 to 3, not that of the heading above it; any other index gives null.
QFrame *windowWatch::Separators(int index) const
{
    return index >= 0 && index <= 3 ? lines[index] : nullptr;
}

void windowWatch::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    relayout();
}

// Derives each placed control's geometry from its design rectangle and the body's difference from
// 960 by 600. Left and right together stretch, right alone moves, left alone keeps still. With a
// body 1060 wide dx is 100: the log grows from 658 to 758 and startButton moves from x 887 to 987.
void windowWatch::relayout()
{
    if (!body)
        return;
    const int dx = body->width() - 960;
    const int dy = body->height() - 600;
    for (const anchored &a : anchors) {
        QRect r = a.design;
        if (a.right && a.left)
            r.setWidth(r.width() + dx);
        else if (a.right)
            r.moveLeft(r.left() + dx);
        // Bottom stretches and does not move: at the minimum body height of 400 dy is -200, and
        // both lists shrink from 400 to 200.
        if (a.bottom)
            r.setHeight(r.height() + dy);
        a.widget->setGeometry(r);
    }
    sizeLogColumns();
}

// Gives the date 20 and the job 25 percent of the visible width, and the header stretches the
// message over the rest: 120, 150 and 330 of 600. Column widths dragged by the user last until the
// next relayout.
void windowWatch::sizeLogColumns()
{
    const int width = logList->viewport()->width();
    logList->header()->resizeSection(0, width * 20 / 100);
    logList->header()->resizeSection(1, width * 25 / 100);
}

// Opening, activation, menus.

void windowWatch::Event_Open()
{
    // The title band's colour at open differs a little from its design colour.
    QPalette palette = titleBand->palette();
    palette.setColor(QPalette::Window, QColor(172, 26, 32));
    titleBand->setPalette(palette);

    controllsUpdate();
    houseMenuBar::install(this, getMenuWatch_windows());
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_self"), [this] { _menuItem_self_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_job"), [this] { _menuItem_job_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_config"), [this] { _menuItem_config_Action(); });
    houseMenuBar::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
    relayout();

    // Automatic start needs a loaded configuration; without one the window waits for the run
    // button.
    if (core() && core()->config && core()->config->autoStart) {
        startTimerValue = 60;
        timerStart->start();
    }
}

void windowWatch::controllsUpdate()
{
    listJobUpdate();
    listLogUpdate();
    const auto &versionText = watchWindowServices().versionText;
    if (versionText)
        version->setText(QStringLiteral("version ") + versionText());
}

void windowWatch::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; only the gain counts here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void windowWatch::Event_Activate()
{
    // While another window has a file or print dialog open, that window comes
    // to the front instead and the job list is left as it is.
    if (bringDialogOwnerToFront())
        return;
    // Watch folders may have come or gone while another window was in use, so their pictures are
    // worked out again at each return.
    listJobUpdate();
}

void windowWatch::Event_EnableMenuItems()
{
    // Every item stays enabled; refusal while watching is the handlers' business.
    if (houseMenuBar *bar = houseMenuBar::carriedBy(this)) {
        for (const char *name : {"menuItem_info", "menuItem_config", "menuItem_job", "menuItem_self"})
            if (houseMenuItem *item = bar->Lookup(QString::fromLatin1(name)))
                item->setEnabled(true);
    }
}

// Both halves are needed. After a stop the run button is released at once while the pass may still
// be busy, and between two passes inPass is false although the watch is on.
bool windowWatch::watchingOrInPass() const
{
    return runButton->isChecked() || inPass;
}

bool windowWatch::_menuItem_info_Action()
{
    // Set before the refusal below, so even a refused command cancels the countdown to an
    // automatic start.
    userOperated = true;
    if (watchingOrInPass())
        return true;
    if (const auto &show = watchWindowServices().showAbout)
        show(this);
    return true;
}

bool windowWatch::_menuItem_self_Action()
{
    if (watchingOrInPass())
        return true;
    // Goes through the button, so a disabled button refuses the command and btnSelf_Action sets
    // userOperated.
    selfButton->click();
    return true;
}

bool windowWatch::_menuItem_job_Action()
{
    if (watchingOrInPass())
        return true;
    jobsButton->click();
    return true;
}

bool windowWatch::_menuItem_config_Action()
{
    userOperated = true;
    if (watchingOrInPass() || !core())
        return true;
    const auto &edit = watchWindowServices().editPreferences;
    if (!edit)
        return true;
    // Null means nothing was saved, and the present configuration stays in use.
    if (configRef saved = edit(this, core()->config))
        core()->config = saved;
    return true;
}

// Brings an open manual window to the front rather than making a second one. The window is shown
// without blocking, so it can remain open after this returns; btnRun_Action is what refuses to
// start the watch meanwhile.
void windowWatch::btnSelf_Action()
{
    userOperated = true;
    if (watchingOrInPass())
        return;
    if (QWidget *open = openSelfWindow()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    createSelfWindow();
    listJobUpdate();
}

void windowWatch::btnJobs_Action()
{
    userOperated = true;
    if (watchingOrInPass() || !core())
        return;
    std::optional<std::vector<jobRef>> saved = editJobList(this, core()->jobs);
    // No value means the list was closed without saving. A saved list that is empty does have a
    // value and goes on to clear the jobs.
    if (!saved)
        return;
    // Stored before the refresh, since listJobUpdate reads the jobs from core().
    core()->jobs = std::move(*saved);
    listJobUpdate();
    if (QWidget *self = openSelfWindow())
        selfWindowJobsChanged(self);
}

// The job list and the log.

void windowWatch::listJobUpdate()
{
    // Cleared before the test, so without core() the list is empty rather than out of date.
    jobList->clear();
    if (!core())
        return;
    const qreal ratio = devicePixelRatioF();
    for (const jobRef &job : core()->jobs) {
        auto *row = new QTreeWidgetItem(jobList);
        // Twelve pixels of room before the text, beside the row picture.
        row->setText(0, QStringLiteral("   ") + job->name);
        // The bare name is kept as data because the shown text has blanks in front; the picture's
        // name is kept beside it, as an icon cannot be turned back into one.
        row->setData(0, Qt::UserRole, job->name);
        // A disabled job keeps this picture and its folder is not looked at. An enabled one shows
        // the error picture when its path gives no item or the item is not a folder.
        QString picture = QStringLiteral("icon_folder_off_30");
        if (job->enabled) {
            const QString item = pathToFolderItem(job->watchPath);
            picture = !item.isEmpty() && QFileInfo(item).isDir() ? QStringLiteral("icon_folder_on_30")
                                                                 : QStringLiteral("icon_folder_err_30");
        }
        row->setIcon(0, QIcon(servicePicture(picture, ratio)));
        row->setData(0, Qt::UserRole + 1, picture);
        row->setForeground(0, job->enabled ? QColor(0, 0, 0) : disabledJobColour);
        row->setSizeHint(0, QSize(0, 30));
    }
}

void windowWatch::listLogUpdate()
{
    // Rows and dates are cleared together and refilled in one loop, which keeps row i, date i and
    // entry i in step as removeLog requires.
    logList->clear();
    logDates.clear();
    if (!core())
        return;
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(core()->logs.size()));
    for (const logRef &entry : core()->logs) {
        rows << logRow(*entry);
        logDates.push_back(logDateOf(*entry));
    }
    logList->addTopLevelItems(rows);
    removeLog();
    // Counted after removeLog, which may have taken rows, the last one included.
    if (const int count = logList->topLevelItemCount(); count > 0) {
        QTreeWidgetItem *last = logList->topLevelItem(count - 1);
        logList->setCurrentItem(last);
        logList->scrollToItem(last, QAbstractItemView::PositionAtTop);
    }
}

// Adds one entry to memory, to the list and, with output set, to the log file. False means that an
// entry meant for the file did not reach it, which includes any such entry when there is no
// core(). With output false the result is true.
bool windowWatch::appendLog(const QString &job, const QString &message, bool error, bool output)
{
    if (!core())
        return !output;
    auto entry = std::make_shared<logObject>();
    entry->date = dateString(clock->now());
    entry->job = job;
    entry->message = message;
    entry->error = error;
    entry->output = output;
    core()->logs.push_back(entry);
    logDates.push_back(logDateOf(*entry));
    // On the disk at once, so that a run that never closes the window keeps its
    // outcomes; the close still writes the list as a whole.
    bool written = true;
    int64_t code = 0;
    if (output) {
        const std::unique_ptr<settingsIO> store = logStore();
        written = store->logAppend(entry, QString());
        // The store ends with this block, so its code is taken out here for afterAppend.
        code = store->error;
    }

    QTreeWidgetItem *row = logRow(*entry);
    logList->addTopLevelItem(row);
    logList->setCurrentItem(row);
    logList->scrollToItem(row, QAbstractItemView::PositionAtTop);
    // Trimmed only after the row is in the list, since entry i and row i are removed together. The
    // trim can delete the new row as well, so row must not be used below; entry stays valid
    // through its own shared pointer.
    removeLog();
    if (error)
        echoToStandardError(*entry);
    // Outcomes that reach no file are told of, once until the file takes one again.
    if (output) {
        // The nested call has output false, so it writes nothing to the file and does not come
        // here again: the recursion ends after one level.
        if (const QString trouble = logFile.afterAppend(written, code); !trouble.isEmpty())
            appendLog(QString(), trouble, true, false);
    }
    return written;
}

// Gives a store owned by the caller: from makeStore where that is set, else a new settingsIO.
std::unique_ptr<settingsIO> windowWatch::logStore() const
{
    return makeStore ? makeStore() : std::make_unique<settingsIO>();
}

// Drops entries older than the configured number of days from the shared log, the dates and the
// list in one go. The dates are parsed once and kept, so a call after each append need not parse
// the whole log again.
void windowWatch::removeLog()
{
    if (!core())
        return;
    std::vector<logRef> &logs = core()->logs;
    // Entries changed behind the window's back are read afresh.
    if (logDates.size() != logs.size()) {
        logDates.clear();
        for (const logRef &entry : logs)
            logDates.push_back(logDateOf(*entry));
    }
    const qint64 now = clock->now().toMSecsSinceEpoch();
    // Without a configuration the limit is 0, so an entry goes once it is a full day old.
    const int64_t limit = core()->config ? core()->config->logDate : 0;
    // Runs from the back, so an erase does not shift the indexes still to be visited.
    for (size_t i = logs.size(); i-- > 0;) {
        // A date that does not parse (a hand-edited file) keeps its entry.
        if (!logDates[i])
            continue;
        // Whole days are compared: with a limit of 30, an age of 30.9 days counts as 30 and stays,
        // while 31.0 goes. A date in the future gives a negative age and stays.
        const double days = std::floor(double(now - *logDates[i]) / 1000.0 / 3600.0 / 24.0);
        if (days > double(limit)) {
            logs.erase(logs.begin() + qsizetype(i));
            logDates.erase(logDates.begin() + qsizetype(i));
            // takeTopLevelItem only detaches the row, so it is deleted here. An entry without a
            // row, as after a change from outside, is just skipped.
            if (int(i) < logList->topLevelItemCount())
                delete logList->takeTopLevelItem(int(i));
        }
    }
}

void windowWatch::infoChange(const QString &text)
{
    info->setText(text);
    // Paints at once instead of at the next turn of the event loop, so the text appears even if
    // the caller goes on working.
    info->repaint();
}

// Watching and the countdown.

void windowWatch::setButtonsForState()
{
    const bool watching = runButton->isChecked();
    selfButton->setEnabled(!watching && !inPass);
    jobsButton->setEnabled(!watching && !inPass);
    // The wheel follows the run button alone: it disappears at a stop, while the two buttons above
    // stay disabled until the pass has ended.
    wheelControl->setVisible(watching);
}

// Handles one tick: either counts down or, at 0, runs a whole pass before returning.
void windowWatch::watchTimer_Action()
{
    // Ticks that arrive while a pass runs (in its waits) start nothing.
    if (inPass)
        return;
    // Stopped for the length of the tick and started again at the end only in state 2, so ticks do
    // not fall due during a long pass.
    timerWatch->stop();
    if (watchTimerValue != 0) {
        --watchTimerValue;
    } else {
        // From 5, five ticks count down and the sixth runs the next pass. It is set before the
        // pass, so a stop and new run during the pass can put in its own value of 1 without losing
        // it.
        watchTimerValue = 5;
        listJobUpdate();
        // Set before setButtonsForState, which reads it to disable the buttons, and cleared before
        // the second call, which enables them again if the watch has been stopped.
        inPass = true;
        setButtonsForState();
        emit passBegun();
        pass.machineKey = machineKey;
        pass.watchOperation();
        inPass = false;
        setButtonsForState();
        emit passEnded();
    }
    // A close refused during the pass is repeated here, from the event loop, once this handler has
    // returned. The timer is left off.
    if (closeRequested) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Read after the pass, as the state may have changed within it: a stop leaves 0 and the timer
    // stays off, a stop followed by a new run leaves 2 and the ticks go on.
    if (watchTimerState == 2)
        timerWatch->start(clock->tickMilliseconds());
}

void windowWatch::btnRun_Action()
{
    userOperated = true;
    // Already watching, or about to close: the button is put back to what the state says and
    // nothing else changes.
    if (watchTimerState == 2 || closeRequested) {
        runButton->setChecked(watchTimerState == 2);
        return;
    }
    // The watch and the manual window exclude each other: btnSelf_Action refuses while watching,
    // and this refuses while that window is open.
    if (openSelfWindow()) {
        MessageDialogUnity dialog;
        dialog.CancelButton.Visible = false;
        dialog.Icon = MessageDialogUnity::GraphicsCaution;
        dialog.Message = watchMessages::closeSelfFirst;
        dialog.ShowDialog(this);
        runButton->setChecked(false);
        stopButton->setChecked(true);
        return;
    }
    closeResultViewers();
    runButton->setChecked(true);
    stopButton->setChecked(false);
    setButtonsForState();
    // The first tick takes this to 0 and the second runs the first pass.
    watchTimerValue = 1;
    watchTimerState = 2;
    appendLog(QString(), watchMessages::started, false, false);
    // A pass still unwinding gives the timer back its mode when it ends.
    if (!inPass)
        timerWatch->start(clock->tickMilliseconds());
}

// Can be called when nothing is being watched: the buttons are put right, and the state test then
// returns before a second stop message is logged. A running pass is not broken off here; the
// checked stop button tells it, through the callback given in the constructor.
void windowWatch::btnStop_Action()
{
    runButton->setChecked(false);
    stopButton->setChecked(true);
    setButtonsForState();
    if (watchTimerState == 0)
        return;
    watchTimerState = 0;
    appendLog(QString(), watchMessages::stopped, false, false);
    timerWatch->stop();
}

void windowWatch::btnStart_Action()
{
    // Only raises the flag; the next tick of startTimer_Action sees it, ends the countdown and
    // hides this button.
    userOperated = true;
}

// Counts down in ticks and looks at userOperated first, so any command that sets it ends the
// countdown. Starting from 60, the first tick shows 60 and the sixty-first shows 0, brings the
// value to -1 and pushes the run button.
void windowWatch::startTimer_Action()
{
    if (userOperated) {
        timerStart->stop();
        startButton->setVisible(false);
        infoChange(QString());
        return;
    }
    infoChange(watchMessages::countdown(startTimerValue));
    startButton->setVisible(true);
    --startTimerValue;
    if (startTimerValue >= 0)
        return;
    // Stopped before the push, which can lead to the modal message in btnRun_Action; a live timer
    // would go on ticking behind it.
    timerStart->stop();
    startButton->setVisible(false);
    infoChange(QString());
    runButton->push();
}

// Closing.

void windowWatch::closeEvent(QCloseEvent *event)
{
    if (inPass) {
        // The pass is on the stack below this event: the window must outlive
        // it. The current pair finishes, then the pass ends and closes again.
        closeRequested = true;
        // Stopping checks the stop button, which the pass reads, and sets the state to 0, so the
        // timer is not started again after the pass.
        if (watchTimerState != 0 || runButton->isChecked())
            btnStop_Action();
        event->ignore();
        return;
    }
    // A further close event is simply accepted, so the log is written and the lock released just
    // once.
    if (closing) {
        event->accept();
        return;
    }
    closing = true;
    timerStart->stop();
    timerWatch->stop();
    if (core()) {
        const std::unique_ptr<settingsIO> store = logStore();
        // 0 means the log was written. A failure is kept as the store's code and does not hold up
        // the close.
        writeError = store->logOutput(core()->logs, core()->config, QString()) ? 0 : store->error;
        // No window is left to show it: the journal alone can say so.
        if (writeError != 0 && !logFile.failing()) {
            // Reached only when appendLog has not already shown a message for the present run of
            // failures.
            logObject entry;
            entry.error = true;
            entry.message = logFileTrouble::message(writeError);
            echoToStandardError(entry);
        }
    }
    // Given back after the log is written, so an instance that starts next does not meet a
    // half-written file.
    if (const auto &release = watchWindowServices().releaseInstanceLock)
        release();
    event->accept();
    // Asked for outright, since a manual window still open would otherwise keep the event loop
    // running.
    QCoreApplication::quit();
}
