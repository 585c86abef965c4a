/*
 * Drives a manual window through its controls and checks the row chosen in popJob against the
 * values held by the preset panel. Rows 0 to 2 are the three presets and rows from 3 on are
 * core()->jobs in order, so a test fills the job list before makeWindow or asks for a rebuild
 * afterwards. Answers that a user would give come from the fixture's savedJobs and stockAnswer.
 * The last tests add a main window and check which of the two does its work on activation, and how
 * a changed job list travels between them.
 */
#include "manualTestSupport.h"

#include "shared/coreObject.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/dialogOwnerWindow.h"
#include "ui/manual/dropContainer.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuSelf_windows.h"
#include "ui/preset/presetContainer.h"
#include "ui/preset/referencePoints.h"
#include "ui/watch/watchNeighbours.h"
#include "ui/watch/windowWatch.h"
#include "ui/controls/ListUnity.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

using windowSelfTest = manualTest;

QStringList rowsOf(const PopupUnity &popup)
{
    QStringList rows;
    for (int i = 0; i < popup.count(); ++i)
        rows << popup.itemText(i);
    return rows;
}

// The panel's values against a record: the six sliders and the seven further values.
bool sameSliders(const jobObject &a, const jobObject &b)
{
    return a.responseDepth == b.responseDepth && a.responseSize == b.responseSize && a.stepDepth == b.stepDepth &&
           a.borderSize == b.borderSize && a.pdfResolution == b.pdfResolution && a.borderWeight == b.borderWeight;
}
bool sameFurther(const jobObject &a, const jobObject &b)
{
    return a.base == b.base && a.borderColorEnabled == b.borderColorEnabled && a.borderColor == b.borderColor &&
           a.pointColorEnabled == b.pointColorEnabled && a.pointColor == b.pointColor &&
           a.headerVisible == b.headerVisible && a.headerState == b.headerState;
}

// Positions are measured in the content widget's coordinates, so the window frame does not enter
// the numbers. The second click on the triangle must restore the closed size.
TEST_F(windowSelfTest, ANewWindowShowsNoTitleBandAndOpensTheParameterFrameWithTheTriangle)
{
    auto window = makeWindow();
    QWidget *content = window->centralWidget();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("手動検版"));
    EXPECT_EQ(content->size(), QSize(800, 280));
    EXPECT_EQ(window->dropBefore->mapTo(content, QPoint(0, 0)).y(), 20);
    EXPECT_EQ(window->dropAfter->mapTo(content, QPoint(0, 0)).y(), 110);
    EXPECT_EQ(280 - (window->btnAction->mapTo(content, QPoint(0, 0)).y() + window->btnAction->height()), 25);
    EXPECT_EQ(window->dropBefore->title(), QStringLiteral("旧版ファイル"));
    EXPECT_EQ(window->dropAfter->title(), QStringLiteral("新版ファイル"));
    EXPECT_EQ(window->btnJobs->font().pixelSize(), 10);
    EXPECT_EQ(window->btnStock->font().pixelSize(), 10);
    EXPECT_EQ(window->texOther->font().pixelSize(), 10);
    EXPECT_EQ(window->btnAction->font().pixelSize(), 11);
    EXPECT_EQ(window->popJob->font().pixelSize(), 11);
    // The list type is spelled out because the controls are of different classes and no common
    // type could be deduced from them.
    for (QWidget *control : std::initializer_list<QWidget *>{window->btnJobs, window->btnStock, window->btnAction,
                                                             window->popJob, window->traiangle})
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();

    window->traiangle->click();
    EXPECT_EQ(content->size(), QSize(800, 760));
    EXPECT_TRUE(window->rectPreset->isVisibleTo(window.get()));
    EXPECT_EQ(760 - (window->rectPreset->mapTo(content, QPoint(0, 0)).y() + window->rectPreset->height()), 20);
    EXPECT_EQ(window->preset->mapTo(content, QPoint(0, 0)).y(), 298);
    window->traiangle->click();
    EXPECT_EQ(content->size(), QSize(800, 280));
    EXPECT_FALSE(window->rectPreset->isVisibleTo(window.get()));
}

