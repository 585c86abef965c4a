/*
 * Drives the save-setting window and the job editor that opens it through their controls, and
 * checks what the user sees and what comes back. All but the last test use a fixture that installs
 * static hooks for modifier keys, messages and the folder chooser, opens the window on a setting
 * and clears the hooks at the end. The window edits a clone: OK checks it and hands it back as the
 * result, while closing in another way leaves the result null and the given setting unchanged.
 * Sizes come from core(), which has to be set before a test runs.
 */
#include "output/printSetupText.h"
#include "output/resultPrintOperation.h"
#include "shared/coreObject.h"
#include "support/dialogBarCommand.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowSave.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The queue scripts/print-queue.sh sets up.
const QString testQueue = QStringLiteral("brenk_test_pdf");

// Gives the shared size entry itself, not a copy, so tests can compare sizes by pointer. An
// unknown name gives null, which newSetting would store as it is.
sizeRef paperSize(const QString &name)
{
    for (const sizeRef &size : core()->sizes)
        if (size->name == name)
            return size;
    return nullptr;
}

// A setting as the job editor hands a new one over: saving on, the rest blank.
saveRef newSetting(const QString &size = QStringLiteral("A4"))
{
    auto save = std::make_shared<saveObject>();
    save->size = paperSize(size);
    save->saveEnabled = true;
    return save;
}

// A window shown on a setting, its messages and dialogs answered by the test.
struct windowFixture {
    explicit windowFixture(const saveRef &save, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        // The hooks go in before the window is built, because the held keys decide what it shows
        // on opening. The message and folder hooks capture this fixture, so it must stay where it
        // was created until its destructor clears them.
        windowSave::setModifierQuery([held] { return held; });
        windowSave::setMessagePresenter([this](QWidget *, const QString &text) { messages << text; });
        windowSave::setFolderChooser([this](QWidget *) { return chosenFolder; });
        window.constructor(save);
        window.show();
    }
    ~windowFixture()
    {
        // The hooks belong to the class, not to one window, so they would outlive this fixture and
        // point at destroyed members. The dialog runner is cleared here too, because a test may
        // have set one that refers to its own local variables.
        windowSave::setModifierQuery({});
        windowSave::setMessagePresenter({});
        windowSave::setFolderChooser({});
        resultPrintOperation::setDialogRunner({});
    }
    // Presses OK and gives the message it showed, or empty.
    QString pressOk()
    {
        // Messages of earlier presses are dropped first, so the answer belongs to this press
        // alone. Two messages in one press come back joined, which makes a comparison with a
        // single expected text fail.
        messages.clear();
        window.btnCommit()->click();
        return messages.isEmpty() ? QString() : messages.join(QStringLiteral(" | "));
    }

    // Declared first and so destroyed last, after the strings the hooks use. That order holds only
    // because the destructor body has already cleared the hooks.
    windowSave window;
    QStringList messages;
    // What the folder chooser answers with; empty stands for a cancelled chooser.
    QString chosenFolder;
};

// Presses near the left edge at half height, where a check box or radio has its indicator and a
// caption its text. A control 20 pixels high is hit at (4, 10).
void click(QWidget *control)
{
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(4, control->height() / 2));
}

void dropUrls(QWidget *field, const QList<QUrl> &urls)
{
    // Both events keep only a pointer to this data, so it has to live until the drop has been
    // handled.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come before the drop, because Qt delivers a drop to a widget that
    // accepted the drag when it entered.
    QCoreApplication::sendEvent(field, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &drop);
}

} // namespace

