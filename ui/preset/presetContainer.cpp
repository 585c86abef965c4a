/*
 * Shows a job's settings as sliders, popups and check boxes, and copies values both ways between
 * these controls and a job record. A table of six rows drives the building, stepping, reading and
 * loading of the sliders. The controls hold the current state: job() gathers them into the record
 * on request, and setJob() clones a given job and spreads it over them. User edits end in
 * raiseChanged(), which a flag silences during a load, so that a load reports one change at its
 * end. The offset editor gets the gathered job, and a confirmed copy comes back through setJob().
 */
#include "ui/preset/presetContainer.h"

#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/preset/dropFileSource.h"
#include "ui/preset/referencePoints.h"

#include <QFrame>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// One opener for the whole process, created on first use, so it can be set before a panel exists.
presetContainer::offsetEditorOpener &offsetEditor()
{
    static presetContainer::offsetEditorOpener opener;
    return opener;
}

// Where the arrows of a box step to.
enum class stepKind { fives, ones, pdfStops };

// Must stay in ascending order, since the arrows search it by halves. The first and last stops
// equal the ends of the resolution slider's range.
constexpr std::array<int, 6> pdfStops{72, 100, 150, 200, 250, 300};

// The index is a key into texOthers or texSliders, depending on which part of a box the label is,
// so the same number may occur in both maps. The text is UTF-8.
struct labelSpec {
    int index;
    const char *text;
    QRect place;
};

// One row describes a whole box. Adding or changing a setting means editing its row together with
// the fixed counts of six and the named pointers set in the constructor.
struct sliderBox {
    // Has to equal the row's position in the table: buildSliderBox stores the slider and value
    // label by frame, while the handlers look them up by row index.
    int frame;
    QPoint frameAt;
    labelSpec caption;          // texOther
    QRect valuePlace;
    // Chooses the map for the unit label. When false, the label also gets the texSlider_Open
    // handler.
    bool unitIsOther;           // box 0's unit belongs to texOther
    labelSpec unit;
    QRect separator;
    QRect slider;
    int minimum, maximum, initial, pageStep;
    QRect arrows;
    labelSpec leftEnd, rightEnd; // texSlider
    stepKind steps;
    // A pointer to the job's member, with which job() and loadSliders reach the right field
    // without a case for each box.
    int64_t jobObject::*field;
};

// The six boxes in frame order; positions are the panel's.
const sliderBox *sliderBoxes()
{
    // Built on the first call and kept, so references to its rows stay valid.
    static const sliderBox boxes[6] = {
        {0, {6, 6}, {34, "反応濃度", {16, 13, 160, 16}}, {270, 12, 70, 20}, true, {33, "%", {338, 14, 17, 20}},
         {16, 32, 340, 5}, {16, 45, 320, 23}, 1, 50, 5, 1, {344, 41, 13, 23},
         {2, "細かく検出", {16, 69, 100, 20}}, {1, "緩く検出", {256, 69, 100, 20}}, stepKind::fives,
         &jobObject::responseDepth},
        {1, {374, 6}, {35, "反応サイズ", {384, 13, 160, 20}}, {606, 11, 70, 20}, false,
         {8, "ピクセル", {678, 13, 46, 20}}, {384, 32, 340, 5}, {384, 45, 320, 23}, 1, 100, 5, 1,
         {711, 41, 13, 23}, {9, "小さい差異を検出", {384, 69, 100, 20}}, {10, "大きい差異を検出", {624, 69, 100, 20}},
         stepKind::fives, &jobObject::responseSize},
        {2, {6, 98}, {36, "ベース画像の階調", {16, 106, 160, 20}}, {271, 106, 70, 20}, false,
         {13, "%", {338, 107, 17, 20}}, {16, 125, 340, 5}, {16, 136, 320, 23}, 0, 100, 30, 1, {344, 132, 13, 23},
         {11, "薄く", {16, 161, 100, 20}}, {12, "濃く", {256, 161, 100, 20}}, stepKind::fives, &jobObject::stepDepth},
        {3, {374, 98}, {37, "差異枠の大きさ", {384, 106, 160, 20}}, {606, 105, 70, 20}, false,
         {14, "ピクセル", {678, 106, 46, 20}}, {384, 125, 340, 5}, {384, 136, 320, 23}, 1, 20, 5, 1,
         {711, 132, 13, 23}, {16, "小さく囲う", {384, 160, 100, 20}}, {15, "大きく囲う", {624, 160, 100, 20}},
         stepKind::fives, &jobObject::borderSize},
        {4, {6, 190}, {42, "PDF解像度", {16, 198, 160, 20}}, {261, 198, 70, 20}, false, {5, "dpi", {338, 199, 17, 20}},
         {16, 217, 340, 5}, {16, 228, 320, 23}, 72, 300, 100, 50, {344, 224, 13, 23},
         {7, "低く", {16, 253, 100, 20}}, {6, "高く", {215, 253, 141, 20}}, stepKind::pdfStops,
         &jobObject::pdfResolution},
        {5, {374, 190}, {43, "差異枠の太さ", {384, 198, 160, 20}}, {606, 197, 70, 20}, false,
         {4, "ピクセル", {678, 198, 46, 20}}, {384, 217, 340, 5}, {384, 228, 320, 23}, 1, 5, 1, 1,
         {711, 224, 13, 23}, {0, "細く", {384, 252, 100, 20}}, {3, "太く", {624, 252, 100, 20}}, stepKind::ones,
         &jobObject::borderWeight},
    };
    return boxes;
}

