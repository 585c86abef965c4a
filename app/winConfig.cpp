/*
 * Builds the modal preferences window and runs one edit of a configuration record. The static
 * entry point makes the window, has it clone and show the record, runs the dialog loop and then
 * picks up the clone. The controls hold the edits until OK copies them into the clone and writes
 * it through a newly made store. A flag set only after a successful write tells the close handling
 * whether the clone may be kept, so the caller gets either a saved record or null.
 */
#include "app/winConfig.h"

#include "app/windowInfo.h"
#include "settings/settingsIO.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QSlider>


namespace {

// The element numbers of the fixed captions, in creation order.
constexpr int otherElements[4] = {11, 12, 13, 29};

// Controls inside the group are placed in window coordinates.
QRect inGroup(int left, int top, int width, int height)
{
    // The group's corner lies at (20, 20) in the window, so window position (32, 36) becomes (12,
    // 16) inside the group. If the group is moved, these two offsets must change with it.
    return QRect(left - 20, top - 20, width, height);
}

QFrame *separatorLine(QWidget *parent, const char *name, const QRect &place)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
    return line;
}

} // namespace

winConfig::winConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // Called only when OK is pressed, so a replacement set after construction still takes effect.
    makeStore = [] { return std::make_unique<settingsIO>(); };
    Layout();
    CreateControls();
    AddMenuHandlers();
    Event_Open();
}

void winConfig::Layout()
{
    setWindowTitle(QStringLiteral("アプリケーション設定"));
    setFixedSize(700, 600);
    setModal(true);
    houseMenuBar::install(this, getMenuDefault_macintosh());
}

