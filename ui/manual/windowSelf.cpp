/*
 * Runs the manual inspection window: two file slots, a popup of settings, a parameter panel that
 * folds out, and buttons for jobs, stock and the start. The popup lists the core's sample presets
 * first and its jobs after them, and the row number alone ties a row to its record. Choosing a row
 * loads the record into the panel; a panel change that departs from the record takes the popup
 * back to no row. Code that rebuilds the rows blocks the popup's signals and then chooses a row
 * itself, so that a record is loaded once and on purpose.
 */
#include "ui/manual/windowSelf.h"

#include "shared/coreObject.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogOwnerWindow.h"
#include "ui/controls/screenPlace.h"
#include "ui/controls/houseControl.h"
#include "ui/jobs/windowJoblist.h"
#include "ui/manual/dropContainer.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuSelf_macintosh.h"
#include "ui/menus/menuSelf_windows.h"
#include "ui/preset/presetContainer.h"
#include "ui/run/windowStock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The grey frame around the parameter panel.
class presetFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints the whole area grey and then all but a 1-pixel rim in the light colour, which leaves
    // the frame line.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(240, 240, 240));
    }
};

// Gives a reference to the core's own list, not a copy, so a later change of that list shows
// through it. Without a core it refers to a static empty list, which spares the callers a null
// test.
const std::vector<jobRef> &jobsOfCore()
{
    static const std::vector<jobRef> none;
    return core() ? core()->jobs : none;
}

const std::vector<jobRef> &presetsOfCore()
{
    static const std::vector<jobRef> none;
    return core() ? core()->samplePresets : none;
}

// The six values that a preset sets.
bool slidersDiffer(const jobObject &a, const jobObject &b)
{
    // An exact comparison: one differing value is enough for the panel to count as changed.
    return a.responseDepth != b.responseDepth || a.responseSize != b.responseSize || a.stepDepth != b.stepDepth ||
           a.borderSize != b.borderSize || a.pdfResolution != b.pdfResolution || a.borderWeight != b.borderWeight;
}

// The further values that a job sets besides the six.
bool jobValuesDiffer(const jobObject &a, const jobObject &b)
{
    return a.base != b.base || a.borderColorEnabled != b.borderColorEnabled || a.borderColor != b.borderColor ||
           a.pointColorEnabled != b.pointColorEnabled || a.pointColor != b.pointColor ||
           a.headerVisible != b.headerVisible || a.headerState != b.headerState;
}

} // namespace

// One set of services shared by the windows of this class. An entry may be left empty, and users
// test it before calling. The picture service has to be set before a window is constructed,
// because CreateControls asks for the icons only then.
selfWindowServices &selfWindowServicesOf()
{
    static selfWindowServices services;
    return services;
}

// The hooks get their defaults first, so that they are in place before any control can call them.
// The steps after that depend on their order: Layout makes the content widget that CreateControls
// fills, controllsUpdate needs the popup and the panel, and Event_Open hands the finished slots to
// the panel.
windowSelf::windowSelf(QWidget *parent) : QMainWindow(parent)
{
    editJobs = [](QWidget *opener, const std::vector<jobRef> &jobs) { return windowJoblist::edit(opener, jobs); };
    pickStock = [](QWidget *opener) { return windowStock::pick(opener); };
    showMessage = [](QWidget *owner, const QString &text) {
        MessageDialogUnity dialog;
        dialog.Message = text;
        dialog.Icon = MessageDialogUnity::GraphicsCaution;
        dialog.CancelButton.Visible = false;
        dialog.ShowDialog(owner);
    };
    makeEngine = [](const jobRef &job, const QStringList &files, const QStringList &paths) {
        return std::make_shared<brenkObject>(job, files, paths);
    };

    Layout();
    CreateControls();
    AddMenuHandlers();
    controllsUpdate();
    Event_Open();
}

windowSelf::~windowSelf() = default;