// The order in which a record's slider fields are read and loaded, by box.
constexpr std::array<int, 6> fieldOrder{0, 1, 2, 3, 5, 4};

} // namespace

presetContainer_rectSlider::presetContainer_rectSlider(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

// beginOpen decides whether the opening goes on. Open is what makes rectSlider_Open give the frame
// its white fill.
void presetContainer_rectSlider::open()
{
    if (!beginOpen(this))
        return;
    emit Open();
}

void presetContainer_rectSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The grey covers the whole area and the second fill leaves one pixel free on each side, which
    // remains as the border: 358 x 83 inside a 360 x 85 frame.
    painter.fillRect(rect(), QColor(153, 153, 153));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fillColor);
}

presetContainer::presetContainer(QWidget *parent) : QWidget(parent)
{
    setFixedSize(740, 420);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Comes first, because the named pointers below are copied out of the arrays this loop fills.
    for (int i = 0; i < 6; ++i)
        buildSliderBox(i);
    // The named members point to the same objects as the arrays, and their order must follow the
    // table's rows.
    slidResponseDepth = sliders[0];
    slidResponseSize = sliders[1];
    slidStepDepth = sliders[2];
    slidBorderSize = sliders[3];
    slidPdfResolution = sliders[4];
    slidBorderWeight = sliders[5];
    texResponseDepth = valueLabels[0];
    texResponseSize = valueLabels[1];
    texStepDepth = valueLabels[2];
    texBorderSize = valueLabels[3];
    texPdfResolution = valueLabels[4];
    texBorderWeight = valueLabels[5];
    arrowResponseDepth = stepArrows[0];
    arrowResponseSize = stepArrows[1];
    arrowStepDepth = stepArrows[2];
    arrowBorderSize = stepArrows[3];
    arrowPdfResolution = stepArrows[4];
    arrowBorderWeight = stepArrows[5];
    buildToggleRows();
    buildAlignmentGroup();
}

presetContainer::~presetContainer() = default;

