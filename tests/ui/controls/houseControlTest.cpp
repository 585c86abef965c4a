/*
 * Checks the rules the house controls share: the font and size they get on opening, their size
 * steps, focus, the events they raise, and captions that follow their control. Most tests build
 * controls under a plain QWidget, call openHouseControls on it and read the result back. That call
 * comes after the layout's own settings and before any size step, and several tests depend on this
 * order. Font sizes are compared in pixels, except for check boxes and radio buttons, which keep
 * the point size they were given.
 */
#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "platform/font/houseFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One class with a size table: how to make it, how to call its size, the size
// it opens at and its three steps.
struct sizedCase {
    const char *name;
    std::function<QWidget *(QWidget *)> make;
    std::function<void(QWidget *, int)> size;
    int opensAt;
    // Indexed by the type passed to size: 0, 1 or 2.
    int steps[3];
};

// Builds a table row for class T. Both lambdas know the concrete type, because size is called on T
// and not on QWidget; the static_cast holds only as long as a row's size is given a widget made by
// the same row's make.
template <class T>
sizedCase sized(const char *name, int opensAt, int s0, int s1, int s2)
{
    return {name, [](QWidget *parent) { return new T(parent); },
            [](QWidget *w, int type) { static_cast<T *>(w)->size(type); }, opensAt, {s0, s1, s2}};
}

// The opening size is a value of its own, not always step 0: the group box opens at 10 although
// its step 0 is 11.
const sizedCase sizedCases[] = {
    sized<BevelButtonUnity>("bevel", 12, 12, 13, 11),
    sized<PushButtonUnity>("push", 11, 11, 13, 10),
    sized<PopupUnity>("popup", 11, 11, 13, 10),
    sized<TextFieldUnity>("textField", 11, 11, 12, 10),
    sized<TextFieldDrag>("dragField", 11, 11, 12, 10),
    sized<GroupBoxUnity>("groupBox opens small", 10, 11, 13, 10),
    sized<LabelUnity>("label", 11, 11, 13, 10),
    sized<ListUnity>("list", 11, 11, 13, 10),
};

} // namespace

TEST(houseControls, openSetsHouseFontAndSizeTableHolds)
{
    for (const sizedCase &c : sizedCases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QWidget *control = c.make(&window);
        // A different font, given in points, is set first, so finding the house font afterwards
        // proves that opening replaced it.
        QFont laidOut(QStringLiteral("DejaVu Sans"), 9);
        control->setFont(laidOut);
        openHouseControls(&window);
        EXPECT_EQ(control->font().family(), houseFontFamily);
        EXPECT_EQ(control->font().pixelSize(), c.opensAt);
        // Step 1 comes first so that step 0 has something to change: all classes here but the
        // group box open at their step 0, and a call that did nothing would pass. Step 2 comes
        // last because the next loop starts from it.
        for (int type : {1, 0, 2}) {
            c.size(control, type);
            EXPECT_EQ(control->font().pixelSize(), c.steps[type]) << "type " << type;
        }
        // Unknown types must leave the size as it was, which is step 2 here; a bevel button stays
        // at 11.
        for (int type : {3, -1, 5}) {
            c.size(control, type);
            EXPECT_EQ(control->font().pixelSize(), c.steps[2]) << "unknown type " << type << " changed the size";
        }
    }
}

// A layout gives each caption room for its size in pixels of the layout: a
// label at its step 0 must draw a line of full-width Japanese no wider than
// eleven pixels a character, on any screen resolution.
TEST(houseControls, aSizeStepIsThatManyPixelsOfTheLayout)
{
    QWidget window;
    auto *label = new LabelUnity(&window);
    label->setText(QStringLiteral("標準プリセット"));
    openHouseControls(&window);
    label->size(0);
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 11) << "the font resolved to another size than the layout's";
    // Seven full-width characters of 11 pixels make 77; one more pixel is allowed for rounding.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), 7 * 11 + 1);

    // A font still given in Qt points reads back as the pixels it resolves to.
    QFont points(houseFontFamily);
    // How many pixels 7.5 points make depends on the screen, 10 at 96 dots per inch for example,
    // so the expected value is read from QFontInfo and not written as a number.
    points.setPointSizeF(7.5);
    EXPECT_EQ(houseFontSize(points), QFontInfo(points).pixelSize());
    setHouseFontSize(points, 13);
    EXPECT_EQ(houseFontSize(points), 13);
}

