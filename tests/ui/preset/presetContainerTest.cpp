/*
 * Drives the parameter panel through its public controls and checks that a job record and what the
 * panel shows stay in step. Records go in through setJob or setTemplate and come back through
 * job(), which refreshes the panel's own record from the controls at each call. Most tests share
 * panelFixture, which opens the controls under a host widget and counts the Changed signal, so a
 * test that counts part of its steps sets the counter back to zero first. Mouse input is sent
 * straight to the widgets, so the tests need no shown window except where visibility itself is
 * checked.
 */
#include "ui/preset/presetContainer.h"

#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/preset/dropFileSource.h"
#include "ui/preset/referencePoints.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Sends a left press and release to the same point of the label, so the widget sees one complete
// click. The release carries NoButton as its held buttons, because Qt reports the state after the
// event. sendEvent delivers synchronously, so the effects can be checked as soon as this returns.
void clickLabel(QWidget *label)
{
    const QPointF at(3, 3);
    QMouseEvent down(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(label, &up);
}

// Clicks a picker box by its index, using the corners the picker itself reports. A corner plus 6
// lies well inside a box: for box 3 of a 60 x 60 picker the corner is (47, 1) and the click goes
// to (53, 7).
void clickPicker(referencePoints *picker, int box)
{
    // The boxes come into being at the first paint. Without this grab the corner list of a picker
    // not yet painted is empty and the index below would run past its end.
    picker->grab();
    const pointObject corner = picker->boxCorners()[static_cast<size_t>(box)];
    const QPointF at(corner.x + 6, corner.y + 6);
    QMouseEvent down(QEvent::MouseButtonPress, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picker, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(picker, &up);
}

// A job with every shown value away from the panel's design values and every
// unshown field set, so that a lost or mixed-up field shows.
jobRef sampleJob()
{
    auto job = std::make_shared<jobObject>();
    job->name = QStringLiteral("見本");
    job->watchPath = QStringLiteral("/data/watch");
    job->presetIndex = -1;
    job->matchType = 2;
    job->saves.push_back(std::make_shared<saveObject>());
    // Both offsets are exact in binary floating point, so the tests can compare them with
    // EXPECT_EQ and need no tolerance.
    job->alignmentOffset = std::make_shared<pointObject>(1.25, -3.5);
    job->responseDepth = 12;
    job->responseSize = 34;
    job->stepDepth = 56;
    job->borderSize = 7;
    job->borderWeight = 3;
    // Lies between the stops 100 and 150, so a load that snapped the resolution to a stop would be
    // noticed.
    job->pdfResolution = 137;
    job->base = 0;
    job->pointColorEnabled = true;
    job->pointColor = 6;
    job->borderColorEnabled = true;
    job->borderColor = 2;
    job->headerVisible = true;
    job->headerState = 3;
    job->alignmentPoint = 7;
    job->alignmentAuto = false;
    return job;
}

// Holds an opened panel together with a running count of its Changed signals. The lambda captures
// this, so a fixture must stay where it was built and must not be copied or moved.
struct panelFixture {
    panelFixture()
    {
        // Runs once the panel already exists as a child of host. The counter is connected
        // afterwards, so it starts from an opened panel.
        openHouseControls(&host);
        QObject::connect(&panel, &presetContainer::Changed, [this] {
            ++changes;
            // Latches: a single Changed raised while the panel's changing flag is set keeps this
            // true for the rest of the test, however many signals follow.
            seenChanging = seenChanging || panel.changing;
        });
    }
    QWidget host;
    // The host owns the panel as its Qt child and deletes it, hence a reference and no delete
    // here. host must stay declared above this member, since members are initialised in
    // declaration order and the panel needs its parent.
    presetContainer &panel = *new presetContainer(&host);
    int changes = 0;
    bool seenChanging = false;
};

// A drop source that always reports the path it was given, standing in for a real drop area when
// the offset editor asks for its files.
struct fixedDrop : dropFileSource {
    explicit fixedDrop(QString path) : path(std::move(path)) {}
    QString file() const override { return path; }
    QString path;
};

} // namespace

// Reads a panel that has never been given a job. The record must still exist and carry the
// starting positions of the controls, with empty or zero values for what the panel does not show.
TEST(presetContainer, firstReadGivesDesignValuesInANewRecord)
{
    presetContainer panel;
    const jobRef job = panel.job();
    // The checks below dereference the record, so a null one has to end the test here.
    ASSERT_TRUE(job);
    // Gathers the numeric fields into one vector so that a single comparison covers them and a
    // failure prints both lists. The order here and in the expected list must match, field by
    // field.
    EXPECT_EQ(std::vector<int64_t>({job->responseDepth, job->responseSize, job->stepDepth, job->borderSize,
                                    job->borderWeight, job->pdfResolution, job->base, job->pointColor,
                                    job->borderColor, job->headerState, job->alignmentPoint}),
              std::vector<int64_t>({5, 5, 30, 5, 1, 100, 1, 1, 1, 0, 0}));
    EXPECT_FALSE(job->pointColorEnabled || job->borderColorEnabled || job->headerVisible || job->alignmentAuto);
    EXPECT_EQ(job->presetIndex, 0);
    EXPECT_TRUE(job->name.isEmpty());
    EXPECT_TRUE(job->saves.empty());
    EXPECT_EQ(job->alignmentOffset->x, 0);
    EXPECT_EQ(job->alignmentOffset->y, 0);
}

// Repeated reads give the same record. Values written into it by a caller survive if the panel
// does not show that field, and are overwritten by the control if it does.
TEST(presetContainer, readReturnsTheOwnRecordRefreshedFromTheControls)
{
    presetContainer panel;
    const jobRef first = panel.job();
    first->name = QStringLiteral("手入力");
    first->responseDepth = 49;   // a shown field: the slider wins at the next read
    panel.slidStepDepth->setValue(77);
    const jobRef second = panel.job();
    // Compares the pointers, not the contents: a fresh record with equal values would fail.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->name, QStringLiteral("手入力"));
    EXPECT_EQ(second->responseDepth, 5);
    EXPECT_EQ(second->stepDepth, 77);
}

// Full round trip of a job: first the controls are checked against the loaded values, then the
// record read back, and last the independence of the panel's copy from the record that was handed
// in.
TEST(presetContainer, writeLoadsEveryShownFieldAndReadsItBack)
{
    panelFixture f;
    const jobRef given = sampleJob();
    f.panel.setJob(given);
    EXPECT_EQ(f.changes, 1);
    EXPECT_FALSE(f.seenChanging) << "Changed comes after the load";

    EXPECT_EQ(f.panel.slidResponseDepth->value(), 12);
    EXPECT_EQ(f.panel.texResponseDepth->text(), "12");
    EXPECT_EQ(f.panel.texPdfResolution->text(), "137");
    EXPECT_EQ(f.panel.texBorderWeight->text(), "3");
    // Popup fields are zero-based row numbers: base 0 shows the first row here, while the starting
    // value 1 shows 新版 in the layout test.
    EXPECT_EQ(f.panel.popBaseImage->currentText(), "旧版");
    EXPECT_EQ(f.panel.popPointColor->currentText(), "緑色（減） / 赤色（増）");
    EXPECT_EQ(f.panel.popBorderColor->currentText(), "緑色");
    EXPECT_EQ(f.panel.popHeaderState->currentText(), "簡易（下部）");
    EXPECT_EQ(f.panel.refPoints->value(), 7);

    const jobRef read = f.panel.job();
    EXPECT_NE(read.get(), given.get()) << "the panel holds a clone";
    EXPECT_EQ(std::vector<int64_t>({read->responseDepth, read->responseSize, read->stepDepth, read->borderSize,
                                    read->borderWeight, read->pdfResolution, read->base, read->pointColor,
                                    read->borderColor, read->headerState, read->alignmentPoint}),
              std::vector<int64_t>({12, 34, 56, 7, 3, 137, 0, 6, 2, 3, 7}));
    EXPECT_TRUE(read->pointColorEnabled && read->borderColorEnabled && read->headerVisible);
    EXPECT_FALSE(read->alignmentAuto);
    // Unshown fields pass through, as copies.
    EXPECT_EQ(read->name, "見本");
    EXPECT_EQ(read->watchPath, "/data/watch");
    EXPECT_EQ(read->presetIndex, -1);
    EXPECT_EQ(read->matchType, 2);
    ASSERT_EQ(read->saves.size(), 1u);
    // Differing pointers show that the clone is deep. If only the outer record were copied, the
    // panel and the caller would share the saves and the offset point.
    EXPECT_NE(read->saves[0].get(), given->saves[0].get());
    EXPECT_NE(read->alignmentOffset.get(), given->alignmentOffset.get());
    EXPECT_EQ(read->alignmentOffset->x, 1.25);
    EXPECT_EQ(read->alignmentOffset->y, -3.5);

    given->name = QStringLiteral("後から");
    // Changes the point through the caller's pointer. A shallow copy would let the 9 appear in the
    // panel, where 1.25 is expected.
    given->alignmentOffset->x = 9;
    EXPECT_EQ(f.panel.job()->name, "見本") << "later changes of the written record stay out";
    EXPECT_EQ(f.panel.job()->alignmentOffset->x, 1.25);
}

// A load moves many controls, or none at all, yet listeners must get a single Changed for it. The
// count therefore has to follow the call and not the number of controls that moved.
TEST(presetContainer, eachWriteAndTemplateRaisesChangedExactlyOnce)
{
    panelFixture f;
    // job() returns the record the panel itself holds, so setJob is also handed its own record
    // here and must cope with that.
    f.panel.setJob(f.panel.job());   // every value equal to what is shown
    EXPECT_EQ(f.changes, 1);
    f.panel.setJob(sampleJob());
    EXPECT_EQ(f.changes, 2);
    f.panel.setJob(sampleJob());
    EXPECT_EQ(f.changes, 3);
    f.panel.setTemplate(f.panel.job());
    EXPECT_EQ(f.changes, 4);
    EXPECT_FALSE(f.seenChanging);
}

// A template writes the six sliders and leaves the popups, switches, picker and unshown fields of
// the loaded job alone. The preset below differs from sampleJob in the fields checked, so any
// extra field taken over would show.
TEST(presetContainer, templateTakesTheSixSliderValuesOnly)
{
    panelFixture f;
    f.panel.setJob(sampleJob());
    // Keeps the panel's own record, to see afterwards both when it is updated and that it is not
    // replaced.
    const jobRef held = f.panel.job();
    auto preset = std::make_shared<jobObject>();
    preset->sample = true;
    preset->presetIndex = 2;
    preset->responseDepth = 20;
    preset->responseSize = 10;
    preset->stepDepth = 40;
    preset->borderSize = 8;
    preset->borderWeight = 2;
    preset->pdfResolution = 200;
    preset->base = 1;
    preset->headerVisible = false;
    preset->alignmentPoint = 1;
    f.changes = 0;
    f.panel.setTemplate(preset);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.panel.texStepDepth->text(), "40");
    // setTemplate moves the controls without touching the record, so it still has 12 from
    // sampleJob. The job() call below brings in the 20.
    EXPECT_EQ(held->responseDepth, 12) << "the held record waits for the next read";
    const jobRef read = f.panel.job();
    EXPECT_EQ(read.get(), held.get());
    EXPECT_EQ(std::vector<int64_t>({read->responseDepth, read->responseSize, read->stepDepth, read->borderSize,
                                    read->borderWeight, read->pdfResolution}),
              std::vector<int64_t>({20, 10, 40, 8, 2, 200}));
    EXPECT_EQ(read->base, 0);
    EXPECT_TRUE(read->headerVisible);
    EXPECT_EQ(read->alignmentPoint, 7);
    EXPECT_EQ(read->presetIndex, -1) << "a template never sets the preset index";
    EXPECT_EQ(read->name, "見本");
}