void presetContainer::buildSliderBox(int index)
{
    const sliderBox &b = sliderBoxes()[index];
    auto *frame = new presetContainer_rectSlider(this);
    frame->setGeometry(QRect(b.frameAt, QSize(360, 85)));
    rectSliders[b.frame] = frame;
    connect(frame, &presetContainer_rectSlider::Open, this, &presetContainer::rectSlider_Open);

    const auto place = [this](LabelUnity *label, const labelSpec &spec, Qt::Alignment alignment) {
        label->setGeometry(spec.place);
        label->setText(QString::fromUtf8(spec.text));
        label->setAlignment(alignment | Qt::AlignVCenter);
    };
    auto *caption = new presetContainer_texOther(this);
    texOthers[b.caption.index] = caption;
    place(caption, b.caption, Qt::AlignLeft);

    auto *value = new LabelUnity(this);
    value->setGeometry(b.valuePlace);
    // Written by hand, because the slider's signal is not connected yet when its initial value is
    // set.
    value->setText(QString::number(b.initial));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    valueLabels[static_cast<size_t>(b.frame)] = value;

    if (b.unitIsOther) {
        auto *unit = new presetContainer_texOther(this);
        texOthers[b.unit.index] = unit;
        place(unit, b.unit, Qt::AlignRight);
    } else {
        auto *unit = new presetContainer_texSlider(this);
        texSliders[b.unit.index] = unit;
        connect(unit, &LabelUnity::Open, this, &presetContainer::texSlider_Open);
        place(unit, b.unit, Qt::AlignRight);
    }

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(b.separator);

    auto *slider = new QSlider(Qt::Horizontal, this);
    slider->setGeometry(b.slider);
    // The range has to precede the value. A new QSlider runs from 0 to 99 and would cut the
    // resolution's initial 100 down to 99.
    slider->setRange(b.minimum, b.maximum);
    slider->setValue(b.initial);
    slider->setSingleStep(1);
    slider->setPageStep(b.pageStep);
    slider->setTickPosition(QSlider::NoTicks);
    // With tracking the value changes during the drag, so the number follows the handle and
    // Changed is raised along the way.
    slider->setTracking(true);
    slider->setFocusPolicy(Qt::NoFocus);
    sliders[static_cast<size_t>(b.frame)] = slider;
    // Connected after the initial value is set, so building the panel raises no Changed. The index
    // is captured by value, as it is used long after this call.
    connect(slider, &QSlider::valueChanged, this, [this, index] { sliderValueChanged(index); });

    auto *arrows = new UpDownArrowsUnity(this);
    arrows->setGeometry(b.arrows);
    arrows->setFocusPolicy(Qt::NoFocus);
    stepArrows[static_cast<size_t>(index)] = arrows;
    connect(arrows, &UpDownArrowsUnity::Up, this, [this, index] { arrowUp(index); });
    connect(arrows, &UpDownArrowsUnity::Down, this, [this, index] { arrowDown(index); });

    // The pairs hold copies of the two label descriptions. Their indices come from the table and
    // follow no counting order, so they cannot be worked out from the box number.
    for (const auto &[spec, alignment] :
         {std::pair{b.leftEnd, Qt::AlignLeft}, std::pair{b.rightEnd, Qt::AlignRight}}) {
        auto *end = new presetContainer_texSlider(this);
        texSliders[spec.index] = end;
        connect(end, &LabelUnity::Open, this, &presetContainer::texSlider_Open);
        place(end, spec, alignment);
    }
}

PopupUnity *presetContainer::makePopup(const QRect &place, const QStringList &rows, int selected, bool enabled)
{
    auto *popup = new PopupUnity(this);
    popup->setGeometry(place);
    popup->setFocusPolicy(Qt::NoFocus);
    {
        // Filling selects row 0 on its own; no one may hear of that.
        const QSignalBlocker quiet(popup);
        popup->addItems(rows);
        // The rows have to be there first; selecting a row that does not exist would leave the
        // popup without a selection.
        popup->setCurrentIndex(selected);
    }
    popup->setEnabled(enabled);
    // This signal also fires when code selects a row, so setJob relies on the changing flag and
    // not on the signal staying silent.
    connect(popup, &QComboBox::currentIndexChanged, this, &presetContainer::raiseChanged);
    return popup;
}