TEST(houseControls, windowOpenHandlerRunsAfterSetUpAndItsStepStands)
{
    QWidget window;
    auto *group = new GroupBoxUnity(&window);
    auto *label = new LabelUnity(&window);
    QStringList order;
    // The handler runs inside openHouseControls, when the font and opening size are already set,
    // and the step it picks must not be overwritten afterwards: the group goes from 10 to 11, the
    // label from 11 to 10.
    QObject::connect(group, &GroupBoxUnity::Open, [&] {
        order << QStringLiteral("group");
        EXPECT_EQ(group->font().family(), houseFontFamily);
        EXPECT_EQ(group->font().pixelSize(), 10);
        group->size(0);
    });
    QObject::connect(label, &LabelUnity::Open, [&] {
        order << QStringLiteral("label");
        EXPECT_EQ(label->font().pixelSize(), 11);
        label->size(2);
    });
    openHouseControls(&window);
    // Raising Open again would leave four entries in order, and resetting the sizes would bring
    // the group back to 10 and the label to 11.
    openHouseControls(&window);   // a second opening changes nothing
    EXPECT_EQ(order, QStringList({"group", "label"}));
    EXPECT_EQ(group->font().pixelSize(), 11);
    EXPECT_EQ(label->font().pixelSize(), 10);
}

TEST(houseControls, checkAndRadioAreFifteenWideAndKeepTheirFontSize)
{
    // Widths on both sides of 15, so opening has to widen one and narrow the others.
    for (int laidOutWidth : {14, 16, 20}) {
        QWidget window;
        auto *check = new CheckBoxUnity(&window);
        auto *radio = new RadioButtonUnity(&window);
        for (QWidget *w : {static_cast<QWidget *>(check), static_cast<QWidget *>(radio)}) {
            w->setGeometry(0, 0, laidOutWidth, 20);
            w->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
            // StrongFocus includes the tab stop, so both controls start with one and only the
            // radio button may lose it.
            w->setFocusPolicy(Qt::StrongFocus);
        }
        openHouseControls(&window);
        EXPECT_EQ(check->width(), 15);
        EXPECT_EQ(radio->width(), 15);
        // pointSize would return -1 if opening had set a size in pixels.
        EXPECT_EQ(check->font().pointSize(), 9);
        EXPECT_EQ(radio->font().family(), houseFontFamily);
        EXPECT_EQ(radio->font().pointSize(), 9);
        EXPECT_TRUE(check->focusPolicy() & Qt::TabFocus) << "check box lost its tab stop";
        EXPECT_FALSE(radio->focusPolicy() & Qt::TabFocus) << "radio button is still a tab stop";
    }
}

// In a QDialog, Return can click a default or autoDefault button, so these flags must be off.
TEST(houseControls, pushButtonsNeverAnswerReturn)
{
    PushButtonUnity push;
    BevelButtonUnity bevel;
    EXPECT_FALSE(push.autoDefault());
    EXPECT_FALSE(push.isDefault());
    EXPECT_FALSE(bevel.autoDefault());
}

// A click and a call to push must each raise exactly one Action, and push always ends with the
// button pressed, where a plain toggle would release it.
TEST(houseControls, bevelClickAndPushRaiseOneActionEach)
{
    QWidget window;
    auto *bevel = new BevelButtonUnity(&window);
    int actions = 0;
    QObject::connect(bevel, &BevelButtonUnity::Action, [&] { ++actions; });
    bevel->click();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(bevel->isChecked());

    bevel->push();   // already pressed: still one more Action, still pressed
    EXPECT_EQ(actions, 2);
    EXPECT_TRUE(bevel->isChecked());

    // Released first, because a button still pressed from the step above would pass the last check
    // whatever push did.
    bevel->setChecked(false);
    bevel->setEnabled(false);
    bevel->push();
    EXPECT_EQ(actions, 3);
    EXPECT_TRUE(bevel->isChecked()) << "push on a disabled bevel must still press it";
}

TEST(houseControls, arrowsRaiseOnlyTheirOwnEvent)
{
    UpDownArrowsUnity arrows;
    arrows.changeUp();   // nobody listens: nothing happens, nothing fails
    int up = 0, down = 0;
    QObject::connect(&arrows, &UpDownArrowsUnity::Up, [&] { ++up; });
    QObject::connect(&arrows, &UpDownArrowsUnity::Down, [&] { ++down; });
    struct step {
        std::function<void()> act;
        // Running totals since the signals were connected, not counts for one step: the click on
        // the up arrow expects 2 because changeUp has already raised one. The rows therefore
        // depend on their order.
        int ups, downs;
    } steps[] = {
        {[&] { arrows.changeUp(); }, 1, 0},
        {[&] { arrows.upArrow()->click(); }, 2, 0},
        {[&] { arrows.changeDown(); }, 2, 1},
        {[&] { arrows.downArrow()->click(); }, 2, 2},
    };
    for (const step &s : steps) {
        s.act();
        EXPECT_EQ(up, s.ups);
        EXPECT_EQ(down, s.downs);
    }
    EXPECT_EQ(arrows.upArrow()->arrowType(), Qt::UpArrow);
    EXPECT_EQ(arrows.downArrow()->arrowType(), Qt::DownArrow);
}