TEST(presetContainer, slidersHaveTheirRangesAndSteps)
{
    presetContainer panel;
    struct sliderCase {
        QSlider *slider;
        // Resolution is the one slider with a page step of 50; the others move by 1.
        int minimum, maximum, initial, pageStep;
    } cases[] = {
        {panel.slidResponseDepth, 1, 50, 5, 1}, {panel.slidResponseSize, 1, 100, 5, 1},
        {panel.slidStepDepth, 0, 100, 30, 1},   {panel.slidBorderSize, 1, 20, 5, 1},
        {panel.slidPdfResolution, 72, 300, 100, 50}, {panel.slidBorderWeight, 1, 5, 1, 1},
    };
    for (const sliderCase &c : cases) {
        EXPECT_EQ(c.slider->minimum(), c.minimum);
        EXPECT_EQ(c.slider->maximum(), c.maximum);
        EXPECT_EQ(c.slider->value(), c.initial);
        EXPECT_EQ(c.slider->singleStep(), 1);
        EXPECT_EQ(c.slider->pageStep(), c.pageStep);
        // With tracking on, Qt emits valueChanged during a drag and not just at its end, which the
        // live number beside the slider depends on.
        EXPECT_TRUE(c.slider->hasTracking());
        EXPECT_EQ(c.slider->focusPolicy(), Qt::NoFocus);
    }
}