void presetContainer::buildToggleRows()
{
    const auto caption = [this](int index, const QString &text, const QRect &place) {
        auto *label = new presetContainer_texOther(this);
        texOthers[index] = label;
        label->setGeometry(place);
        label->setText(text);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    // The box and label are references to the member pointers, so the call fills the members
    // themselves.
    const auto toggle = [this](const QRect &boxPlace, const QRect &labelPlace, CheckBoxUnity *&box,
                               LabelUnity *&label) {
        box = new CheckBoxUnity(this);
        box->setGeometry(boxPlace);
        box->setFocusPolicy(Qt::NoFocus);
        label = new LabelUnity(this);
        label->setGeometry(labelPlace);
        label->setText(QStringLiteral("表示する"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The capture copies the pointer, so it remains valid after the lambda's parameters are
        // gone. Having the box as context ends the connection when the box is destroyed.
        connect(label, &LabelUnity::Click, box, [box] { box->setChecked(!box->isChecked()); });
        label->captionOf(box);
    };

    caption(38, QStringLiteral("ベース画像"), {15, 293, 100, 20});
    popBaseImage = makePopup({185, 293, 180, 20}, {QStringLiteral("旧版"), QStringLiteral("新版")}, 1, true);

    caption(39, QStringLiteral("差異箇所の色"), {15, 326, 80, 20});
    toggle({104, 327, 16, 20}, {125, 327, 50, 20}, checkPointColor, texPointColor);
    // Starts disabled because its check box starts unchecked; checkAction and syncDependents keep
    // the two together afterwards.
    popPointColor = makePopup({185, 326, 180, 20}, jobObject::pointColorLabels(), 1, false);

    caption(40, QStringLiteral("差異枠の色"), {15, 361, 80, 20});
    toggle({104, 361, 16, 20}, {125, 361, 50, 20}, checkBorderColor, texBorderColor);
    popBorderColor = makePopup({185, 360, 180, 20}, jobObject::borderColorLabels(), 1, false);

    caption(41, QStringLiteral("ヘッダ情報"), {15, 393, 80, 20});
    toggle({104, 395, 16, 20}, {125, 395, 50, 20}, checkHeaderVisible, texHeaderVisible);
    popHeaderState = makePopup({185, 394, 180, 20}, jobObject::headerStateLabels(), 0, true);

    connect(checkPointColor, &QCheckBox::toggled, this, [this] { checkAction(checkPointColor, popPointColor); });
    connect(checkBorderColor, &QCheckBox::toggled, this,
            [this] { checkAction(checkBorderColor, popBorderColor); });
    connect(checkHeaderVisible, &QCheckBox::toggled, this,
            [this] { checkAction(checkHeaderVisible, popHeaderState); });
}

void presetContainer::buildAlignmentGroup()
{
    // The group's controls are placed in panel coordinates, as the sliders are.
    const QPoint origin(423, 288);
    canAlignment = new QWidget(this);
    canAlignment->setGeometry(QRect(origin, QSize(290, 125)));
    canAlignment->setAutoFillBackground(false);
    const auto inGroup = [&origin](QWidget *control, const QRect &place) {
        // Subtracting the group's corner turns panel coordinates into the group's own: the picker
        // at (465, 335) lands at (42, 47).
        control->setGeometry(place.translated(-origin));
    };
    const auto label = [&](const QString &text, const QRect &place, Qt::Alignment alignment) {
        auto *made = new LabelUnity(canAlignment);
        inGroup(made, place);
        made->setText(text);
        made->setAlignment(alignment | Qt::AlignVCenter);
        return made;
    };

    texAlignment = label(QStringLiteral("基準位置"), {435, 292, 111, 20}, Qt::AlignLeft);
    refPoints = new referencePoints(canAlignment);
    inGroup(refPoints, {465, 335, 60, 60});
    refPoints->setValue(0);
    refPoints->setEnabledFlag(false);
    connect(refPoints, &referencePoints::Clicked, this, &presetContainer::raiseChanged);

    checkAlignmentSelect = new QRadioButton(canAlignment);
    inGroup(checkAlignmentSelect, {443, 311, 22, 20});
    // Checked before its signal is connected, so checkAlignmentSelect_Action does not run and the
    // picker stays disabled as set above.
    checkAlignmentSelect->setChecked(true);
    texAlignmentSelect = label(QStringLiteral("端点選択"), {465, 311, 60, 20}, Qt::AlignLeft);
    // Both radio buttons have canAlignment as parent, and Qt makes such siblings exclusive:
    // checking one unchecks the other. Moving one to another parent would break that.
    checkAlignmentAuto = new QRadioButton(canAlignment);
    inGroup(checkAlignmentAuto, {553, 310, 22, 20});
    texAlignmentAuto = label(QStringLiteral("自動フィット"), {580, 311, 104, 20}, Qt::AlignLeft);
    btnOffset = new PushButtonUnity(canAlignment);
    inGroup(btnOffset, {568, 345, 137, 33});
    btnOffset->setText(QStringLiteral("基準位置から微調整する"));
    btnOffset->setEnabled(false);
    texOffset = label(QString(), {687, 353, 25, 20}, Qt::AlignHCenter);
    // Hidden, but not without effect: the radio buttons still carry the alignment mode that setJob
    // puts in and job() reads out.
    for (QWidget *hidden : std::initializer_list<QWidget *>{checkAlignmentSelect, texAlignmentSelect,
                                                            checkAlignmentAuto, texAlignmentAuto, btnOffset,
                                                            texOffset}) {
        hidden->setFocusPolicy(Qt::NoFocus);
        hidden->setVisible(false);
    }

    // A switch makes both buttons emit toggled, one with false and one with true. Acting on true
    // alone raises Changed once for it.
    connect(checkAlignmentSelect, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            checkAlignmentSelect_Action();
    });
    connect(checkAlignmentAuto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            checkAlignmentAuto_Action();
    });
    // Sets the state instead of flipping it, as a second click must not clear the chosen radio
    // button.
    connect(texAlignmentSelect, &LabelUnity::Click, this, [this] { checkAlignmentSelect->setChecked(true); });
    connect(texAlignmentAuto, &LabelUnity::Click, this, [this] { checkAlignmentAuto->setChecked(true); });
    texAlignmentSelect->captionOf(checkAlignmentSelect);
    texAlignmentAuto->captionOf(checkAlignmentAuto);
    connect(btnOffset, &QPushButton::clicked, this, &presetContainer::btnOffset_Action);
    connect(btnOffset, &PushButtonUnity::Open, this, [this] { btnOffset->size(2); });
    connect(texOffset, &LabelUnity::Open, this, [this] { texOffset->size(2); });
}

void presetContainer::open()
{
    if (!beginOpen(this))
        return;
    canAlignment->setVisible(true);
    // The controls open right after the panel.
    openHouseControls(this);
    emit Open();
}

// This lookup and the two below give null for an index that was not built. Looking up with find
// keeps them const, whereas the index operator would insert an empty entry.
presetContainer_rectSlider *presetContainer::rectSlider(int index) const
{
    const auto found = rectSliders.find(index);
    return found == rectSliders.end() ? nullptr : found->second;
}

presetContainer_texSlider *presetContainer::texSlider(int index) const
{
    const auto found = texSliders.find(index);
    return found == texSliders.end() ? nullptr : found->second;
}

presetContainer_texOther *presetContainer::texOther(int index) const
{
    const auto found = texOthers.find(index);
    return found == texOthers.end() ? nullptr : found->second;
}

// Returns the panel's own record and not a copy, so a caller that changes it changes the panel's.
// Fields without a control here, such as the alignment offset, keep what the last setJob brought.
jobRef presetContainer::job()
{
    if (!pjob)
        pjob = std::make_shared<jobObject>();
    jobObject &j = *pjob;
    // The slider value overwrites the field, so a stored value that was cut to the slider's range
    // is replaced by the cut one at the first call.
    for (int boxIndex : fieldOrder)
        j.*(sliderBoxes()[boxIndex].field) = sliders[static_cast<size_t>(boxIndex)]->value();
    // A popup shows no row for a stored value beyond its rows; the value is kept then.
    const auto readRow = [](const PopupUnity *popup, int64_t &field) {
        if (popup->currentIndex() >= 0)
            field = popup->currentIndex();
    };
    readRow(popBaseImage, j.base);
    j.pointColorEnabled = checkPointColor->isChecked();
    readRow(popPointColor, j.pointColor);
    j.borderColorEnabled = checkBorderColor->isChecked();
    readRow(popBorderColor, j.borderColor);
    j.headerVisible = checkHeaderVisible->isChecked();
    readRow(popHeaderState, j.headerState);
    // Read even while the picker is disabled, so a chosen point outlasts a change to automatic
    // alignment.
    j.alignmentPoint = refPoints->value();
    j.alignmentAuto = checkAlignmentAuto->isChecked();
    return pjob;
}

void presetContainer::loadSliders(const jobObject &source)
{
    // A value beyond a slider's range shows, and reads back, as the nearest end.
    for (int boxIndex : fieldOrder) {
        const int64_t value = source.*(sliderBoxes()[boxIndex].field);
        QSlider *slider = sliders[static_cast<size_t>(boxIndex)];
        // Cut to the range in 64 bits before the cast, since a large value could otherwise wrap to
        // a wrong int. A resolution of 600 shows as 300.
        slider->setValue(static_cast<int>(std::clamp<int64_t>(value, slider->minimum(), slider->maximum())));
    }
}

void presetContainer::setJob(const jobRef &given)
{
    if (!given)
        return;
    // The clone separates the panel from the caller: later calls of job() write into this record
    // and leave the given one as it was.
    pjob = given->clone();
    const jobObject &j = *pjob;
    // The controls now change one by one. A listener told of each step could call job(), which
    // would write the half-loaded controls over the record being read from here.
    changing = true;
    loadSliders(j);
    const auto showRow = [](PopupUnity *popup, int64_t value) {
        // A value without a row clears the selection, and job() then leaves the field alone, so
        // the stored value survives a load and a read.
        popup->setCurrentIndex(value >= 0 && value < popup->count() ? static_cast<int>(value) : -1);
    };
    showRow(popBaseImage, j.base);
    checkPointColor->setChecked(j.pointColorEnabled);
    showRow(popPointColor, j.pointColor);
    checkBorderColor->setChecked(j.borderColorEnabled);
    showRow(popBorderColor, j.borderColor);
    checkHeaderVisible->setChecked(j.headerVisible);
    showRow(popHeaderState, j.headerState);
    // The wanted button is checked and not the other one cleared, because Qt ignores an attempt to
    // clear the checked button of an exclusive group.
    if (j.alignmentAuto)
        checkAlignmentAuto->setChecked(true);
    else
        checkAlignmentSelect->setChecked(true);
    refPoints->setValue(j.alignmentPoint);
    // A check box that already had the loaded state emits nothing, so the dependent controls are
    // set here whatever signals came.
    syncDependents();
    changing = false;
    // Raised once per load, even when the new job equals the old one.
    emit Changed();
}

void presetContainer::setTemplate(const jobRef &templateJob)
{
    if (!templateJob)
        return;
    changing = true;
    // A template supplies the six slider values and nothing else; popups, check boxes and
    // alignment stay. The record itself takes the new values at the next job() call.
    loadSliders(*templateJob);
    changing = false;
    emit Changed();
}

void presetContainer::setDrops(dropFileSource *oldDrop, dropFileSource *newDrop)
{
    // Plain pointers, read when the offset editor is opened, so the sources must still exist then.
    // Either may be null, and the order old, new is the order in which the files are passed on.
    drops = {oldDrop, newDrop};
}

void presetContainer::setOffsetEditor(offsetEditorOpener opener)
{
    offsetEditor() = std::move(opener);
}

// Works out the enabled states from the check boxes and the radio button alone, so it can be
// called at any time and repeatedly.
void presetContainer::syncDependents()
{
    popPointColor->setEnabled(checkPointColor->isChecked());
    popBorderColor->setEnabled(checkBorderColor->isChecked());
    popHeaderState->setEnabled(checkHeaderVisible->isChecked());
    refPoints->setEnabledFlag(checkAlignmentSelect->isChecked());
}

void presetContainer::raiseChanged()
{
    // The common way out for user edits; setJob and setTemplate emit Changed themselves after
    // lowering the flag.
    if (!changing)
        emit Changed();
}

void presetContainer::sliderValueChanged(int boxIndex)
{
    const QSlider *slider = sliders[static_cast<size_t>(boxIndex)];
    // The number is refreshed during a load as well; the flag holds back just the signal.
    valueLabels[static_cast<size_t>(boxIndex)]->setText(QString::number(slider->value()));
    raiseChanged();
}

void presetContainer::arrowUp(int boxIndex)
{
    const sliderBox &b = sliderBoxes()[boxIndex];
    QSlider *slider = sliders[static_cast<size_t>(boxIndex)];
    const int v = slider->value();
    switch (b.steps) {
    case stepKind::fives: {
        // The next multiple of 5 above v (floor division, v is never negative).
        const int n = (v / 5) * 5 + 5;
        // 5 and 7 both go to 10. In the box that ends at 20, a value of 20 gives 25 and is held at
        // 20, so no change is raised.
        slider->setValue(std::min(n, b.maximum));
        break;
    }
    case stepKind::ones:
        slider->setValue(std::min(v + 1, b.maximum));
        break;
    case stepKind::pdfStops: {
        // Finds the first stop strictly above the value: 100 and 120 both go to 150. At 300 there
        // is none and the slider stays.
        const auto next = std::upper_bound(pdfStops.begin(), pdfStops.end(), v);
        if (next != pdfStops.end())
            slider->setValue(*next);
        break;
    }
    }
}

void presetContainer::arrowDown(int boxIndex)
{
    const sliderBox &b = sliderBoxes()[boxIndex];
    QSlider *slider = sliders[static_cast<size_t>(boxIndex)];
    const int v = slider->value();
    switch (b.steps) {
    case stepKind::fives: {
        // The next multiple of 5 below v: ceil(v / 5) x 5 - 5.
        const int n = ((v + 4) / 5) * 5 - 5;
        // 7 gives 5 and 10 gives 5, while 5 gives 0, which is raised to 1 in the boxes that start
        // at 1.
        slider->setValue(std::max(n, b.minimum));
        break;
    }
    case stepKind::ones:
        slider->setValue(std::max(v - 1, b.minimum));
        break;
    case stepKind::pdfStops: {
        // Finds the first stop not below the value, so the one before it is strictly smaller: 120
        // goes to 100 and 100 to 72. At 72 there is nothing before it and the slider stays.
        const auto below = std::lower_bound(pdfStops.begin(), pdfStops.end(), v);
        if (below != pdfStops.begin())
            slider->setValue(*(below - 1));
        break;
    }
    }
}

void presetContainer::checkAction(CheckBoxUnity *box, PopupUnity *popup)
{
    // Done before the signal, so a listener finds the popup already matching its check box.
    popup->setEnabled(box->isChecked());
    raiseChanged();
}

void presetContainer::checkAlignmentSelect_Action()
{
    // The picker takes clicks just while a point is to be chosen by hand; its value is not touched
    // by either mode.
    refPoints->setEnabledFlag(true);
    raiseChanged();
}

void presetContainer::checkAlignmentAuto_Action()
{
    refPoints->setEnabledFlag(false);
    raiseChanged();
}

void presetContainer::rectSlider_Open()
{
    // The six frames share this slot, so the frame is found through sender(). In a direct call
    // there is no sender, the cast gives null and nothing happens.
    if (auto *frame = qobject_cast<presetContainer_rectSlider *>(sender())) {
        frame->fillColor = QColor(255, 255, 255);
        frame->update();
    }
}

void presetContainer::texSlider_Open()
{
    if (auto *label = qobject_cast<LabelUnity *>(sender()))
        label->size(2);
}

void presetContainer::btnOffset_Action()
{
    const offsetEditorOpener &opener = offsetEditor();
    // Without a registered opener the button does nothing.
    if (!opener)
        return;
    QStringList files;
    // A missing source adds an empty path instead of being left out, so the new version's file
    // keeps its second place.
    for (const dropFileSource *drop : drops)
        files.append(drop ? drop->file() : QString());
    // job() first brings the record up to date, so the editor starts from what the panel shows. A
    // null answer means the edit was not confirmed, and the panel stays as it is.
    const jobRef edited = opener(window(), job(), files);
    // Writing the job raises Changed once; the confirmed edit is that one change.
    if (edited)
        setJob(edited);
}