windowSelf *windowSelf::openWindow()
{
    // A window that is closed or hidden but not yet deleted does not count as open.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<windowSelf *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

void windowSelf::Layout()
{
    setWindowTitle(QStringLiteral("手動検版"));
    // With CustomizeWindowHint the title bar gets only the parts named here, so there is no
    // maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    houseMenuBar::install(this, getMenuSelf_macintosh());
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    // The user cannot resize the window: only the triangle changes its height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setContentHeight(320);
}

// The height is that of the content alone. The window's layout has a fixed-size constraint, so the
// window follows the content's fixed size, and this is the way to change its height.
void windowSelf::setContentHeight(int height)
{
    centralWidget()->setFixedSize(contentWidth, height);
    adjustSize();
    // Opening the parameter panel grows the window downwards: it stays on the screen.
    keepInsideScreen(this);
}

void windowSelf::CreateControls()
{
    QWidget *content = centralWidget();
    // Every control lies in one group, so that the layout step can move them together.
    group = new QWidget(content);
    group->setObjectName(QStringLiteral("group"));
    const int groupTop = 40;
    group->setGeometry(0, groupTop, 800, 795);
    // The controls' places are given in window coordinates of the design.
    auto inGroup = [](int x, int y, int w, int h) { return QRect(x, y - groupTop, w, h); };

    // The group owns the button. Buttons take no keyboard focus, so pressing one does not take the
    // focus from another control.
    auto makeButton = [this](const char *name, const QString &caption, const QRect &place) {
        auto *button = new PushButtonUnity(group);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(place);
        return button;
    };

    canStock = new CanvasUnity(group);
    canStock->setObjectName(QStringLiteral("canStock"));
    canStock->setGeometry(inGroup(481, 260, 30, 30));
    canJobs = new CanvasUnity(group);
    canJobs->setObjectName(QStringLiteral("canJobs"));
    canJobs->setGeometry(inGroup(374, 260, 30, 30));
    // Without a picture service the two icon places stay without a picture.
    if (const auto &picture = selfWindowServicesOf().picture) {
        canStock->setBackdrop(picture(QStringLiteral("icon_stock_30"), devicePixelRatioF()));
        canJobs->setBackdrop(picture(QStringLiteral("icon_job_30"), devicePixelRatioF()));
    }

    btnJobs = makeButton("btnJobs", QStringLiteral("ジョブ"), inGroup(402, 255, 70, 40));
    connect(btnJobs, &PushButtonUnity::Open, this, [this] { btnJobs->size(2); });
    connect(btnJobs, &QPushButton::clicked, this, &windowSelf::btnJobs_Action);
    btnStock = makeButton("btnStock", QStringLiteral("ストック"), inGroup(509, 255, 70, 40));
    connect(btnStock, &PushButtonUnity::Open, this, [this] { btnStock->size(2); });
    connect(btnStock, &QPushButton::clicked, this, &windowSelf::btnStock_Action);

    texOther = new LabelUnity(group);
    texOther->setObjectName(QStringLiteral("texOther"));
    texOther->setText(QStringLiteral("検査設定"));
    texOther->setAlignment(Qt::AlignCenter);
    texOther->setGeometry(inGroup(39, 264, 51, 20));
    connect(texOther, &LabelUnity::Open, this, [this] { texOther->size(2); });

    popJob = new PopupUnity(group);
    popJob->setObjectName(QStringLiteral("popJob"));
    popJob->setFocusPolicy(Qt::NoFocus);
    popJob->setGeometry(inGroup(94, 264, 260, 20));
    // This serves the user's own choices. Code that sets the row blocks the signal and calls
    // popJob_Change itself through choosePopRow.
    connect(popJob, &QComboBox::currentIndexChanged, this, &windowSelf::popJob_Change);

    traiangle = new QToolButton(group);
    traiangle->setObjectName(QStringLiteral("traiangle"));
    traiangle->setCheckable(true);
    traiangle->setArrowType(Qt::RightArrow);
    traiangle->setAutoRaise(true);
    traiangle->setFocusPolicy(Qt::NoFocus);
    traiangle->setGeometry(inGroup(20, 265, 18, 18));
    // The clicked signal comes after the button has changed its checked state, so the handler
    // reads the new state.
    connect(traiangle, &QToolButton::clicked, this, &windowSelf::traiangle_Action);

    btnAction = makeButton("btnAction", QStringLiteral("検版開始"), inGroup(600, 255, 180, 40));
    connect(btnAction, &QPushButton::clicked, this, &windowSelf::btnAction_Action);

    dropAfter = new dropContainer(group);
    dropAfter->setObjectName(QStringLiteral("dropAfter"));
    dropAfter->setGeometry(inGroup(20, 150, 760, 80));
    dropBefore = new dropContainer(group);
    dropBefore->setObjectName(QStringLiteral("dropBefore"));
    dropBefore->setGeometry(inGroup(20, 60, 760, 80));
    // The slots' opening: their titles and their window.
    dropBefore->setTitle(QStringLiteral("旧版ファイル"));
    dropBefore->selfWindow = this;
    dropAfter->setTitle(QStringLiteral("新版ファイル"));
    dropAfter->selfWindow = this;

    rectPreset = new presetFrame(group);
    rectPreset->setObjectName(QStringLiteral("rectPreset"));
    rectPreset->setGeometry(inGroup(20, 324, 760, 456));
    preset = new presetContainer(rectPreset);
    preset->setObjectName(QStringLiteral("preset"));
    // The panel lies inside the frame, so the frame's design place is taken off: it ends up at
    // (10, 14).
    preset->move(30 - 20, 338 - 324);
    connect(preset, &presetContainer::Changed, this, &windowSelf::preset_Changed);

    // Comes last, when the controls exist and their Open handlers are connected.
    openHouseControls(this);
}

void windowSelf::controllsUpdate()
{
    setContentHeight(closedHeight);
    // The title band above the group is never shown.
    group->move(0, 0);
    popJobUpdate();
    // Starts on the first sample preset, or on the first job where there are no presets. With both
    // lists empty no row can be chosen and nothing is loaded.
    choosePopRow(0);
}

// Switches the panel and the three buttons together. The menu commands for jobs and stock follow,
// because they work by clicking those buttons.
void windowSelf::controllsEnable(bool enabled)
{
    preset->setEnabled(enabled);
    btnJobs->setEnabled(enabled);
    btnStock->setEnabled(enabled);
    btnAction->setEnabled(enabled);
}

void windowSelf::traiangle_Action()
{
    const bool open = traiangle->isChecked();
    traiangle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    setContentHeight(open ? openHeight : closedHeight);
    rectPreset->setVisible(open);
}

// The setting popup.

void windowSelf::popJobUpdate()
{
    // Emptying the rows leaves no row chosen; filling them chooses none.
    const QSignalBlocker blocker(popJob);
    popJob->clear();
    // The order of the two loops is the rule for reading a row: with n presets, rows 0 to n - 1
    // are presets and row r is job r - n. With 2 presets, row 3 is the job at index 1. Other
    // methods compute with this, so both must change together.
    for (const jobRef &sample : presetsOfCore())
        popJob->addItem(sample->name);
    for (const jobRef &job : jobsOfCore())
        popJob->addItem(job->name);
    // Qt makes the first row added to an empty box the current one, so the choice has to be
    // cleared again after the filling.
    popJob->setCurrentIndex(-1);
}

// Sets the row silently and then runs the handler once. The signal alone would not do, since it
// stays away when the row is already current, and the record would not be loaded again. Row -1
// only clears the popup; the panel keeps its values.
void windowSelf::choosePopRow(int row)
{
    {
        const QSignalBlocker blocker(popJob);
        popJob->setCurrentIndex(row);
    }
    popJob_Change();
}

void windowSelf::popJobActivate()
{
    // Both are read before the rebuild, which clears the row.
    const int chosen = popJob->currentIndex();
    const QString name = preset->job()->name;
    popJobUpdate();
    const int presets = static_cast<int>(presetsOfCore().size());
    // Presets are kept by row number alone. No chosen row, -1, also comes this way and stays -1.
    if (chosen <= presets - 1) {
        choosePopRow(chosen < popJob->count() ? chosen : -1);
        return;
    }
    const std::vector<jobRef> &jobs = jobsOfCore();
    const int k = chosen - presets;
    // A job keeps its row only if the same name still stands there. With 2 presets and row 3
    // chosen, k is 1; if the job at index 0 has been removed, another name stands at 1 and the
    // popup goes to no row, while the panel keeps its values. The range tests come first because
    // they guard the access to the list.
    const bool same = chosen < popJob->count() && k < static_cast<int>(jobs.size()) &&
                      QString::compare(jobs[static_cast<size_t>(k)]->name, name, Qt::CaseInsensitive) == 0;
    choosePopRow(same ? chosen : -1);
}

void windowSelf::popJob_Change()
{
    const int chosen = popJob->currentIndex();
    // No row chosen means there is nothing to load, and the panel stays as it is.
    if (chosen < 0)
        return;
    const std::vector<jobRef> &presets = presetsOfCore();
    const int n = static_cast<int>(presets.size());
    if (chosen > n - 1) {
        const std::vector<jobRef> &jobs = jobsOfCore();
        const int k = chosen - n;
        if (k < 0 || k >= static_cast<int>(jobs.size()))
            return;
        preset->setJob(jobs[static_cast<size_t>(k)]);
        return;
    }
    const jobRef &sample = presets[static_cast<size_t>(chosen)];
    // While starter is set, the preset is loaded as a whole job, so that the panel has a complete
    // one to begin with. Later presets go through setTemplate instead. Choosing a job does not
    // clear the flag.
    if (starter) {
        preset->setJob(sample);
        starter = false;
    } else {
        preset->setTemplate(sample);
    }
}

void windowSelf::preset_Changed()
{
    const int chosen = popJob->currentIndex();
    // With no row chosen there is no record to depart from. For the same reason, moving a value
    // back after a change does not bring the row back.
    if (chosen < 0)
        return;
    const std::vector<jobRef> &presets = presetsOfCore();
    const std::vector<jobRef> &jobs = jobsOfCore();
    const int n = static_cast<int>(presets.size());
    const bool isJob = chosen > n - 1;
    // The index within its own list: with 2 presets, row 1 is preset 1 and row 4 is job 2.
    const size_t at = static_cast<size_t>(isJob ? chosen - n : chosen);
    if (isJob && at >= jobs.size())
        return;
    const jobObject &record = isJob ? *jobs[at] : *presets[at];
    const jobRef shown = preset->job();
    // A preset is compared only in the six values it sets, so changing a colour leaves a preset
    // chosen but takes the popup off a job.
    if (slidersDiffer(*shown, record) || (isJob && jobValuesDiffer(*shown, record))) {
        shown->name.clear();
        // Row -1 loads nothing, so the user's change stays in the panel.
        choosePopRow(-1);
    }
}

// The job and stock buttons.

void windowSelf::btnJobs_Action()
{
    if (!editJobs || !core())
        return;
    const std::shared_ptr<std::vector<jobRef>> saved = editJobs(this, core()->jobs);
    // No list means that the editing was given up, and the core's jobs stay as they were. An empty
    // list is a valid result and removes all jobs.
    if (!saved)
        return;
    // The text and the panel's values are taken before popJobUpdate empties the popup. The values
    // are cloned so that the name can be cleared below without touching the panel's own record.
    const QString shownText = popJob->currentText();
    const jobRef before = preset->job()->clone();
    core()->jobs = *saved;
    popJobUpdate();
    // The row is found by its text first and chosen once, so that no other
    // row's values pass through the panel. From the bottom, so that a job
    // named like a preset wins over the preset.
    int found = -1;
    // An empty text stands for no chosen row and must not match a job without a name.
    if (!shownText.isEmpty())
        for (int row = popJob->count() - 1; row >= 0 && found < 0; --row)
            if (QString::compare(popJob->itemText(row), shownText, Qt::CaseInsensitive) == 0)
                found = row;
    if (found >= 0) {
        choosePopRow(found);
    } else {
        // The chosen entry is gone. The panel keeps its values, but they no longer carry the name
        // of a job.
        before->name.clear();
        preset->setJob(before);
    }
    // Called last, when the core's list, the popup and the panel already agree.
    if (const auto &refresh = selfWindowServicesOf().watchJobsChanged)
        refresh();
}

void windowSelf::btnStock_Action()
{
    if (!pickStock)
        return;
    const QStringList chosen = pickStock(this);
    // The first path goes to the old version's slot and the second to the new one's. A missing or
    // empty entry leaves its slot unchanged, so one file can be picked alone.
    if (chosen.size() > 0 && !chosen.at(0).isEmpty())
        dropBefore->setFile(chosen.at(0));
    if (chosen.size() > 1 && !chosen.at(1).isEmpty())
        dropAfter->setFile(chosen.at(1));
}

// Window events and menus.

void windowSelf::AddMenuHandlers()
{
    // Handlers are bound by item name, so a name here has to match the one in the menu. The
    // results of the actions are not used.
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_job"), [this] { _menuItem_job_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_stock"), [this] { _menuItem_stock_Action(); });
    houseMenuBar::setEnableMenuItems(this, [this] { Event_EnableMenuItems(); });
}