// An arrow moves to the next stop in its direction, not by a fixed amount. Depth, size and step
// sliders stop at multiples of 5 and at their ends: 7 goes up to 10, and 4 goes down to 1 because
// 0 is below the range. Border weight moves by 1. Resolution stops at multiples of 50 from 100 to
// 300, plus its minimum 72: 175 goes up to 200 or down to 150, and 100 goes down to 72.
TEST(presetContainer, stepArrowsGoToTheirStops)
{
    presetContainer panel;
    enum { up, down };
    struct arrowCase {
        UpDownArrowsUnity *arrows;
        QSlider *slider;
        int direction, from, to;
    } cases[] = {
        {panel.arrowResponseDepth, panel.slidResponseDepth, up, 50, 50},
        {panel.arrowResponseDepth, panel.slidResponseDepth, up, 46, 50},
        {panel.arrowResponseDepth, panel.slidResponseDepth, up, 7, 10},
        {panel.arrowResponseDepth, panel.slidResponseDepth, up, 10, 15},
        {panel.arrowResponseDepth, panel.slidResponseDepth, down, 10, 5},
        {panel.arrowResponseDepth, panel.slidResponseDepth, down, 6, 5},
        {panel.arrowResponseDepth, panel.slidResponseDepth, down, 4, 1},
        {panel.arrowResponseDepth, panel.slidResponseDepth, down, 1, 1},
        {panel.arrowStepDepth, panel.slidStepDepth, down, 3, 0},
        {panel.arrowStepDepth, panel.slidStepDepth, down, 0, 0},
        {panel.arrowStepDepth, panel.slidStepDepth, up, 97, 100},
        {panel.arrowBorderSize, panel.slidBorderSize, up, 17, 20},
        {panel.arrowResponseSize, panel.slidResponseSize, up, 98, 100},
        {panel.arrowResponseSize, panel.slidResponseSize, down, 100, 95},
        {panel.arrowBorderWeight, panel.slidBorderWeight, up, 5, 5},
        {panel.arrowBorderWeight, panel.slidBorderWeight, down, 1, 1},
        {panel.arrowBorderWeight, panel.slidBorderWeight, up, 2, 3},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 72, 100},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 100, 150},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 260, 300},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 300, 300},
        {panel.arrowPdfResolution, panel.slidPdfResolution, down, 300, 250},
        {panel.arrowPdfResolution, panel.slidPdfResolution, down, 100, 72},
        {panel.arrowPdfResolution, panel.slidPdfResolution, down, 72, 72},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 175, 200},
        {panel.arrowPdfResolution, panel.slidPdfResolution, down, 175, 150},
        {panel.arrowPdfResolution, panel.slidPdfResolution, up, 120, 150},
        {panel.arrowPdfResolution, panel.slidPdfResolution, down, 120, 100},
    };
    for (const arrowCase &c : cases) {
        // Sets the starting value before the counter is connected, so that this move is not
        // counted as part of the step.
        c.slider->setValue(c.from);
        int changes = 0;
        // The lambda refers to a variable of this loop pass, while the panel outlives the pass.
        // The connection must be cut before the pass ends, or the next setValue would write to a
        // dead variable.
        const auto counter = QObject::connect(&panel, &presetContainer::Changed, [&changes] { ++changes; });
        if (c.direction == up)
            c.arrows->changeUp();
        else
            c.arrows->changeDown();
        QObject::disconnect(counter);
        EXPECT_EQ(c.slider->value(), c.to) << (c.direction == up ? "up" : "down") << " from " << c.from;
        // At an end of the range the value stays put, and QSlider emits nothing for an unchanged
        // value, so no Changed may follow: 50 up gives 0, 46 up gives 1.
        EXPECT_EQ(changes, c.from == c.to ? 0 : 1) << "one Changed per step, from " << c.from;
    }
}