TEST_F(windowSelfTest, ThePopupListsPresetsThenJobsAndANewWindowHoldsTheFirstPresetWhole)
{
    // A disabled job is listed too, so row numbers follow core()->jobs without gaps: here rows 3
    // and 4.
    jobRef disabled = namedJob(QStringLiteral("休止中"), 30);
    disabled->enabled = false;
    core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20), disabled};
    auto window = makeWindow();
    EXPECT_EQ(rowsOf(*window->popJob),
              (QStringList{QStringLiteral("標準"), QStringLiteral("厳密"), QStringLiteral("あいまい"),
                           QStringLiteral("週刊チラシ"), QStringLiteral("休止中")}));
    EXPECT_EQ(window->popJob->currentIndex(), 0);
    const jobRef shown = window->preset->job();
    const jobObject &standard = *core()->samplePresets.at(0);
    EXPECT_EQ(shown->name, QStringLiteral("標準"));
    EXPECT_TRUE(sameSliders(*shown, standard));
    EXPECT_TRUE(sameFurther(*shown, standard));

    core()->jobs.clear();
    window->popJobActivate();
    EXPECT_EQ(rowsOf(*window->popJob),
              (QStringList{QStringLiteral("標準"), QStringLiteral("厳密"), QStringLiteral("あいまい")}));
}

// Row 0 filled the panel whole when the window was made. Row 1 then replaces the six slider values
// only, so the name stays 標準, while row 3 is a job and replaces name, sliders and further values.
// Going back to row 1 therefore leaves a mix: the strict preset's sliders under the job's name and
// colours.
TEST_F(windowSelfTest, APresetSetsOnlyTheSlidersAfterTheFirstAndAJobLoadsWhole)
{
    core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20)};
    const jobObject &job = *core()->jobs.at(0);
    const jobObject &strict = *core()->samplePresets.at(1);
    auto window = makeWindow();

    window->popJob->setCurrentIndex(1);
    EXPECT_TRUE(sameSliders(*window->preset->job(), strict));
    EXPECT_EQ(window->preset->job()->name, QStringLiteral("標準")) << "a later preset leaves the name";

    window->popJob->setCurrentIndex(3);
    EXPECT_TRUE(sameSliders(*window->preset->job(), job));
    EXPECT_TRUE(sameFurther(*window->preset->job(), job));
    EXPECT_EQ(window->preset->job()->name, QStringLiteral("週刊チラシ"));

    window->popJob->setCurrentIndex(1);
    // The mixed values must not count as an edit, or the preset just chosen would lose its row.
    EXPECT_EQ(window->popJob->currentIndex(), 1) << "the preset stays chosen";
    EXPECT_TRUE(sameSliders(*window->preset->job(), strict));
    EXPECT_TRUE(sameFurther(*window->preset->job(), job)) << "the job's other values stay";
    EXPECT_EQ(window->preset->job()->name, QStringLiteral("週刊チラシ"));
}

TEST_F(windowSelfTest, AnEditThatNoLongerMatchesTheChosenRowTakesTheChoiceBack)
{
    core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20)};
    auto window = makeWindow();
    // The starting colour decides which other colour is picked below, since setting the same index
    // again would change nothing and prove nothing.
    const int frameColour = static_cast<int>(window->preset->job()->borderColor);

    // A preset is matched by its six sliders only.
    window->preset->popBorderColor->setCurrentIndex(frameColour == 2 ? 3 : 2);
    window->preset->refPoints->setValue(4);
    emit window->preset->refPoints->Clicked();
    EXPECT_EQ(window->popJob->currentIndex(), 0);
    window->preset->slidResponseDepth->setValue(window->preset->slidResponseDepth->value() + 1);
    EXPECT_EQ(window->popJob->currentIndex(), -1);
    EXPECT_EQ(window->popJob->currentText(), QString());
    EXPECT_EQ(window->preset->job()->name, QString());

    // A job also by its seven further values; the panel keeps the edit.
    window->popJob->setCurrentIndex(3);
    window->preset->refPoints->setValue(2);
    emit window->preset->refPoints->Clicked();
    EXPECT_EQ(window->popJob->currentIndex(), 3) << "the reference point never takes the choice back";
    // namedJob gave the job border colour 3, so index 1 is a real difference. The edit drops the
    // choice and the name, but the colour just set must still be in the panel.
    window->preset->popBorderColor->setCurrentIndex(1);
    EXPECT_EQ(window->popJob->currentIndex(), -1);
    EXPECT_EQ(window->preset->job()->name, QString());
    EXPECT_EQ(window->preset->job()->borderColor, 1);
}