void windowSelf::Event_Open()
{
    houseMenuBar::install(this, getMenuSelf_windows());
    // The panel gets both slots as file sources, the old version first.
    preset->setDrops(dropBefore, dropAfter);
    // The quit item goes before any menu or shortcut can reach it.
    Event_EnableMenuItems();
}

void windowSelf::Event_EnableMenuItems()
{
    houseMenuBar *bar = houseMenuBar::carriedBy(this);
    if (!bar)
        return;
    for (const char *name : {"menuItem_info", "menuItem_stock", "menuItem_close"})
        if (houseMenuItem *item = bar->Lookup(QString::fromLatin1(name)))
            item->setEnabled(true);
    if (houseMenuItem *fileMenu = bar->Lookup(QStringLiteral("FileMenu"))) {
        for (int i = 0; i < fileMenu->Count(); ++i) {
            if (fileMenu->Item(i)->Text() == QStringLiteral("終了")) {
                // Removing an item shifts those after it, so the loop ends here and does not go on
                // with a stale index.
                fileMenu->Remove(fileMenu->Item(i));
                break;
            }
        }
    }
}

void windowSelf::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event comes when the window loses activation as well as when it gains it; only the gain
    // is acted on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void windowSelf::Event_Activate()
{
    // While a dialog's owner is brought forward instead, the popup is not rebuilt and no record is
    // loaded into the panel.
    if (bringDialogOwnerToFront())
        return;
    popJobActivate();
    houseMenuBar::install(this, getMenuSelf_windows());
}

void windowSelf::closeEvent(QCloseEvent *event)
{
    // A run that waits in the monitor or the viewer still runs on this
    // window: it is deleted once the run has returned.
    if (working && testAttribute(Qt::WA_DeleteOnClose)) {
        // With the attribute off, closing only hides the window, and deleteAfterRun records that
        // the deletion is still due. A window without the attribute is left to its owner.
        setAttribute(Qt::WA_DeleteOnClose, false);
        deleteAfterRun = true;
    }
    event->accept();
}

bool windowSelf::_menuItem_info_Action()
{
    if (const auto &show = selfWindowServicesOf().showAbout)
        show(this);
    return true;
}

bool windowSelf::_menuItem_close_Action()
{
    // Takes the same way as the close box, through closeEvent, so a running inspection is
    // respected here too.
    close();
    return true;
}

bool windowSelf::_menuItem_job_Action()
{
    // A click on a disabled button does nothing, so the command is blocked whenever
    // controllsEnable has switched the button off.
    btnJobs->click();
    return true;
}

bool windowSelf::_menuItem_stock_Action()
{
    // Goes through the button for the same reason as the job command.
    btnStock->click();
    return true;
}