TEST(presetContainer, draggingRaisesChangedForEachValueAndShowsIt)
{
    panelFixture f;
    // The slider starts at 30, so 31 to 37 are seven real changes and each must raise its own
    // Changed.
    for (int v = 31; v <= 37; ++v)
        f.panel.slidStepDepth->setValue(v);
    EXPECT_EQ(f.changes, 7);
    EXPECT_EQ(f.panel.texStepDepth->text(), "37");
    f.panel.slidPdfResolution->setValue(137);
    EXPECT_EQ(f.panel.job()->pdfResolution, 137) << "the resolution is no index of stops";
}

// Covers the three switches that each govern a popup. A click on the text must act like a click on
// the box, and the popup is enabled exactly while its box is ticked.
TEST(presetContainer, showLabelsToggleTheirBoxAndPopup)
{
    panelFixture f;
    struct toggleCase {
        LabelUnity *label;
        CheckBoxUnity *box;
        PopupUnity *popup;
    } cases[] = {
        {f.panel.texPointColor, f.panel.checkPointColor, f.panel.popPointColor},
        {f.panel.texBorderColor, f.panel.checkBorderColor, f.panel.popBorderColor},
        {f.panel.texHeaderVisible, f.panel.checkHeaderVisible, f.panel.popHeaderState},
    };
    for (const toggleCase &c : cases) {
        f.changes = 0;
        // The popups start on row 1, 1 and 0, so row 2 is a real change in each case. Selecting it
        // from code works even while the popup is disabled.
        c.popup->setCurrentIndex(2);
        EXPECT_EQ(f.changes, 1) << "choosing a row is one change";
        clickLabel(c.label);
        EXPECT_TRUE(c.box->isChecked());
        EXPECT_TRUE(c.popup->isEnabled());
        EXPECT_EQ(f.changes, 2);
        // The second click undoes the first, which leaves the panel ready for the next case.
        clickLabel(c.label);
        EXPECT_FALSE(c.box->isChecked());
        EXPECT_FALSE(c.popup->isEnabled());
        EXPECT_EQ(c.popup->currentIndex(), 2) << "a disabled popup keeps its row";
        EXPECT_EQ(f.changes, 3);
    }
    f.changes = 0;
    // The base popup starts on row 1, so row 0 counts as a change.
    f.panel.popBaseImage->setCurrentIndex(0);
    EXPECT_EQ(f.changes, 1);
}