TEST(windowSave, aNewSettingOpensWithSavingOnAndEverythingElseInItsDesignState)
{
    const saveRef given = newSetting();
    windowFixture f(given);
    windowSave &w = f.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("A4 サイズの保存設定"));
    EXPECT_EQ(w.size(), QSize(800, 550));
    // Equal minimum and maximum sizes are what fixes the window at 800 by 550.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window can be resized";
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w.texTitle()->text().isEmpty());
    // Passes both when there is no menu bar and when there is a hidden one; the first half keeps
    // the second from using a null pointer.
    EXPECT_FALSE(w.findChild<QMenuBar *>() && w.findChild<QMenuBar *>()->isVisible()) << "a menu bar is shown";

    EXPECT_TRUE(w.checkSave()->isChecked());
    EXPECT_TRUE(w.texSavePath()->isEnabled());
    EXPECT_TRUE(w.texSavePath()->text().isEmpty());
    EXPECT_TRUE(w.btnSavePath()->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.radioSaveType(i)->isEnabled()) << i;
    EXPECT_TRUE(w.radioSaveType(0)->isChecked()) << "TIFF is not chosen";
    // The quality popup needs saving on and JPEG chosen. Saving is on here, but the type is TIFF,
    // so it stays disabled.
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
    // Stops the test on a wrong count, since the checks below read the first and last entries, 0
    // and 3.
    ASSERT_EQ(w.popJpegQuarity()->count(), 4);
    EXPECT_EQ(w.popJpegQuarity()->itemText(0), QStringLiteral("Jpeg低画質"));
    EXPECT_EQ(w.popJpegQuarity()->itemText(3), QStringLiteral("Jpegバイナリ"));
    EXPECT_EQ(w.popJpegQuarity()->currentIndex(), 0);

    EXPECT_FALSE(w.checkPrint()->isChecked());
    EXPECT_FALSE(w.btnPrint()->isEnabled());
    EXPECT_FALSE(w.checkRotate()->isEnabled());
    EXPECT_FALSE(w.radioResize(0)->isEnabled());
    EXPECT_FALSE(w.radioResize(1)->isEnabled());
    // Being chosen and being usable are separate: the fit shows its choice although printing is
    // off and the radio is disabled.
    EXPECT_TRUE(w.radioResize(0)->isChecked());
    // A child of a hidden window is never visible, so this check has meaning only because the
    // fixture has already shown the window.
    EXPECT_FALSE(w.groupPrintSave()->isVisible());
    EXPECT_FALSE(w.canVemoPrintSetup()->isVisible());

    // The rows run PDF, TIFF, JPEG down the window while the index is the type.
    EXPECT_LT(w.texSaveType(2)->mapTo(&w, QPoint()).y(), w.texSaveType(0)->mapTo(&w, QPoint()).y());
    // Positions are mapped to the window so that they share one origin, even if the labels have
    // different parents.
    EXPECT_LT(w.texSaveType(0)->mapTo(&w, QPoint()).y(), w.texSaveType(1)->mapTo(&w, QPoint()).y());
    EXPECT_EQ(w.popJpegQuarity()->mapTo(&w, QPoint()).y(), w.texSaveType(1)->mapTo(&w, QPoint()).y());

    // Only the folder field takes the focus from Tab.
    for (QWidget *control : w.findChildren<QWidget *>()) {
        // Controls hidden at opening are passed over, because isVisibleTo is false for them; the
        // menu bar is left out by its class name.
        if (control != w.texSavePath() && control->isVisibleTo(&w) && !control->inherits("QMenuBar")) {
            // The policy is a set of flags: StrongFocus contains the TabFocus bit and fails here,
            // while ClickFocus and NoFocus pass.
            EXPECT_FALSE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
        }
    }

    // A new setting has saving on and no folder, so OK stops at the folder check and the result
    // stays null.
    EXPECT_EQ(f.pressOk(), QStringLiteral("保存フォルダを登録してください"));
    EXPECT_FALSE(w.result());
}

