#pragma once

#include "shared/jobObject.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/houseControl.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

class CheckBoxUnity;
class PopupUnity;
class PushButtonUnity;
class QFrame;
class QRadioButton;
class QSlider;
class UpDownArrowsUnity;
class dropFileSource;
class referencePoints;

// The frames behind the six slider boxes: light grey until they open, white after.
class presetContainer_rectSlider : public QWidget, public houseControl {
    Q_OBJECT
public:
    explicit presetContainer_rectSlider(QWidget *parent = nullptr);
    void open() override;
    QColor fillColor = QColor(235, 235, 235);

signals:
    void Open();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// End and unit labels of the slider boxes.
class presetContainer_texSlider : public LabelUnity {
    Q_OBJECT
public:
    using LabelUnity::LabelUnity;
};

// Parameter titles and the unit of the first box.
class presetContainer_texOther : public LabelUnity {
    Q_OBJECT
public:
    using LabelUnity::LabelUnity;
};

// The panel of one job's comparison parameters, embedded by the manual window
// and the job editor as their control `preset` at 740 x 420.
//
// Reading job() refreshes the fifteen shown fields of the panel's own record
// and returns that record itself; every other field passes through untouched.
// setJob() holds a clone and loads the controls; setTemplate() loads the six
// sliders only. Both raise Changed exactly once, after every control shows the
// new values; a change by the user raises it once per change.
class presetContainer : public QWidget, public houseControl {
    Q_OBJECT
public:
    // Opens the offset editor on a job and the two files (old, new; either may
    // be empty) and gives back the edited copy, or null when it was not confirmed.
    using offsetEditorOpener =
        std::function<jobRef(QWidget *parent, const jobRef &job, const QStringList &files)>;

    explicit presetContainer(QWidget *parent = nullptr);
    ~presetContainer() override;

    void open() override;

    jobRef job();
    void setJob(const jobRef &job);
    void setTemplate(const jobRef &templateJob);
    void setDrops(dropFileSource *oldDrop, dropFileSource *newDrop);

    // Who opens the offset editor for every panel; the server sets it as it
    // starts, and the button that asks for it is hidden unless a host shows it.
    static void setOffsetEditor(offsetEditorOpener opener);

    // True while setJob or setTemplate puts values into the controls.
    bool changing = false;

    presetContainer_rectSlider *rectSlider(int index) const;
    presetContainer_texSlider *texSlider(int index) const;
    presetContainer_texOther *texOther(int index) const;

    // Slider boxes, in the order of the frames.
    QSlider *slidResponseDepth, *slidResponseSize, *slidStepDepth, *slidBorderSize, *slidPdfResolution,
        *slidBorderWeight;
    LabelUnity *texResponseDepth, *texResponseSize, *texStepDepth, *texBorderSize, *texPdfResolution,
        *texBorderWeight;
    UpDownArrowsUnity *arrowResponseDepth, *arrowResponseSize, *arrowStepDepth, *arrowBorderSize,
        *arrowPdfResolution, *arrowBorderWeight;

    PopupUnity *popBaseImage;
    CheckBoxUnity *checkPointColor;
    LabelUnity *texPointColor;
    PopupUnity *popPointColor;
    CheckBoxUnity *checkBorderColor;
    LabelUnity *texBorderColor;
    PopupUnity *popBorderColor;
    CheckBoxUnity *checkHeaderVisible;
    LabelUnity *texHeaderVisible;
    PopupUnity *popHeaderState;

    QWidget *canAlignment;
    LabelUnity *texAlignment;
    referencePoints *refPoints;
    QRadioButton *checkAlignmentSelect;
    LabelUnity *texAlignmentSelect;
    QRadioButton *checkAlignmentAuto;
    LabelUnity *texAlignmentAuto;
    PushButtonUnity *btnOffset;
    LabelUnity *texOffset;

    // The handlers, public so that hosts and tests can run them as a click would.
    void btnOffset_Action();

signals:
    void Changed();
    void Open();

private:
    void buildSliderBox(int box);
    PopupUnity *makePopup(const QRect &place, const QStringList &rows, int selected, bool enabled);
    void buildToggleRows();
    void buildAlignmentGroup();

    void loadSliders(const jobObject &source);
    void raiseChanged();
    void sliderValueChanged(int box);
    void arrowUp(int box);
    void arrowDown(int box);
    void checkAction(CheckBoxUnity *box, PopupUnity *popup);
    void checkAlignmentSelect_Action();
    void checkAlignmentAuto_Action();
    void rectSlider_Open();
    void texSlider_Open();
    // Sets the popups and the picker in step with their switches, which emit
    // nothing when a load leaves their value unchanged.
    void syncDependents();

    std::array<QSlider *, 6> sliders{};
    std::array<LabelUnity *, 6> valueLabels{};
    std::array<UpDownArrowsUnity *, 6> stepArrows{};
    std::map<int, presetContainer_rectSlider *> rectSliders;
    std::map<int, presetContainer_texSlider *> texSliders;
    std::map<int, presetContainer_texOther *> texOthers;

    jobRef pjob;
    std::array<dropFileSource *, 2> drops{nullptr, nullptr};
};
