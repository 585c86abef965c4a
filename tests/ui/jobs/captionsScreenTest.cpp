// The captions of the job editor and of the save-setting window on a real X
// screen: they stay enabled and black while the control they name is
// disabled, and a real click on one acts only as far as its control allows.
// Each window's screenshot is kept in the test's working folder.
#include "jobsTestSupport.h"

#include "support/xDesktop.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowSave.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct coreEnvironment : testing::Environment {
    void SetUp() override { core() = std::make_shared<coreObject>(); }
};
[[maybe_unused]] const testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new coreEnvironment);

class captionsOnScreen : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X display: Xvfb is needed for a window on a screen";
        env = QProcessEnvironment::systemEnvironment();
    }

    // What the screen shows of the window now, also kept as that file.
    QImage screenshot(QWidget &window, const QString &file)
    {
        QTest::qWait(300);
        QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        shot.save(QDir::current().filePath(file));
        std::printf("screenshot %s\n", qPrintable(QDir::current().filePath(file)));
        return shot;
    }

    // A real press and release of the first button in the middle of the label.
    void click(QWidget *label)
    {
        const QPoint at = label->mapToGlobal(label->rect().center());
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")},
                env, 10000);
        // A click that changes nothing gives nothing to wait for.
        QTest::qWait(150);
    }

    QProcessEnvironment env;
};

// The darkest channel value of the label's text on the screenshot: a black
// text reaches near 0 in its strokes, a greyed one stays far above.
int darkestInk(const QImage &shot, QWidget &window, const QWidget *label)
{
    const QRect place(label->mapTo(&window, QPoint()), label->size());
    int darkest = 255;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            darkest = std::min(darkest, std::max({c.red(), c.green(), c.blue()}));
        }
    return darkest;
}

void expectEnabledAndBlack(const QImage &shot, QWidget &window, const std::vector<const LabelUnity *> &labels)
{
    ASSERT_FALSE(shot.isNull());
    for (const LabelUnity *label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->isEnabled());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_LE(darkestInk(shot, window, label), 0x30) << "the text is not drawn in black";
    }
}

TEST_F(captionsOnScreen, theJobEditorsCaptionsStayBlackWhileTheirControlsAreDisabled)
{
    // No stock folder and the exact-name rule: every control the captions and
    // fixed words below name is disabled.
    jobRef job = sampleJob(QStringLiteral("キャプション"));
    job->matchType = jobObject::matchExact;
    job->stockEnabled = false;
    job->stockIndexEnabled = false;
    windowJob w;
    w.constructor({job}, 0);
    w.move(20, 20);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    ASSERT_FALSE(w.texMatchSymbol()->isEnabled());
    ASSERT_FALSE(w.popMatchNumber2()->isEnabled());
    ASSERT_FALSE(w.texMatchSplit2()->isEnabled());
    expectEnabledAndBlack(screenshot(w, QStringLiteral("captions-job-watch.png")), w,
                          {w.texOther(3), w.texOther(4), w.texOther(5), w.texOther(6), w.texOther(8),
                           w.texOther(1), w.texMatchType(1), w.texMatchType(2), w.texMatchType(3)});
    // The fixed words of a rule take no click: the rule stays as it is.
    click(w.texOther(4));
    click(w.texOther(6));
    click(w.texMatchType(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.radioMatchType(2)->isChecked(); }, 3000)) << "no click arrived";
    EXPECT_TRUE(w.popMatchNumber2()->isEnabled());
    EXPECT_FALSE(w.texMatchSymbol()->isEnabled());

    w.panel()->setCurrentIndex(1);
    ASSERT_FALSE(w.texStockPath()->isEnabled());
    ASSERT_FALSE(w.checkStockIndex()->isEnabled());
    ASSERT_FALSE(w.popStockIndex()->isEnabled());
    expectEnabledAndBlack(screenshot(w, QStringLiteral("captions-job-stock.png")), w,
                          {w.texOther(9), w.texStock(), w.texStockIndex(), w.texStockRange()});

    // Without a stock folder its index option's caption changes nothing; the
    // stock option's caption always inverts it.
    click(w.texStockIndex());
    click(w.texStockRange());
    click(w.texStock());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.checkStock()->isChecked(); }, 3000)) << "no click arrived";
    EXPECT_FALSE(w.checkStockIndex()->isChecked()) << "the index option changed while disabled";
    EXPECT_TRUE(w.checkStockIndex()->isEnabled());
    click(w.texStockIndex());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.checkStockIndex()->isChecked(); }, 3000));
    click(w.texStock());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.checkStock()->isChecked(); }, 3000));
    EXPECT_TRUE(w.checkStockIndex()->isChecked()) << "disabling lost the tick";
    EXPECT_FALSE(w.checkStockIndex()->isEnabled());
    expectEnabledAndBlack(screenshot(w, QStringLiteral("captions-job-stock-off.png")), w,
                          {w.texOther(9), w.texStockIndex(), w.texStockRange()});
}

TEST_F(captionsOnScreen, theSaveSettingsCaptionsStayBlackWhileTheirControlsAreDisabled)
{
    // Saving and printing both off: the save types, the folder, the rotation
    // and the print sizes are disabled.
    auto save = std::make_shared<saveObject>();
    save->size = core()->sizes[4];
    windowSave::setModifierQuery([] { return Qt::NoModifier; });
    windowSave w;
    w.constructor(save);
    w.move(20, 20);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_FALSE(w.texSavePath()->isEnabled());
    ASSERT_FALSE(w.radioSaveType(1)->isEnabled());
    ASSERT_FALSE(w.checkRotate()->isEnabled());
    ASSERT_FALSE(w.radioResize(1)->isEnabled());
    const std::vector<const LabelUnity *> captions{
        w.texOther(0),    w.texOther(1),    w.texOther(2),  w.texOther(3),  w.texSaveType(0),
        w.texSaveType(1), w.texSaveType(2), w.texRotate(),  w.texResize(0), w.texResize(1)};
    expectEnabledAndBlack(screenshot(w, QStringLiteral("captions-save-off.png")), w, captions);

    // A caption whose control is disabled changes nothing.
    click(w.texSaveType(1));
    click(w.texRotate());
    click(w.texResize(1));
    click(w.texSave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.checkSave()->isChecked(); }, 3000)) << "no click arrived";
    EXPECT_FALSE(w.radioSaveType(1)->isChecked()) << "JPEG chosen while saving was off";
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
    EXPECT_FALSE(w.checkRotate()->isChecked()) << "rotation changed while printing was off";
    EXPECT_TRUE(w.radioResize(0)->isChecked()) << "the print size changed while printing was off";

    // While saving is on, JPEG's caption chooses it and opens the quality;
    // PDF's closes it again.
    click(w.texSaveType(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.radioSaveType(1)->isChecked(); }, 3000));
    EXPECT_TRUE(w.popJpegQuarity()->isEnabled());
    click(w.texSaveType(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.radioSaveType(2)->isChecked(); }, 3000));
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
    click(w.texPrint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.checkPrint()->isChecked(); }, 3000));
    click(w.texRotate());
    click(w.texResize(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.radioResize(1)->isChecked(); }, 3000));
    EXPECT_TRUE(w.checkRotate()->isChecked());

    // Saving off again: the captions still read black beside their disabled controls.
    click(w.texSave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.checkSave()->isChecked(); }, 3000));
    expectEnabledAndBlack(screenshot(w, QStringLiteral("captions-save-printing.png")), w,
                          {w.texOther(0), w.texOther(1), w.texSaveType(0), w.texSaveType(1), w.texSaveType(2)});
    windowSave::setModifierQuery({});
}

} // namespace