// A chosen job row survives a rebuild only if the same row still carries the same name, letter
// case aside. Each case starts with 週刊チラシ in row 3, poster in row 4 and row 4 chosen. With the job
// above deleted, poster moves to row 3 and row 4 is gone, so the choice falls to -1 although the
// job still exists.
TEST_F(windowSelfTest, ReactivationKeepsAJobRowOnlyWhileItStandsForTheSameJob)
{
    struct listCase {
        const char *name;
        std::function<void(std::vector<jobRef> &)> change;
        int chosenAfter;
    };
    const std::vector<listCase> cases = {
        {"unchanged list", [](std::vector<jobRef> &) {}, 4},
        {"renamed only in letter case", [](std::vector<jobRef> &jobs) { jobs[1]->name = QStringLiteral("POSTER"); }, 4},
        {"renamed", [](std::vector<jobRef> &jobs) { jobs[1]->name = QStringLiteral("別名"); }, -1},
        {"a job above deleted", [](std::vector<jobRef> &jobs) { jobs.erase(jobs.begin()); }, -1},
        {"deleted", [](std::vector<jobRef> &jobs) { jobs.pop_back(); }, -1},
    };
    for (const listCase &c : cases) {
        core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20), namedJob(QStringLiteral("poster"), 40)};
        auto window = makeWindow();
        window->popJob->setCurrentIndex(4);
        // The change works on clones, so the records the window was filled from stay as they were
        // and a row has to be recognised by content.
        std::vector<jobRef> jobs;
        for (const jobRef &job : core()->jobs)
            jobs.push_back(job->clone());
        c.change(jobs);
        core()->jobs = jobs;
        window->popJobActivate();
        EXPECT_EQ(window->popJob->currentIndex(), c.chosenAfter) << c.name;
    }

    auto window = makeWindow();
    window->popJob->setCurrentIndex(2);
    window->popJobActivate();
    EXPECT_EQ(window->popJob->currentIndex(), 2) << "a preset row is always kept";
}