TEST(houseControls, houseFontFallsBackToTheInstalledJapaneseFont)
{
    registerHouseFont();   // a second registration changes nothing
    // With the house font present no substitute is used, so the checks below would have nothing to
    // test.
    if (QFontDatabase::hasFamily(houseFontFamily))
        GTEST_SKIP() << "the house font itself is installed";
    EXPECT_TRUE(QFont::substitutes(houseFontFamily).contains(QStringLiteral("IPAGothic"), Qt::CaseInsensitive));
    // QFontInfo describes the font actually found, while QFont would only repeat the name asked
    // for.
    const QFontInfo used(QFont(houseFontFamily, 11));
    EXPECT_TRUE(QFontDatabase::writingSystems(used.family()).contains(QFontDatabase::Japanese))
        << used.family().toStdString() << " cannot show Japanese";
    // The proportional cut of the same package comes first: Latin text in the
    // fixed-pitch one runs wide and its full stop reads like a comma.
    if (QFontDatabase::hasFamily(QStringLiteral("IPAPGothic"))) {
        EXPECT_EQ(used.family(), QStringLiteral("IPAPGothic"));
        const QFontMetrics metrics{QFont(houseFontFamily, 11)};
        // In a fixed-pitch font any three of these letters are equally wide, so "i.i" being
        // narrower than "MMM" shows that a proportional one is in use.
        EXPECT_LT(metrics.horizontalAdvance(QStringLiteral("i.i")), metrics.horizontalAdvance(QStringLiteral("MMM")))
            << "Latin letters are all as wide as each other";
    }
}

namespace {

// The darkest ink of a control as it draws itself.
int darkestInk(QWidget *control)
{
    const QImage shot = control->grab().toImage();
    // Starts at white and only goes down; in gray values lower means darker, so black text on a
    // light ground gives a value near 0.
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

} // namespace

TEST(houseControls, aCaptionShowsAsDisabledWhileItsControlIs)
{
    struct captionCase {
        const char *name;
        std::function<QWidget *(QWidget *)> make;
    } cases[] = {
        {"check box", [](QWidget *p) { return new CheckBoxUnity(p); }},
        {"radio button", [](QWidget *p) { return new RadioButtonUnity(p); }},
        {"popup", [](QWidget *p) { return new PopupUnity(p); }},
    };
    for (const captionCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window counts as shown, so its children are visible and take clicks, but nothing
        // appears on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        QWidget *control = c.make(&window);
        control->setGeometry(0, 0, 16, 20);
        auto *caption = new LabelUnity(&window);
        caption->setText(QStringLiteral("ファイル名の先頭文字でフォルダ区分けする"));
        caption->setGeometry(20, 0, 240, 20);
        openHouseControls(&window);
        control->setEnabled(false);
        // Tied while the control is already disabled: the caption must take over the present
        // state, not just follow later changes.
        caption->captionOf(control);
        window.show();
        int clicks = 0;
        QObject::connect(caption, &LabelUnity::Click, [&clicks] { ++clicks; });
        const int disabledInk = darkestInk(caption);
        QTest::mouseClick(caption, Qt::LeftButton);
        EXPECT_EQ(clicks, 0) << "the caption of a disabled control takes a click";
        control->setEnabled(true);
        const int enabledInk = darkestInk(caption);
        // The two limits work together: the enabled text must be dark in itself, and the disabled
        // text clearly lighter. With enabled ink at 0, the disabled ink must be above 60.
        EXPECT_LT(enabledInk, 80) << "the caption of an enabled control is not black";
        EXPECT_GT(disabledInk, enabledInk + 60) << "the caption of a disabled control stays black";
        QTest::mouseClick(caption, Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        // Disabled with the window around both, and back.
        window.setEnabled(false);
        EXPECT_FALSE(caption->isEnabled());
        // The control was never disabled by itself this time, so it comes back with the window,
        // and the caption has to come back with it.
        window.setEnabled(true);
        EXPECT_TRUE(caption->isEnabled());
    }
}