TEST(presetContainer, loadingSetsDependentControlsFromTheJob)
{
    // The switches start unticked with the header popup enabled, and a load that
    // leaves a switch as it was makes it emit nothing: the popups and the picker
    // must still end in step with the job.
    panelFixture f;
    EXPECT_TRUE(f.panel.popHeaderState->isEnabled());
    EXPECT_FALSE(f.panel.refPoints->enabled());
    jobRef job = sampleJob();
    // sampleJob has these three switches on. Turning them off matches how the switches already
    // stand, which gives the load no toggle to react to.
    job->pointColorEnabled = false;
    job->borderColorEnabled = false;
    job->headerVisible = false;
    f.panel.setJob(job);
    EXPECT_FALSE(f.panel.popPointColor->isEnabled());
    EXPECT_FALSE(f.panel.popBorderColor->isEnabled());
    EXPECT_FALSE(f.panel.popHeaderState->isEnabled());
    EXPECT_TRUE(f.panel.refPoints->enabled()) << "hand selection is on: the picker takes clicks";

    // The panel works on a clone, so these edits have no effect on it until setJob is called
    // again.
    job->alignmentAuto = true;
    job->headerVisible = true;
    f.panel.setJob(job);
    EXPECT_TRUE(f.panel.checkAlignmentAuto->isChecked());
    EXPECT_FALSE(f.panel.refPoints->enabled());
    EXPECT_TRUE(f.panel.popHeaderState->isEnabled());
    EXPECT_TRUE(f.panel.job()->alignmentAuto);
    // Two loads, two signals: enabling and disabling the dependent controls adds none.
    EXPECT_EQ(f.changes, 2);
}

