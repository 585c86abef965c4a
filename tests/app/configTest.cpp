/*
 * Drives the preferences window through its real controls and checks three things: what it shows,
 * what it returns and what it writes. A test fills the window from a record, moves the slider or
 * ticks the box, and ends it by a button, a key or a close. The file is then read back through the
 * settings store, so the window's own memory cannot hide a missing write. Tests that save need the
 * fixture's data folder to exist first.
 */
#include "app/winConfig.h"
#include "appFixture.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"

#include <QDir>
#include <QFileInfo>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

configRef record(int64_t days, bool autoStart)
{
    auto config = std::make_shared<configObject>();
    config->logDate = days;
    config->autoStart = autoStart;
    return config;
}

QString preferencesFile(const appDataFixture &data)
{
    return QDir(data.dataFolder()).filePath(QString::fromLatin1(settingsIO::preferencesFileName));
}

// Fills a fresh record from the file, sharing nothing with the window's result or the record it
// was given.
configRef readBack(const appDataFixture &data)
{
    auto config = std::make_shared<configObject>();
    settingsIO().appInput(config, preferencesFile(data));
    return config;
}

} // namespace

TEST(winConfig, opensWithTheRecordsValues)
{
    struct {
        int64_t days;
        bool autoStart;
        int slider;
        const char *label;
    } cases[] = {
        {10, false, 10, "10"}, {30, true, 30, "30"}, {1, false, 1, "1"},
        {0, false, 1, "1"},     // a record made with New: the slider holds its minimum
        {45, true, 30, "30"},   // a hand-edited file above the range
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        winConfig window;
        // The window is filled here, not by its C++ constructor, so this call must come before the
        // controls are read. With 45 days the slider stops at 30 and the label follows the slider,
        // not the record.
        window.constructor(record(c.days, c.autoStart));
        EXPECT_EQ(window.slidLog()->value(), c.slider);
        EXPECT_EQ(window.texLog()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(window.checkAutoStart()->isChecked(), c.autoStart);
    }
}

TEST(winConfig, showsItsTextsAndFollowsTheSliderAndTheCaption)
{
    winConfig window;
    window.constructor(record(10, false));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("アプリケーション設定"));
    EXPECT_EQ(window.size(), QSize(700, 600));
    // The flag is absent, yet a close can still arrive from the window manager; the test of the
    // closing ways covers that.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.texOther(11)->text(), QStringLiteral("処理ログ"));
    EXPECT_EQ(window.texOther(12)->text(), QStringLiteral("ログ保存期間"));
    EXPECT_EQ(window.texOther(13)->text(), QStringLiteral("日"));
    EXPECT_EQ(window.texOther(29)->text(), QStringLiteral("起動時の処理"));
    EXPECT_EQ(window.texAutoStart()->text(), QStringLiteral("起動時から 1分間操作がない場合は、自動的に監視検版を実行する"));
    EXPECT_EQ(window.btnCommit()->text(), QStringLiteral("OK"));
    EXPECT_EQ(window.btnClose()->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(window.checkAutoStart()->width(), 15);
    // Qt reports -1 here for a font sized in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(window.texOther(11)->font().pixelSize(), 11);

    window.show();
    // A drag reports every value on the way, not only where the thumb is let go.
    QStringList seen;
    // The label is read while the signal is being delivered, so it must already show the new value
    // when this later connection runs.
    QObject::connect(window.slidLog(), &QSlider::valueChanged, [&] { seen << window.texLog()->text(); });
    // With the slider held down, Qt changes the value during the drag only if tracking is on.
    // Without tracking the list would hold just "30", reported on release.
    window.slidLog()->setSliderDown(true);
    for (int v : {11, 12, 30})
        window.slidLog()->setSliderPosition(v);
    window.slidLog()->setSliderDown(false);
    EXPECT_EQ(seen, (QStringList{"11", "12", "30"}));

    // The click lands in the middle of the caption, outside the box, so the caption itself must
    // pass it on.
    QTest::mouseClick(window.texAutoStart(), Qt::LeftButton);
    EXPECT_TRUE(window.checkAutoStart()->isChecked());
    QTest::mouseClick(window.texAutoStart(), Qt::LeftButton);
    EXPECT_FALSE(window.checkAutoStart()->isChecked()) << "two clicks on the caption leave the box as it was";
}

TEST(winConfig, okWritesTheFileAndHandsBackACopyEveryOtherCloseHandsBackNothing)
{
    enum closing { ok, cancelButton, escapeKey, windowClose };
    struct {
        const char *name;
        closing how;
    } cases[] = {
        {"OK", ok},
        {"Cancel", cancelButton},
        {"Escape, which presses nothing, then Cancel", escapeKey},
        {"closed by the window manager", windowClose},
    };
    // A new fixture and window for each way of closing, so a file saved by one case cannot be
    // found by the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appDataFixture data;
        // The fixture names this folder without making it.
        QDir().mkpath(data.dataFolder());
        const configRef given = record(10, false);
        winConfig window;
        window.constructor(given);
        window.show();
        // Both values differ from the given 10 and false, so an edit that leaked into the given
        // record or was lost on saving shows up below.
        window.slidLog()->setValue(17);
        window.checkAutoStart()->setChecked(true);
        switch (c.how) {
        case ok: window.btnCommit()->click(); break;
        case cancelButton: window.btnClose()->click(); break;
        case escapeKey:
            // Escape must leave the window open, so the case still needs Cancel to end it; it then
            // has to give the same outcome as Cancel alone.
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_TRUE(window.isVisible()) << "Escape closed the window";
            window.btnClose()->click();
            break;
        case windowClose: window.close(); break;
        }
        EXPECT_FALSE(window.isVisible());
        // Checked for OK as well: the edits belong in a copy, because the opener may go on using
        // the record it passed in.
        EXPECT_EQ(given->logDate, 10) << "the given record changed";
        EXPECT_FALSE(given->autoStart);
        if (c.how == ok) {
            ASSERT_TRUE(window.result());
            // Compares the pointers, not the contents: equal values in the same object would fail.
            EXPECT_NE(window.result(), given) << "the given object itself came back";
            EXPECT_EQ(window.result()->logDate, 17);
            EXPECT_TRUE(window.result()->autoStart);
            const configRef saved = readBack(data);
            EXPECT_EQ(saved->logDate, 17);
            EXPECT_TRUE(saved->autoStart);
        } else {
            EXPECT_EQ(window.result(), nullptr);
            EXPECT_FALSE(QFileInfo::exists(preferencesFile(data))) << "Cancel wrote the file";
        }
    }
}