TEST(windowSave, aStoredSettingLoadsIntoItsControls)
{
    // Declared before the table because its lambdas hold a reference to it; the folder on disk
    // goes away when the test ends.
    QTemporaryDir folder;
    struct testCase {
        const char *what;
        std::function<void(saveObject &)> set;
        std::function<void(windowSave &)> check;
    };
    // In each row, set changes a fresh setting before the window opens and check looks at the
    // window afterwards, so no row sees the state of another.
    const std::vector<testCase> cases = {
        {"JPEG at the best step enables the quality popup",
         [&](saveObject &s) {
             s.saveType = 1;
             s.jpegQuarity = 2;
             s.savePath = folder.path();
         },
         [&](windowSave &w) {
             EXPECT_TRUE(w.radioSaveType(1)->isChecked());
             EXPECT_TRUE(w.popJpegQuarity()->isEnabled());
             EXPECT_EQ(w.popJpegQuarity()->currentIndex(), 2);
             EXPECT_EQ(w.texSavePath()->text(), folder.path());
         }},
        {"saving off shows the folder, type and quality but none can be used",
         [&](saveObject &s) {
             s.saveEnabled = false;
             s.saveType = 1;
             s.jpegQuarity = 3;
             s.savePath = QStringLiteral("/results");
         },
         [](windowSave &w) {
             // Switching saving off disables the controls but must not blank them, or the user
             // would lose sight of the stored folder, type and quality.
             EXPECT_FALSE(w.checkSave()->isChecked());
             EXPECT_EQ(w.texSavePath()->text(), QStringLiteral("/results"));
             EXPECT_FALSE(w.texSavePath()->isEnabled());
             EXPECT_FALSE(w.radioSaveType(1)->isEnabled());
             EXPECT_TRUE(w.radioSaveType(1)->isChecked());
             EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
             EXPECT_EQ(w.popJpegQuarity()->currentIndex(), 3);
         }},
        {"printing on with a remembered printer shows it with its paper",
         [](saveObject &s) {
             s.printEnabled = true;
             s.printRotate = true;
             s.printFit = 1;
             s.printerName = QStringLiteral("office");
             s.paperName = QStringLiteral("A3");
             s.printString = QByteArray(R"({"version":1,"printer":"office"})");
         },
         [](windowSave &w) {
             EXPECT_TRUE(w.btnPrint()->isEnabled());
             EXPECT_TRUE(w.checkRotate()->isEnabled());
             EXPECT_TRUE(w.checkRotate()->isChecked());
             EXPECT_TRUE(w.radioResize(1)->isChecked());
             EXPECT_TRUE(w.radioResize(0)->isEnabled());
             // The box needs a printer name as well as a setup string; the later case that has
             // only the string keeps it hidden.
             EXPECT_TRUE(w.groupPrintSave()->isVisible());
             EXPECT_EQ(w.texPrinterName()->text(), QStringLiteral("office"));
             EXPECT_EQ(w.texPaperName()->text(), QStringLiteral("A3"));
         }},
        {"a setup another system wrote is not shown as remembered",
         [](saveObject &s) {
             s.printEnabled = true;
             s.printerName = QStringLiteral("office");
             s.paperName = QStringLiteral("A3");
             s.printString = QByteArray("\x00o\x00f\x00f\x00i\x00c\x00e\xff\xfe\x01", 15);
         },
         [](windowSave &w) { EXPECT_FALSE(w.groupPrintSave()->isVisible()); }},
        {"a setup string without a printer name keeps the box hidden",
         [](saveObject &s) { s.printString = QByteArray(R"({"version":1,"printer":"office"})"); },
         [](windowSave &w) { EXPECT_FALSE(w.groupPrintSave()->isVisible()); }},
        {"stored values outside the choices select none and a fit of own size",
         [](saveObject &s) {
             // The valid ranges are 0 to 2 for the type, 0 to 3 for the quality and 0 to 1 for the
             // fit, so 7, 9 and 4 are all outside.
             s.saveType = 7;
             s.jpegQuarity = 9;
             s.printFit = 4;
         },
         [](windowSave &w) {
             for (int i = 0; i < 3; ++i)
                 EXPECT_FALSE(w.radioSaveType(i)->isChecked()) << i;
             // An index of -1 is how a combo box reports that nothing is selected, so 9 is not
             // pulled back to the last entry, 3.
             EXPECT_EQ(w.popJpegQuarity()->currentIndex(), -1);
             EXPECT_TRUE(w.radioResize(0)->isChecked());
         }},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        saveRef given = newSetting();
        c.set(*given);
        // Built after set has run, because later changes to the given setting are not what the
        // window edits. It is destroyed at the end of the pass, which clears the hooks before the
        // next one.
        windowFixture f(given);
        c.check(f.window);
    }

    // The title is built from the size's name as it stands, here too, where the entry means that
    // no size is specified.
    windowFixture any(newSetting(QStringLiteral("指定なし")));
    EXPECT_EQ(any.window.windowTitle(), QStringLiteral("指定なし サイズの保存設定"));
}