// Unlike a plain reactivation, the job button looks for the chosen row's text in the new list, so
// a job may move. Each part goes on from the state the part before it left, so their order
// matters. Of the five clicks the first four return a list and refresh the main window, and the
// fifth returns null, which gives the final counts 4 and 5.
TEST_F(windowSelfTest, TheJobButtonReplacesTheJobsAndChoosesTheRowByItsTextOnce)
{
    int watchRefreshed = 0;
    selfWindowServicesOf().watchJobsChanged = [&] { ++watchRefreshed; };
    const jobObject &standard = *core()->samplePresets.at(0);

    // The chosen job survives at another position with edits from the list.
    core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20), namedJob(QStringLiteral("poster"), 40)};
    auto window = makeWindow();
    window->popJob->setCurrentIndex(4);
    // Poster differs from poster only in letter case and now stands first, so the match must be
    // found at row 3, and its depth 26, not the old 40, must reach the panel.
    jobRef edited = namedJob(QStringLiteral("Poster"), 26);
    savedJobs = std::make_shared<std::vector<jobRef>>(std::vector<jobRef>{edited, namedJob(QStringLiteral("新規"), 35)});
    window->btnJobs->click();
    EXPECT_EQ(core()->jobs, *savedJobs);
    EXPECT_EQ(window->popJob->currentIndex(), 3);
    EXPECT_EQ(window->preset->job()->responseDepth, 26);
    EXPECT_EQ(watchRefreshed, 1);

    // The chosen job is gone: no row, and the panel's earlier values without a name.
    window->popJob->setCurrentIndex(3);
    const jobRef before = window->preset->job()->clone();
    savedJobs = std::make_shared<std::vector<jobRef>>(std::vector<jobRef>{namedJob(QStringLiteral("新規"), 35)});
    window->btnJobs->click();
    EXPECT_EQ(window->popJob->currentIndex(), -1);
    EXPECT_TRUE(sameSliders(*window->preset->job(), *before));
    EXPECT_EQ(window->preset->job()->name, QString());

    // A preset chosen: no job's values pass through the panel on the way.
    window->popJob->setCurrentIndex(0);
    // The panel may hold values left from earlier steps besides the preset's sliders, so the
    // further values and the name are compared with a snapshot and not with the preset itself.
    const jobRef withPreset = window->preset->job()->clone();
    savedJobs = std::make_shared<std::vector<jobRef>>(
        std::vector<jobRef>{namedJob(QStringLiteral("一番目"), 11), namedJob(QStringLiteral("二番目"), 12)});
    window->btnJobs->click();
    EXPECT_EQ(window->popJob->currentIndex(), 0);
    EXPECT_TRUE(sameSliders(*window->preset->job(), standard));
    EXPECT_TRUE(sameFurther(*window->preset->job(), *withPreset));
    EXPECT_EQ(window->preset->job()->name, withPreset->name);

    // A job named like the preset wins over the preset.
    savedJobs = std::make_shared<std::vector<jobRef>>(std::vector<jobRef>{namedJob(QStringLiteral("標準"), 33)});
    window->btnJobs->click();
    // Rows 0 and 3 both read 標準 now, and depth 33 shows that the job's values were loaded.
    EXPECT_EQ(window->popJob->currentIndex(), 3);
    EXPECT_EQ(window->preset->job()->responseDepth, 33);

    // Closed without saving: nothing changes, the main window is not refreshed.
    const std::vector<jobRef> kept = core()->jobs;
    savedJobs.reset();
    window->btnJobs->click();
    EXPECT_EQ(core()->jobs, kept);
    EXPECT_EQ(window->popJob->currentIndex(), 3);
    EXPECT_EQ(watchRefreshed, 4);
    EXPECT_EQ(jobListOpened, 5);
}

// An empty string in the answer means no choice for that side, so the file already set there must
// stay. The first answer fills only the new side and the second neither, though the picker has
// opened both times.
TEST_F(windowSelfTest, TheStockButtonRegistersOnlyTheSidesThatWereChosen)
{
    auto window = makeWindow();
    const QString oldFile = inputPath(QStringLiteral("旧.pdf"));
    const QString newFile = inputPath(QStringLiteral("新.pdf"));
    window->dropBefore->setFile(oldFile);
    stockAnswer = {QString(), newFile};
    window->btnStock->click();
    EXPECT_EQ(window->dropBefore->file(), oldFile);
    EXPECT_EQ(window->dropAfter->file(), newFile);
    stockAnswer = {QString(), QString()};
    window->btnStock->click();
    EXPECT_EQ(window->dropAfter->file(), newFile);
    EXPECT_EQ(stockOpened, 2);
}

TEST_F(windowSelfTest, TheMenusOfferAboutCloseJobsAndStockButNeverQuit)
{
    auto window = makeWindow();
    QMenuBar *bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    QStringList shown;
    for (QAction *top : bar->actions()) {
        shown << top->text();
        for (QAction *item : top->menu()->actions())
            shown << (item->isSeparator() ? QStringLiteral("-")
                                          : item->text() + u'|' + item->shortcut().toString(QKeySequence::PortableText));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ファイル"), QStringLiteral("BRENKLINE について|"), QStringLiteral("-"),
                                  QStringLiteral("閉じる|Ctrl+W"), QStringLiteral("ウィンドウ"),
                                  QStringLiteral("検版ジョブ設定|Ctrl+J"), QStringLiteral("ストックフォルダ|Ctrl+S")}));
    // A second window shows the same bar, still without the quit item.
    auto second = makeWindow();
    // The bar is one shared object, so an entry taken out for one window is gone for the next one
    // too. The three entries left in the file menu are about, separator and close; a fresh bar of
    // this kind has FileQuit as a fourth.
    EXPECT_EQ(houseMenuBar::carriedBy(second.get()), getMenuSelf_windows());
    EXPECT_EQ(getMenuSelf_windows()->Lookup(QStringLiteral("FileMenu"))->Count(), 3);

    int aboutShown = 0;
    selfWindowServicesOf().showAbout = [&](QWidget *opener) {
        EXPECT_EQ(opener, window.get());
        ++aboutShown;
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(jobListOpened, 1);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stockOpened, 1);
    bar->actions().at(0)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(aboutShown, 1);
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(windowSelf::openWindow(), nullptr);
}