TEST(presetContainer, pickerClickIsAChange)
{
    panelFixture f;
    f.panel.setJob(sampleJob());
    f.changes = 0;
    // sampleJob selects box 7 by hand, so the picker is enabled and box 3 is a new choice.
    clickPicker(f.panel.refPoints, 3);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.panel.job()->alignmentPoint, 3);
}

// Automatic alignment and selection by hand exclude each other, and the picker takes clicks only
// in the second mode. Each switch of mode must raise a single Changed, although more than one
// control changes state.
TEST(presetContainer, alignmentRadiosSwitchThePicker)
{
    panelFixture f;
    f.panel.setJob(sampleJob());
    f.changes = 0;
    clickLabel(f.panel.texAlignmentAuto);
    EXPECT_TRUE(f.panel.checkAlignmentAuto->isChecked());
    EXPECT_FALSE(f.panel.refPoints->enabled());
    EXPECT_EQ(f.changes, 1);
    f.panel.checkAlignmentSelect->setChecked(true);
    EXPECT_TRUE(f.panel.refPoints->enabled());
    EXPECT_EQ(f.changes, 2);
}

// Popups and the picker keep a stored number they cannot show, while sliders clamp to their
// nearest end. The two groups therefore read back differently after the same load.
TEST(presetContainer, valuesBeyondTheControlsAreHandledSafely)
{
    panelFixture f;
    jobRef job = sampleJob();
    // One past the last row, since the popup has eight rows numbered 0 to 7.
    job->pointColor = 8;
    job->headerState = -1;
    job->alignmentPoint = 12;
    job->responseDepth = 0;
    // Larger than an int. The clamp has to happen in 64 bits: cut down to 32 bits first, this
    // value would become 0 and end at 72 instead of 300.
    job->pdfResolution = int64_t{1} << 40;
    f.panel.setJob(job);
    const jobRef read = f.panel.job();
    EXPECT_EQ(read->pointColor, 8) << "a popup without the row keeps the stored value";
    EXPECT_EQ(read->headerState, -1);
    EXPECT_EQ(read->alignmentPoint, 12);
    EXPECT_EQ(read->responseDepth, 1) << "a slider shows and gives its nearest end";
    EXPECT_EQ(read->pdfResolution, 300);
    // Paints with the value 12 still stored, although there are nine boxes. Painting must not use
    // it as an index unchecked.
    f.panel.refPoints->grab();
}