TEST(windowSave, controlsAreUsableOnlyWhileTheirSwitchIsOn)
{
    saveRef given = newSetting();
    given->saveEnabled = false;
    windowFixture f(given);
    windowSave &w = f.window;

    // The caption itself stays enabled and receives the click, so the window has to refuse it on
    // account of the disabled radio.
    click(w.texSaveType(1));
    EXPECT_TRUE(w.radioSaveType(0)->isChecked()) << "JPEG was chosen while saving is off";
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());

    // Switching saving on brings back the stored type, TIFF, so the popup has to wait until JPEG
    // is chosen as well.
    click(w.texSave());
    EXPECT_TRUE(w.checkSave()->isChecked());
    EXPECT_TRUE(w.texSavePath()->isEnabled());
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled()) << "the popup is on without JPEG";
    click(w.texSaveType(1));
    EXPECT_TRUE(w.radioSaveType(1)->isChecked());
    EXPECT_TRUE(w.popJpegQuarity()->isEnabled());
    click(w.texSaveType(2));
    EXPECT_TRUE(w.radioSaveType(2)->isChecked());
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
    click(w.radioSaveType(1));
    EXPECT_TRUE(w.popJpegQuarity()->isEnabled()) << "a click on the JPEG radio itself";

    // Saving was on, so this click turns it off. The popup must go off with it although JPEG
    // remains chosen, and come back when the check box is clicked again.
    click(w.texTitle());
    EXPECT_FALSE(w.checkSave()->isChecked()) << "the empty title strip toggles saving";
    EXPECT_FALSE(w.popJpegQuarity()->isEnabled());
    EXPECT_FALSE(w.btnSavePath()->isEnabled());
    click(w.checkSave());
    EXPECT_TRUE(w.popJpegQuarity()->isEnabled()) << "JPEG is still chosen";

    // Printing is still off, so clicks on the captions for rotation and fit must change nothing
    // until the print caption is clicked below.
    click(w.texRotate());
    EXPECT_FALSE(w.checkRotate()->isChecked()) << "rotation changed while printing is off";
    click(w.texResize(1));
    EXPECT_TRUE(w.radioResize(0)->isChecked());
    click(w.texPrint());
    EXPECT_TRUE(w.checkPrint()->isChecked());
    EXPECT_TRUE(w.btnPrint()->isEnabled());
    click(w.texRotate());
    EXPECT_TRUE(w.checkRotate()->isChecked());
    click(w.texResize(1));
    EXPECT_TRUE(w.radioResize(1)->isChecked());
    // Radio buttons under one parent exclude each other by default, so without separate groups
    // choosing a fit could clear the save type.
    EXPECT_TRUE(w.radioSaveType(1)->isChecked()) << "the two radio sets are not apart";
    click(w.checkPrint());
    EXPECT_FALSE(w.btnPrint()->isEnabled());
    EXPECT_FALSE(w.checkRotate()->isEnabled());
    EXPECT_FALSE(w.radioResize(1)->isEnabled());

    // A press that leaves the label before its release is no click.
    QTest::mousePress(w.texPrint(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    // The release at x = -30 lies outside the label. Printing was switched off above, so a press
    // wrongly counted as a click would show as a checked box.
    QTest::mouseRelease(w.texPrint(), Qt::LeftButton, Qt::NoModifier, QPoint(-30, 10));
    EXPECT_FALSE(w.checkPrint()->isChecked());
}

TEST(windowSave, captionsStayEnabledWhileTheControlTheyNameIsDisabled)
{
    saveRef given = newSetting();
    given->saveEnabled = false;
    windowFixture f(given);
    windowSave &w = f.window;
    // The steps run through both off, saving alone, printing alone, both on and both off again, so
    // the captions are checked after switching off as well as on.
    const struct {
        bool save, print;
    } states[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto &s : states) {
        SCOPED_TRACE(testing::Message() << "saving " << s.save << ", printing " << s.print);
        // setChecked sends toggled but not clicked, so the enabling has to follow the state of the
        // box and not just the mouse.
        w.checkSave()->setChecked(s.save);
        w.checkPrint()->setChecked(s.print);
        EXPECT_EQ(w.checkRotate()->isEnabled(), s.print);
        EXPECT_EQ(w.radioSaveType(0)->isEnabled(), s.save);
        // The captions of rotation, fit and save type belong to controls that these switches
        // disable; they are checked apart from those controls because a caption must not turn grey
        // with them.
        const LabelUnity *captions[] = {w.texRotate(),    w.texResize(0),   w.texResize(1), w.texSaveType(0),
                                        w.texSaveType(1), w.texSaveType(2), w.texOther(0),  w.texOther(1),
                                        w.texOther(2),    w.texOther(3),    w.texSave(),    w.texPrint()};
        for (const LabelUnity *caption : captions)
            EXPECT_TRUE(caption->isEnabled()) << caption->text().toStdString();
    }
}

TEST(windowSave, okNamesTheFirstFailingCheckInOrder)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/results");
    QDir().mkpath(folder);
    const QString file = root.path() + QStringLiteral("/a-file");
    // Leaves an empty file on disk: the unnamed QFile closes as soon as this statement ends.
    QFile(file).open(QIODevice::WriteOnly);
    const QByteArray remembered(R"({"version":1,"printer":"office"})");
    struct testCase {
        const char *what;
        bool save;
        QString path;
        bool print;
        QByteArray printString;
        QString message;
    };
    // The rows fix the order of the checks: neither switch on, empty folder, folder not found, no
    // printer setup. The folder checks count only with saving on and the setup check only with
    // printing on. The folder test asks just whether the path exists, so a plain file passes, and
    // a trailing blank is not trimmed.
    const std::vector<testCase> cases = {
        {"neither saved nor printed, however filled in", false, folder, false, remembered,
         QStringLiteral("保存の設定をしてください")},
        {"the empty folder comes before the missing setup", true, QString(), true, QByteArray(),
         QStringLiteral("保存フォルダを登録してください")},
        {"a folder that is not there", true, root.path() + QStringLiteral("/gone"), false, QByteArray(),
         QStringLiteral("保存フォルダが見つかりません")},
        {"a blank is part of the path", true, folder + QStringLiteral(" "), false, QByteArray(),
         QStringLiteral("保存フォルダが見つかりません")},
        {"printing without a setup, the folder not looked at", false, QString(), true, QByteArray(),
         QStringLiteral("印刷設定の記憶をしてください")},
        {"saving into a folder", true, folder, false, QByteArray(), QString()},
        {"an existing file passes the folder test", true, file, false, QByteArray(), QString()},
        {"saving and printing", true, folder, true, remembered, QString()},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        saveRef given = newSetting();
        given->saveEnabled = c.save;
        given->savePath = c.path;
        given->printEnabled = c.print;
        given->printString = c.printString;
        windowFixture f(given);
        EXPECT_EQ(f.pressOk(), c.message);
        // The result and the closing go together: with no message there is a result and the window
        // is gone, with a message there is none and the window stays.
        EXPECT_EQ(bool(f.window.result()), c.message.isEmpty());
        EXPECT_EQ(f.window.isVisible(), !c.message.isEmpty()) << "the window stays open only on a message";
    }

    // A path in another form is shown as the folder it names, also when OK then stops at the print rule.
    saveRef given = newSetting();
    // The path goes into results, up again and back in, and ends in a slash; cleaned, it is the
    // root followed by /results.
    given->savePath = root.path() + QStringLiteral("/results/../results/");
    given->printEnabled = true;
    windowFixture f(given);
    EXPECT_EQ(f.pressOk(), QStringLiteral("印刷設定の記憶をしてください"));
    // The cleaned path reaches the field before the print check refuses, so OK can change the
    // shown text even when it does not close the window.
    EXPECT_EQ(f.window.texSavePath()->text(), QDir::toNativeSeparators(folder));
}