void winConfig::CreateControls()
{
    commitButton = new PushButtonUnity(this);
    commitButton->setObjectName(QStringLiteral("btnCommit"));
    commitButton->setGeometry(545, 506, 135, 34);
    commitButton->setText(QStringLiteral("OK"));
    // Without a focus policy the button is skipped by Tab, and a click on it leaves the keyboard
    // focus where it was.
    commitButton->setFocusPolicy(Qt::NoFocus);
    connect(commitButton, &QPushButton::clicked, this, &winConfig::btnCommit_Action);

    closeButton = new PushButtonUnity(this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setGeometry(545, 546, 135, 34);
    closeButton->setText(QStringLiteral("キャンセル"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, &winConfig::btnClose_Action);

    frame = new GroupBoxUnity(this);
    frame->setObjectName(QStringLiteral("group"));
    frame->setGeometry(20, 20, 510, 560);

    // The slot indexes two arrays: it picks the element number and the place where the label is
    // kept. Slot 3, for example, gets the Index property 29 and is found again by texOther(29).
    auto caption = [this](int slot, const QString &text, const QRect &place, Qt::Alignment align) {
        auto *label = new LabelUnity(frame);
        label->setObjectName(QStringLiteral("texOther"));
        label->setProperty("Index", otherElements[slot]);
        label->setGeometry(place);
        label->setText(text);
        label->setAlignment(align | Qt::AlignVCenter);
        otherLabels[slot] = label;
    };
    caption(0, QStringLiteral("処理ログ"), inGroup(32, 36, 155, 20), Qt::AlignLeft);
    separator8 = separatorLine(frame, "Separator8", inGroup(32, 55, 300, 5));

    slider = new QSlider(Qt::Horizontal, frame);
    slider->setObjectName(QStringLiteral("slidLog"));
    slider->setGeometry(inGroup(150, 80, 300, 23));
    // This range also limits what can be saved, because controllsUpdate clamps to it and
    // btnCommit_Action reads the days from the slider.
    slider->setRange(1, 30);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTracking(true);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setFocusPolicy(Qt::ClickFocus);

    caption(1, QStringLiteral("ログ保存期間"), inGroup(60, 80, 100, 20), Qt::AlignLeft);
    caption(2, QStringLiteral("日"), inGroup(487, 78, 17, 20), Qt::AlignRight);

    logLabel = new LabelUnity(frame);
    logLabel->setObjectName(QStringLiteral("texLog"));
    logLabel->setGeometry(inGroup(462, 77, 28, 20));
    logLabel->setText(QStringLiteral("10"));
    logLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Connected before the value is set: the range has put the slider at 1, so the move to 10
    // already runs the handler, which needs logLabel to exist.
    connect(slider, &QSlider::valueChanged, this, &winConfig::slidLog_ValueChanged);
    slider->setValue(10);

    caption(3, QStringLiteral("起動時の処理"), inGroup(33, 154, 155, 20), Qt::AlignLeft);
    separator5 = separatorLine(frame, "Separator5", inGroup(33, 173, 300, 5));

    autoStart = new CheckBoxUnity(frame);
    autoStart->setObjectName(QStringLiteral("checkAutoStart"));
    autoStart->setGeometry(inGroup(93, 194, 16, 20));
    autoStart->setFocusPolicy(Qt::ClickFocus);

    // A child of the window, not of the group, so its place is given in window coordinates without
    // inGroup. It is created after the group and therefore stacks above it.
    autoStartLabel = new LabelUnity(this);
    autoStartLabel->setObjectName(QStringLiteral("texAutoStart"));
    autoStartLabel->setGeometry(117, 194, 402, 20);
    autoStartLabel->setText(QStringLiteral("起動時から 1分間操作がない場合は、自動的に監視検版を実行する"));
    autoStartLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(autoStartLabel, &LabelUnity::Click, this, &winConfig::texAutoStart_Click);
    autoStartLabel->captionOf(autoStart);

    openHouseControls(this);
    // The substitute of the house font sets this sentence wider than its
    // designed 402 pixels: it then wraps inside the group frame instead of
    // running past it or being cut off.
    if (autoStartLabel->sizeHint().width() > autoStartLabel->width()) {
        autoStartLabel->setWordWrap(true);
        autoStartLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The width stays as it is and only the height grows. Word wrap is switched on first so
        // that the height is worked out for the wrapped text.
        autoStartLabel->resize(autoStartLabel->width(), autoStartLabel->heightForWidth(autoStartLabel->width()));
        autoStartLabel->move(autoStartLabel->x(), autoStartLabel->y() + 1);
    }
}

void winConfig::AddMenuHandlers()
{
    // The close command clicks the Cancel button, so both take the same way through
    // btnClose_Action to reject().
    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { closeButton->click(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { windowInfo::showModal(this); });
}

void winConfig::Event_Open()
{
    houseMenuBar::install(this, nullptr);
}

LabelUnity *winConfig::texOther(int index) const
{
    // The search is by element number, not by slot: 29 gives the fourth caption, and a number
    // outside the table gives null.
    for (int slot = 0; slot < 4; ++slot)
        if (otherElements[slot] == index)
            return otherLabels[slot];
    return nullptr;
}

void winConfig::constructor(const configRef &config)
{
    // Working on a clone keeps the caller's record unchanged, whatever happens in the window. A
    // null record is replaced by a default one.
    pconfig = config ? config->clone() : std::make_shared<configObject>();
    committed = false;
    controllsUpdate();
}

void winConfig::controllsUpdate()
{
    if (!pconfig)
        return;
    // The slider holds the value to its range; what it shows is what OK stores.
    const int64_t days = pconfig->logDate;
    // The comparison is made on the 64-bit value before it is narrowed to int, so a huge number
    // cannot wrap. A stored 0 shows as 1 and 90 shows as 30; the record itself changes only on OK.
    slider->setValue(days < slider->minimum() ? slider->minimum()
                     : days > slider->maximum() ? slider->maximum()
                                                : static_cast<int>(days));
    autoStart->setChecked(pconfig->autoStart);
}

void winConfig::btnCommit_Action()
{
    // The record is null when constructor() was not called or an earlier close dropped it; OK then
    // saves a default record with the two shown values.
    if (!pconfig)
        pconfig = std::make_shared<configObject>();
    pconfig->logDate = slider->value();
    pconfig->autoStart = autoStart->isChecked();
    bool written = false;
    // A null store, a false return and an exception all count as a failed write, and none of them
    // lets an exception out of the click handler.
    try {
        const std::unique_ptr<settingsIO> store = makeStore();
        written = store && store->appOutput(pconfig, QString());
    } catch (...) {
        written = false;
    }
    if (written) {
        // Set before accept(), so that a close event finds the flag set and leaves the clone in
        // place for edit().
        committed = true;
        accept();
        return;
    }
    // After a failed write the window stays open with the edits still in its controls, so the user
    // can press OK again or cancel.
    MessageDialogUnity message;
    message.CancelButton.Visible = false;
    message.Message = saveFailedMessage;
    message.Icon = MessageDialogUnity::GraphicsStop;
    message.ShowDialog(this);
}

void winConfig::btnClose_Action()
{
    reject();
}

// Overrides the virtual slot of QDialog, so the Cancel button and the base class's handling of a
// close event on a visible dialog both end here.
void winConfig::reject()
{
    // Whatever closes the window without a saved OK hands nothing back: values
    // of a failed OK were never written.
    pconfig.reset();
    committed = false;
    QDialog::reject();
}

void winConfig::closeEvent(QCloseEvent *event)
{
    if (!committed)
        pconfig.reset();
    QDialog::closeEvent(event);
}

void winConfig::keyPressEvent(QKeyEvent *event)
{
    // QDialog itself would answer Escape with reject() and Return with a default button, so it
    // gets only the keys that takeButtonKey leaves.
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

void winConfig::slidLog_ValueChanged()
{
    logLabel->setText(QString::number(slider->value()));
}

void winConfig::texAutoStart_Click()
{
    autoStart->setChecked(!autoStart->isChecked());
}

configRef winConfig::edit(QWidget *opener, const configRef &config)
{
    auto *window = new winConfig(opener);
    window->constructor(config);
    window->exec();
    // Taken before the window is deleted; the shared reference keeps the record alive after the
    // window has gone.
    const configRef saved = window->result();
    window->deleteLater();
    return saved;
}