// Pins the geometry, fonts and texts of the opened panel. Checks on text width use the font
// metrics at run time, so they depend on the font in use, whereas the fixed sizes and positions do
// not.
TEST(presetContainer, openedLayout)
{
    panelFixture f;
    presetContainer &p = f.panel;
    EXPECT_EQ(p.size(), QSize(740, 420));
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(p.rectSlider(i));
        EXPECT_EQ(p.rectSlider(i)->fillColor, QColor(255, 255, 255)) << "frame " << i;
        EXPECT_EQ(p.rectSlider(i)->size(), QSize(360, 85));
    }
    for (int i = 0; i <= 16; ++i) {
        // ASSERT, because the next line dereferences the label.
        ASSERT_TRUE(p.texSlider(i)) << i;
        EXPECT_EQ(p.texSlider(i)->font().pixelSize(), 10) << "texSlider " << i;
    }
    for (int i = 33; i <= 43; ++i) {
        ASSERT_TRUE(p.texOther(i)) << i;
        EXPECT_EQ(p.texOther(i)->font().pixelSize(), 11) << "texOther " << i;
    }
    // The numbering of these labels begins at 33, so the lookup must give null for a number below
    // it.
    EXPECT_FALSE(p.texOther(32));
    EXPECT_EQ(p.texOther(33)->text(), "%");
    EXPECT_EQ(p.texSlider(13)->text(), "%");
    EXPECT_EQ(p.texSlider(6)->geometry(), QRect(215, 253, 141, 20));
    EXPECT_EQ(p.texOther(41)->text(), "ヘッダ情報");
    for (LabelUnity *value : {p.texResponseDepth, p.texPdfResolution, p.texBorderWeight}) {
        EXPECT_EQ(value->font().pixelSize(), 11);
        EXPECT_TRUE(value->font().bold());
        // alignment() is a set of flags, so the right-align bit is tested on its own and any
        // vertical flag is ignored.
        EXPECT_TRUE(value->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(p.checkPointColor->width(), 15);
    EXPECT_EQ(p.btnOffset->font().pixelSize(), 10);
    EXPECT_EQ(p.popPointColor->count(), 8);
    EXPECT_EQ(p.popBorderColor->count(), 3);
    EXPECT_EQ(p.popHeaderState->count(), 4);
    EXPECT_EQ(p.popBaseImage->currentText(), "新版");
    // mapTo gives the position in panel coordinates whatever widgets lie between, where pos()
    // would be relative to the direct parent.
    EXPECT_EQ(p.refPoints->mapTo(&p, QPoint(0, 0)), QPoint(465, 335));
    EXPECT_EQ(p.refPoints->size(), QSize(60, 60));
    // Texts set wider than the layout allowed are widened into free room:
    // none is cut and none runs into its neighbour.
    for (QLabel *text : std::initializer_list<QLabel *>{p.texOther(39), p.texOther(40), p.texOther(41),
                                                        p.texPointColor, p.texBorderColor, p.texHeaderVisible,
                                                        p.texSlider(8), p.texSlider(4), p.texSlider(5)})
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text())) << text->text().toStdString();
    for (PopupUnity *popup : {p.popPointColor, p.popHeaderState})
        EXPECT_GE(popup->width(), popup->sizeHint().width());
    // QRect::right() is the last column inside the rectangle, so strictly less than the
    // neighbour's x means that the two do not overlap.
    EXPECT_LT(p.texOther(39)->geometry().right(), p.checkPointColor->x());
    EXPECT_LT(p.texPointColor->geometry().right(), p.popPointColor->x());
    EXPECT_EQ(p.popBaseImage->x(), p.popHeaderState->x()) << "the popups stay in one column";
    EXPECT_EQ(p.checkPointColor->x(), p.checkHeaderVisible->x());
    EXPECT_LT(p.popPointColor->geometry().right(), p.texAlignment->mapTo(&p, QPoint(0, 0)).x());
    EXPECT_LT(p.texResponseSize->geometry().right(), p.texSlider(8)->x());
    EXPECT_LT(p.texPdfResolution->geometry().right(), p.texSlider(5)->x());
    // isVisible() is true only when every ancestor is shown as well. Without this call the visible
    // checks would fail and the hidden ones would pass for the wrong reason.
    f.host.show();
    EXPECT_TRUE(p.canAlignment->isVisible());
    EXPECT_TRUE(p.refPoints->isVisible());
    for (QWidget *hidden : std::initializer_list<QWidget *>{p.checkAlignmentSelect, p.texAlignmentSelect,
                                                            p.checkAlignmentAuto, p.texAlignmentAuto,
                                                            p.btnOffset, p.texOffset})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(p.btnOffset->isEnabled());
    EXPECT_EQ(f.changes, 0) << "opening loads nothing";
}