// Saving does not depend on something having changed. The fixture starts without a preferences
// file, so the 30 read back at the end comes from this click.
TEST(winConfig, okWithoutChangesStillWritesAndReturnsAnEqualNewRecord)
{
    appDataFixture data;
    QDir().mkpath(data.dataFolder());
    const configRef given = record(30, true);
    winConfig window;
    window.constructor(given);
    window.show();
    window.btnCommit()->click();
    ASSERT_TRUE(window.result());
    EXPECT_NE(window.result(), given);
    EXPECT_EQ(window.result()->logDate, 30);
    EXPECT_TRUE(window.result()->autoStart);
    EXPECT_EQ(readBack(data)->logDate, 30);
}

TEST(winConfig, failedWriteShowsTheMessageKeepsTheWindowOpenAndALaterCancelHandsBackNothing)
{
    appDataFixture data;
    // A folder where the file should be: the store can neither replace nor write it.
    QDir().mkpath(preferencesFile(data));
    winConfig window;
    window.constructor(record(10, false));
    window.show();
    window.slidLog()->setValue(5);

    QString message;
    int icon = -2;
    // Starts as true so that a callback that never ran fails the check below instead of passing
    // it.
    bool cancelShown = true;
    // Queued before the click, because the click does not return while the modal message is open;
    // the callback runs inside the message's own event loop and ends it. Set up after the click,
    // it would come too late and the test would hang.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<MessageDialogUnity *>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves just the lambda; the test goes on and the
        // checks after the click fail too.
        ASSERT_NE(dialog, nullptr) << "no failure message";
        // The values are copied out before the dialog is dismissed, so nothing below needs the
        // dialog to be alive.
        message = dialog->text();
        icon = dialog->Icon;
        cancelShown = dialog->cancelPushButton() != nullptr;
        dialog->actionPushButton()->click();
    });
    window.btnCommit()->click();
    EXPECT_EQ(message, winConfig::saveFailedMessage);
    EXPECT_EQ(icon, MessageDialogUnity::GraphicsStop);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(window.isVisible()) << "the window closed although nothing was written";
    EXPECT_EQ(window.slidLog()->value(), 5) << "the user's values were lost";

    // The failed save must not leave a result behind that this Cancel would then hand over.
    window.btnClose()->click();
    EXPECT_EQ(window.result(), nullptr) << "values never written were handed back";
}

TEST(winConfig, modalEditGivesTheSavedRecordToTheOpener)
{
    appDataFixture data;
    QDir().mkpath(data.dataFolder());
    // The edit call blocks until the window closes, so the input is queued first and runs once the
    // window is the active modal one.
    QTimer::singleShot(0, [] {
        auto *window = qobject_cast<winConfig *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->slidLog()->setValue(3);
        window->btnCommit()->click();
    });
    const configRef saved = winConfig::edit(nullptr, record(10, false));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->logDate, 3);
}