TEST(windowSave, okHandsBackAnEditedCloneAndEveryOtherCloseNothing)
{
    QTemporaryDir folder;
    const saveRef given = newSetting();
    given->savePath = folder.path();
    given->printString = QByteArray(R"({"version":1,"printer":"office"})");
    given->printerName = QStringLiteral("office");
    given->pageString = QStringLiteral("kept");
    {
        windowFixture f(given);
        windowSave &w = f.window;
        // The type and quality are set while saving is still on, since a click on a type caption
        // does nothing once it is off.
        click(w.texSaveType(1));
        w.popJpegQuarity()->setCurrentIndex(3);
        click(w.texSave());   // saving off: the folder, type and quality are stored as shown
        // Both switches are off at this point, so OK refuses and the window stays open for the
        // steps that follow.
        EXPECT_EQ(f.pressOk(), QStringLiteral("保存の設定をしてください"));
        // This caption is clicked three times in all, on, off and on, so printing ends on.
        // Rotation and fit are set in between and must survive the time it is off.
        click(w.texPrint());
        click(w.texRotate());
        click(w.texResize(1));
        click(w.texPrint());  // printing off again keeps the remembered setup
        click(w.texPrint());
        EXPECT_TRUE(f.pressOk().isEmpty());
        const saveRef edited = w.result();
        ASSERT_TRUE(edited);
        // Compares the pointers: the result must be another object, even where its values are
        // equal.
        EXPECT_NE(edited, given);
        EXPECT_EQ(edited->size, given->size) << "the paper size is shared, not copied";
        EXPECT_FALSE(edited->saveEnabled);
        EXPECT_EQ(edited->savePath, folder.path());
        EXPECT_EQ(edited->saveType, 1);
        EXPECT_EQ(edited->jpegQuarity, 3);
        EXPECT_TRUE(edited->printEnabled);
        EXPECT_TRUE(edited->printRotate);
        EXPECT_EQ(edited->printFit, 1);
        EXPECT_EQ(edited->printString, given->printString);
        EXPECT_EQ(edited->pageString, QStringLiteral("kept"));
        EXPECT_EQ(w.result(), edited) << "the same object on each call";
    }
    // The edited clone has saving off and type 1, so finding on and 0 here shows that nothing was
    // written through to the given setting.
    EXPECT_TRUE(given->saveEnabled) << "the given setting was changed";
    EXPECT_EQ(given->saveType, 0);

    // Cancel, the close box and the close command, each after a printer setup was remembered.
    const std::vector<std::pair<const char *, std::function<void(windowSave &)>>> closings = {
        {"Cancel", [](windowSave &w) { w.btnClose()->click(); }},
        {"close box", [](windowSave &w) { w.close(); }},
        {"close command of the dialogs' bar", [](windowSave &w) { chooseDialogCommand(w, "menuItem_close"); }},
    };
    for (const auto &[what, closeIt] : closings) {
        SCOPED_TRACE(what);
        windowFixture f(given);
        click(f.window.texPrint());
        // What the print-setup dialog writes into the edited setting.
        f.window.editedSetting()->printString = QByteArray("changed in the window");
        closeIt(f.window);
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_FALSE(f.window.result());
        EXPECT_EQ(given->printString, QByteArray(R"({"version":1,"printer":"office"})"));
        EXPECT_FALSE(given->printEnabled);
    }
}