// Event_Activate is called directly, so the test does not wait for the window system. The popup's
// row count shows whether the rebuild ran: three presets alone, or four rows with the added job.
TEST_F(windowSelfTest, ActivationWhileAnotherWindowOwnsADialogSkipsTheWindowsOwnWork)
{
    auto window = makeWindow();
    QWidget owner;
    owner.show();
    core()->jobs = {namedJob(QStringLiteral("追加"), 20)};
    {
        const dialogOwnerScope scope(&owner);
        window->Event_Activate();
        EXPECT_EQ(window->popJob->count(), 3) << "the popup is not rebuilt while a dialog is open";
    }
    window->Event_Activate();
    EXPECT_EQ(window->popJob->count(), 4);

    // An owner that has closed no longer counts.
    core()->jobs.clear();
    dialogOwnerWindow = &owner;
    owner.hide();
    // dialogOwnerWindow still points to the owner here, so it is the hidden state alone that lifts
    // the block.
    window->Event_Activate();
    EXPECT_EQ(window->popJob->count(), 3);
    // The pointer is global and the owner is a local of this test, so it is cleared before the
    // owner is destroyed.
    dialogOwnerWindow = nullptr;
}

TEST_F(windowSelfTest, WhileTheBrowseDialogIsOpenTheMainWindowBringsTheManualWindowForward)
{
    windowWatch watch;
    watch.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&watch));
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The job is added only after the main window has had its activation, so its list is still
    // empty and a rebuild during the dialog would show as one row.
    core()->jobs = {namedJob(QStringLiteral("追加"), 20)};
    bool manualActiveAgain = false;
    // This runs in place of the dialog, while btnPath_Action is waiting for its answer. It brings
    // the main window forward, lets events run for 50 ms, then waits up to ten seconds for the
    // manual window to be active again.
    window->dropBefore->runBrowseDialog = [&](QFileDialog &) {
        watch.activateWindow();
        QTest::qWait(50);
        manualActiveAgain = QTest::qWaitForWindowActive(window.get(), 10000);
        return QString();
    };
    window->dropBefore->btnPath_Action();
    EXPECT_TRUE(manualActiveAgain) << "the manual window did not come to the front";
    EXPECT_EQ(watch.listJob()->topLevelItemCount(), 0) << "the main window rebuilt its job list meanwhile";

    watch.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&watch));
    EXPECT_EQ(watch.listJob()->topLevelItemCount(), 1) << "after the dialog the main window does its own work again";
}

TEST_F(windowSelfTest, TheMainWindowsManualWindowFollowsItsJobListAndRefreshesItInTurn)
{
    windowWatch watch;
    watch.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&watch));
    // QPointer turns null when the window is deleted, which the end of the test relies on.
    QPointer<windowSelf> window = qobject_cast<windowSelf *>(createSelfWindow());
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(openSelfWindow(), window.data());

    // The main window's own job list changed: the manual window's popup follows.
    core()->jobs = {namedJob(QStringLiteral("週刊チラシ"), 20)};
    selfWindowJobsChanged(window);
    EXPECT_EQ(window->popJob->count(), 4);

    // The manual window's job button saved a list: the main window's list follows.
    savedJobs = std::make_shared<std::vector<jobRef>>(
        std::vector<jobRef>{namedJob(QStringLiteral("一番目"), 11), namedJob(QStringLiteral("二番目"), 12)});
    // createSelfWindow made this window, not makeWindow, so the fixture's answer has to be wired
    // in by hand.
    window->editJobs = [this](QWidget *, const std::vector<jobRef> &) { return savedJobs; };
    window->_menuItem_job_Action();
    EXPECT_EQ(watch.listJob()->topLevelItemCount(), 2);

    // Closed, it is deleted and the next opening makes a new window.
    window->close();
    // No event loop runs between the close and the check, so the posted deletion is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(openSelfWindow(), nullptr);
}

} // namespace