// btnOffset_Action hands the current job and two file names to the installed editor and loads
// whatever record comes back. A null result means cancel and leaves the panel as it was. The cases
// cover confirm and cancel with drop sources linked, and confirm without them.
TEST(presetContainer, offsetEditorLink)
{
    struct linkCase {
        const char *name;
        bool confirm;
        bool linked;
    } cases[] = {{"OK in the manual window", true, true},
                 {"Cancel in the manual window", false, true},
                 {"OK in the job editor", true, false}};
    for (const linkCase &c : cases) {
        panelFixture f;
        fixedDrop oldDrop(QStringLiteral("/in/old.pdf"));
        // Braces are needed: with round brackets this line would declare a function instead of an
        // object.
        fixedDrop newDrop{QString()};
        if (c.linked)
            f.panel.setDrops(&oldDrop, &newDrop);
        f.panel.setJob(sampleJob());
        f.changes = 0;
        QStringList seenFiles;
        jobRef seenJob;
        // The editor is a static hook shared by all panels, and this lambda refers to locals of
        // the loop pass.
        presetContainer::setOffsetEditor([&](QWidget *, const jobRef &job, const QStringList &files) -> jobRef {
            seenFiles = files;
            seenJob = job;
            if (!c.confirm)
                return nullptr;
            // Edits a clone, so the job that was passed in stays unchanged and the panel can take
            // the new values only from the returned record.
            jobRef edited = job->clone();
            edited->alignmentPoint = 4;
            edited->alignmentOffset = std::make_shared<pointObject>(2.5, 0.5);
            return edited;
        });
        f.panel.btnOffset_Action();
        // Takes the hook out before the captured locals go away, so that no later panel or test
        // calls into them.
        presetContainer::setOffsetEditor(nullptr);
        // The old file comes first, then the new one. The list has two entries even with no drop
        // sources set.
        EXPECT_EQ(seenFiles, c.linked ? QStringList({"/in/old.pdf", ""}) : QStringList({"", ""})) << c.name;
        ASSERT_TRUE(seenJob) << c.name;
        const jobRef now = f.panel.job();
        EXPECT_EQ(now->alignmentPoint, c.confirm ? 4 : 7) << c.name;
        EXPECT_EQ(now->alignmentOffset->x, c.confirm ? 2.5 : 1.25) << c.name;
        EXPECT_EQ(f.panel.refPoints->value(), c.confirm ? 4 : 7) << c.name;
        // Confirming counts as one change, though both the point and the offset differ; cancelling
        // raises nothing.
        EXPECT_EQ(f.changes, c.confirm ? 1 : 0) << c.name;
    }
}