TEST(windowSave, theAboutCommandOpensTheApplicationsAboutWindowOverIt)
{
    windowFixture f(newSetting());
    std::vector<QWidget *> openedOver;
    // The opener the application sets for the job editor serves this window too.
    windowJob::aboutOpener() = [&](QWidget *opener) { openedOver.push_back(opener); };
    chooseDialogCommand(f.window, "menuItem_info");
    windowJob::aboutOpener() = nullptr;
    // Comparing the whole list checks the number of calls too: the opener ran exactly once, with
    // this window as its argument.
    EXPECT_EQ(openedOver, std::vector<QWidget *>{&f.window});
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.window.result());
}

TEST(windowSave, returnAndEscapePressNothing)
{
    QTemporaryDir folder;
    saveRef given = newSetting();
    // With saving on and an existing folder OK would succeed, so a key that reached the button
    // would show as a closed window and a result.
    given->savePath = folder.path();
    windowFixture f(given);
    f.window.activateWindow();
    f.window.texSavePath()->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Each key goes to the field and to the window itself, because either could pass it on to
        // a button or close the dialog.
        QTest::keyClick(f.window.texSavePath(), key);
        QTest::keyClick(&f.window, key);
    }
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_FALSE(f.window.result());
    EXPECT_TRUE(f.messages.isEmpty());
    // Push buttons in a QDialog are autoDefault unless told otherwise, and Return would then press
    // one of them.
    EXPECT_FALSE(f.window.btnCommit()->autoDefault() || f.window.btnCommit()->isDefault());
    EXPECT_FALSE(f.window.btnClose()->autoDefault() || f.window.btnClose()->isDefault());
}

TEST(windowSave, theFolderComesFromADroppedFolderOrTheChooser)
{
    QTemporaryDir root;
    const QString folderA = root.path() + QStringLiteral("/a");
    const QString folderB = root.path() + QStringLiteral("/b");
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);
    const QString file = root.path() + QStringLiteral("/f.tif");
    QFile(file).open(QIODevice::WriteOnly);

    saveRef given = newSetting();
    given->saveEnabled = false;
    // No drop in this test could produce this text, so finding it unchanged proves that a drop was
    // refused.
    given->savePath = QStringLiteral("typed");
    windowFixture f(given);
    TextFieldUnity *field = f.window.texSavePath();
    dropUrls(field, {QUrl::fromLocalFile(folderA)});
    EXPECT_EQ(field->text(), QStringLiteral("typed")) << "a drop while saving is off";

    click(f.window.texSave());
    dropUrls(field, {QUrl::fromLocalFile(file)});
    EXPECT_EQ(field->text(), QStringLiteral("typed")) << "a dropped file";
    // A file comes first and a folder second: the first item decides, and the folder behind it is
    // not searched for.
    dropUrls(field, {QUrl::fromLocalFile(file), QUrl::fromLocalFile(folderA)});
    EXPECT_EQ(field->text(), QStringLiteral("typed")) << "only the first dragged item counts";
    dropUrls(field, {QUrl::fromLocalFile(folderA), QUrl::fromLocalFile(folderB)});
    EXPECT_EQ(field->text(), QDir::toNativeSeparators(folderA));

    QMimeData text;
    text.setText(QStringLiteral("dragged words"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Only the enter event is sent, as refusing it is what keeps Qt from offering the drop at all.
    QCoreApplication::sendEvent(field, &enter);
    EXPECT_FALSE(enter.isAccepted()) << "dragged text is taken";

    f.chosenFolder.clear();
    // The chooser answers with an empty string here, which must leave the folder dropped before in
    // place.
    f.window.btnSavePath()->click();
    EXPECT_EQ(field->text(), QDir::toNativeSeparators(folderA)) << "a cancelled chooser changed the field";
    f.chosenFolder = folderB;
    f.window.btnSavePath()->click();
    EXPECT_EQ(field->text(), QDir::toNativeSeparators(folderB));
}

TEST(windowSave, thePrinterSetupIsRememberedInTheEditedSetting)
{
    // The test puts this queue's name on a real QPrinter, so it is skipped where the system does
    // not know the queue.
    if (QPrinterInfo::printerInfo(testQueue).isNull())
        GTEST_SKIP() << "no CUPS queue " << testQueue.toStdString()
                     << ": scripts/print-queue.sh sets it up (as root, with cups and cups-pdf installed)";
    struct testCase {
        const char *what;
        Qt::KeyboardModifiers held;
        bool tickOption;
        bool setupForm;      // the restricted setup form, owned by the window
    };
    const std::vector<testCase> cases = {
        {"the setup form without the option row", Qt::NoModifier, false, true},
        {"Control at open shows the row; its option asks for the plain dialog", Qt::ControlModifier, true, false},
    };
    for (const testCase &c : cases) {
        SCOPED_TRACE(c.what);
        saveRef given = newSetting();
        // With saving off, OK depends on the printer setup alone and no folder is needed.
        given->saveEnabled = false;
        given->printEnabled = true;
        windowFixture f(given, c.held);
        windowSave &w = f.window;
        // The option row depends on the keys held when the window opened; without Control it stays
        // hidden.
        EXPECT_EQ(w.canVemoPrintSetup()->isVisible(), c.held == Qt::ControlModifier);
        if (c.tickOption)
            click(w.texVemoPrintSetup());
        EXPECT_EQ(w.checkVemoPrintSetup()->isChecked(), c.tickOption);

        // A runner that returns false acts as a cancelled dialog. It is set before the first press
        // so that no real dialog opens and blocks the test.
        resultPrintOperation::setDialogRunner([](QPrinter &, QWidget *, bool) { return false; });
        w.btnPrint()->click();
        EXPECT_FALSE(w.groupPrintSave()->isVisible()) << "a cancelled dialog remembered something";
        EXPECT_TRUE(w.editedSetting()->printString.isEmpty());

        // Starts as the opposite of the expected value, so the check below fails if the runner is
        // never called. The owner alone could not show that, as null is the right answer for the
        // plain dialog.
        bool setupForm = !c.setupForm;
        QWidget *owner = nullptr;
        resultPrintOperation::setDialogRunner([&](QPrinter &printer, QWidget *parent, bool setupOnly) {
            setupForm = setupOnly;
            owner = parent;
            // The runner does the user's part: it picks the printer and A3 on the QPrinter, and
            // true stands for an accepted dialog, after which the window reads both back.
            printer.setPrinterName(testQueue);
            printer.setPageSize(QPageSize(QPageSize::A3));
            return true;
        });
        w.btnPrint()->click();
        EXPECT_EQ(setupForm, c.setupForm);
        // The setup form gets the window as its parent, while the plain dialog gets none.
        EXPECT_EQ(owner, c.setupForm ? &w : nullptr);
        EXPECT_TRUE(w.groupPrintSave()->isVisible());
        EXPECT_EQ(w.texPrinterName()->text(), testQueue);
        EXPECT_EQ(w.texPaperName()->text(), QStringLiteral("A3"));
        click(w.texPrint());
        EXPECT_TRUE(w.groupPrintSave()->isVisible()) << "printing off hid the remembered setup";
        click(w.texPrint());
        EXPECT_TRUE(f.pressOk().isEmpty());
        ASSERT_TRUE(w.result());
        const std::optional<printSetup> remembered = parsePrintSetup(w.result()->printString);
        // Stops the test before the optional is read, since a string that cannot be parsed gives
        // an empty one.
        ASSERT_TRUE(remembered);
        EXPECT_EQ(remembered->printer, testQueue);
        EXPECT_EQ(w.result()->printerName, testQueue);
        EXPECT_TRUE(given->printString.isEmpty()) << "the given setting was changed";
    }
}

TEST(windowSave, theJobEditorOpensItForTheChosenSizeAndStoresWhatOkHandsBack)
{
    QTemporaryDir folder;
    // A clone is edited, so the preset shared through core() stays as it is for other tests.
    jobRef job = core()->samplePresets.front()->clone();
    job->sample = false;
    job->name = QStringLiteral("j");
    job->watchPath = folder.path();
    windowJob editor;
    editor.constructor({job}, 0);
    editor.show();
    editor.popSaveSize()->setCurrentIndex(4);   // A4, no setting yet

    QString title;
    // Starts as true so that the check fails if the answer never gets to run.
    bool editorEnabled = true;
    const auto answer = [&](bool confirm) {
        // The save-setting window runs its own event loop inside the append click, so the answer
        // has to be queued beforehand and fires within that loop. confirm is captured by value
        // because the parameter is gone by then; the other variables live until the test ends.
        QTimer::singleShot(0, [&, confirm] {
            auto *shown = qobject_cast<windowSave *>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr) << "the save-setting window is not shown";
            title = shown->windowTitle();
            // Modality blocks input but leaves isEnabled unchanged, so a false here means that the
            // editor disabled its controls itself.
            editorEnabled = editor.btnCommit()->isEnabled();
            shown->texSavePath()->setText(folder.path());
            click(shown->texSaveType(2));
            (confirm ? shown->btnCommit() : shown->btnClose())->click();
        });
    };
    answer(false);
    // Returns only after the queued answer has closed the window, so the title and the list can be
    // checked straight away.
    editor.btnSaveAppend()->click();
    EXPECT_EQ(title, QStringLiteral("A4 サイズの保存設定"));
    EXPECT_FALSE(editorEnabled) << "the editor stayed usable under the save-setting window";
    EXPECT_EQ(editor.listSave()->topLevelItemCount(), 0) << "Cancel added a setting";

    answer(true);
    editor.btnSaveAppend()->click();
    ASSERT_EQ(editor.listSave()->topLevelItemCount(), 1);
    QString refused;
    // Takes the place of the editor's message window, so a refusal is recorded and printed by the
    // check below instead of waiting for a user.
    editor.showMessage = [&](QWidget *, const QString &text, int, bool) {
        refused = text;
        return true;
    };
    editor.btnCommit()->click();
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    const jobRef edited = editor.result();
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->saves.size(), 1u);
    // Entry 4 of the popup and entry 4 of the size list are the same A4 object, and the stored
    // setting must share it.
    EXPECT_EQ(edited->saves[0]->size, core()->sizes[4]);
    EXPECT_EQ(edited->saves[0]->saveType, 2);
    EXPECT_EQ(edited->saves[0]->savePath, folder.path());
    EXPECT_TRUE(edited->saves[0]->saveEnabled);
}
