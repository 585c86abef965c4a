/*
 * Drives the job list window and the dialog that names a copied job through their buttons, rows
 * and keys, then checks what they show, hand back and write to disk. The job list tests go through
 * one fixture, which puts answers of the test's choosing in place of the editor, the naming
 * dialog, the file dialogs and the message box. A test sets those answers, clicks, and then reads
 * the recorded calls, the rows and result(). The fixture owns a temporary folder, so saves,
 * exports and imports touch real files without leaving any behind. The naming dialog is tested on
 * its own, with only its message hook replaced.
 */
#include "jobsTestSupport.h"

#include "settings/settingsIO.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/jobs/windowJobcopy.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowJoblist.h"
#include "ui/menus/houseMenuBar.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A job list over a temporary data folder whose editor, naming dialog, file
// dialogs and messages are answered by the test.
struct listFixture {
    // The hooks are in place before constructor() and show() run, so nothing the window does on
    // opening can reach a real dialog or the user's data folder. They capture this, so the fixture
    // must stay at one address for as long as the window lives.
    explicit listFixture(const std::vector<jobRef> &jobs)
    {
        dataFolder = QDir(folder.path()).filePath(QStringLiteral("data"));
        QDir().mkpath(dataFolder);
        window.makeStore = [this] {
            settingsContext context = settingsContext::fromCore();
            // The flag is read each time a store is made, not once at set-up, so a test can make
            // one save fail and let the next succeed in the same window. An empty data folder is
            // what makes the store fail.
            const QString data = storeFails ? QString() : dataFolder;
            context.dataFolder = [data] { return data; };
            return std::make_unique<settingsIO>(context);
        };
        window.showMessage = [this](QWidget *, const QString &text, int icon, bool withCancel) {
            messages.push_back({text, icon, withCancel});
            return answer;
        };
        window.editJob = [this](QWidget *, const std::vector<jobRef> &list, int64_t index) {
            editorCalls.push_back(index);
            editorSawList = list.size();
            // A test that sets no editorAnswer gets a null job back, which the window has to take
            // as a cancelled editor.
            return editorAnswer ? editorAnswer(list, index) : nullptr;
        };
        window.nameCopy = [this](QWidget *, const std::vector<jobRef> &, const QString &name) {
            copiedNames.push_back(name);
            return copyAnswer;
        };
        window.chooseExportFile = [this](QWidget *) { return chosenFile; };
        window.chooseImportFile = [this](QWidget *) { return chosenFile; };
        window.constructor(jobs);
        window.show();
    }

    QString jobsFile() const { return QDir(dataFolder).filePath(QString::fromLatin1(settingsIO::jobsFileName)); }
    // Gives the texts of all messages since the start or the last messages.clear(), oldest first.
    // Comparing the whole list therefore also proves that no other message was shown.
    QStringList lastTexts() const
    {
        QStringList texts;
        for (const shownMessage &m : messages)
            texts << m.text;
        return texts;
    }
    // Changes the check box of the row only, as a user would. The job behind the row need not
    // follow at once, and several tests rely on that difference.
    void tick(int row, bool on)
    {
        window.listJobs()->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    void select(int row) { window.listJobs()->setCurrentItem(window.listJobs()->topLevelItem(row)); }
    // Reads the names from column 1 of the rows, not from result(), so a list that was changed but
    // not redrawn is noticed.
    QStringList names() const
    {
        QStringList texts;
        for (int r = 0; r < window.listJobs()->topLevelItemCount(); ++r)
            texts << window.listJobs()->topLevelItem(r)->text(1);
        return texts;
    }

    QTemporaryDir folder;
    QString dataFolder;
    bool storeFails = false;
    // Answers every message box, plain notices as well as questions: true accepts, false declines.
    bool answer = true;
    std::vector<shownMessage> messages;
    std::vector<int64_t> editorCalls;
    size_t editorSawList = 0;
    std::function<jobRef(const std::vector<jobRef> &, int64_t)> editorAnswer;
    std::vector<QString> copiedNames;
    // An empty name stands for a cancelled naming dialog.
    QString copyAnswer;
    // Serves both the export and the import dialog; empty stands for a cancelled one.
    QString chosenFile;
    // Declared last so that it is destroyed first: its hooks write to the members above, which
    // must still exist while the window goes away.
    windowJoblist window;
};

// Only Beta starts enabled, so a test can tell a tick that was kept from one that was reset, in
// either direction. Each call builds new jobs, so tests share none.
std::vector<jobRef> threeJobs()
{
    std::vector<jobRef> jobs{sampleJob(QStringLiteral("Alpha"), QStringLiteral("/watch/a")),
                             sampleJob(QStringLiteral("Beta"), QStringLiteral("/watch/b")),
                             sampleJob(QStringLiteral("Gamma"), QStringLiteral("/watch/c"))};
    jobs[1]->enabled = true;
    return jobs;
}

} // namespace

// Covers the opening state, the layout, and the rule that the window works on clones. The opener's
// jobs stay as they were, and a close without saving leaves result() null.
TEST(windowJoblist, showsClonesOfTheJobsAndAPlainCloseGivesNothing)
{
    const std::vector<jobRef> jobs = threeJobs();
    listFixture f(jobs);
    windowJoblist &w = f.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("検版ジョブ一覧"));
    EXPECT_EQ(w.minimumSize(), QSize(800, 420));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    ListUnity *list = w.listJobs();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("監視"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("監視フォルダ"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("/watch/c"));
    EXPECT_EQ(w.selectedRow(), -1);
    EXPECT_FALSE(list->header()->sectionsClickable());
    const int viewport = list->viewport()->width();
    // The third column takes 56 percent of the viewport: a viewport of 500 pixels gives 280. The
    // tolerance of 2 absorbs rounding.
    EXPECT_NEAR(list->columnWidth(2), viewport * 56 / 100, 2);

    // Enlarging the window enlarges the list and keeps the buttons at their edges.
    w.resize(1000, 600);
    // At a width of 1000 the buttons end at 845 + 135 = 980, which leaves a margin of 20, and the
    // list ends at 20 + 805 = 825, 20 before the buttons. Close moves down with the lower edge
    // while the insert button stays at the top.
    EXPECT_EQ(list->geometry(), QRect(20, 20, 805, 555));
    EXPECT_EQ(w.btnClose()->geometry(), QRect(845, 545, 135, 34));
    EXPECT_EQ(w.btnInsert()->geometry(), QRect(845, 20, 135, 34));

    (*w.result())[0]->name = QStringLiteral("changed in the clone");
    EXPECT_EQ(jobs[0]->name, QStringLiteral("Alpha")) << "the window edits the opener's jobs";
    // A tick set and taken back is no net change, so Close must compare states rather than
    // remember that a box was touched.
    f.tick(0, true);
    f.tick(0, false);
    w.btnClose()->click();
    EXPECT_TRUE(f.messages.empty()) << "nothing changed, yet Close asked";
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), nullptr);
}

// Checks painted pixels instead of the selection model, because a row can be selected and still be
// drawn without its highlight in some column.
TEST(windowJoblist, aSelectedRowIsHighlightedAcrossEveryColumn)
{
    struct selectionCase {
        const char *name;
        std::function<void(listFixture &)> select;
        int row;
    } cases[] = {
        {"a click's selection", [](listFixture &f) { f.select(1); }, 1},
        {"a new job, selected by the list", [](listFixture &f) {
             // The new job lands behind the three existing ones, so the row to look at is 3.
             f.editorAnswer = [](const std::vector<jobRef> &, int64_t) { return sampleJob(QStringLiteral("Delta")); };
             f.window.btnInsert()->click();
         }, 3},
    };
    for (const selectionCase &c : cases) {
        SCOPED_TRACE(c.name);
        listFixture f(threeJobs());
        ListUnity *list = f.window.listJobs();
        c.select(f);
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        const QImage shot = list->viewport()->grab().toImage();
        // The highlight colour differs between an active and an inactive window, and whether a
        // test window gets activated depends on the platform, so the group is chosen at run time.
        const QColor highlight = list->palette().color(
            list->isActiveWindow() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        const QRect selected = list->visualItemRect(list->topLevelItem(c.row));
        const QRect other = list->visualItemRect(list->topLevelItem(0));
        for (int column = 0; column < list->columnCount(); ++column) {
            SCOPED_TRACE(column);
            // A point of the cell clear of its text and its grid lines.
            const int x = list->header()->sectionPosition(column) + list->columnWidth(column) - 4;
            EXPECT_EQ(shot.pixelColor(x, selected.top() + 3), highlight) << "the selected row's cell is not highlighted";
            EXPECT_NE(shot.pixelColor(x, other.top() + 3), highlight) << "a row not selected is highlighted";
        }
    }
}

// Runs as one long session: each step starts from the rows, selection and messages the step before
// left behind, so the order of the blocks matters.
TEST(windowJoblist, newEditAndDeleteChangeTheWorkingList)
{
    listFixture f(threeJobs());
    windowJoblist &w = f.window;

    // New: the editor's job becomes the selected last row.
    f.editorAnswer = [](const std::vector<jobRef> &, int64_t) { return sampleJob(QStringLiteral("Delta")); };
    w.btnInsert()->click();
    // Index -1 tells the editor that it is making a new job; an edit passes the row's index
    // instead.
    ASSERT_EQ(f.editorCalls, std::vector<int64_t>{-1});
    EXPECT_EQ(f.names().back(), QStringLiteral("Delta"));
    EXPECT_EQ(w.selectedRow(), 3);
    EXPECT_TRUE(w.isChanged());

    // Edit without a row only says so; with one, the editor's job takes its place.
    f.window.listJobs()->clearSelection();
    w.btnUpdate()->click();
    // Stops the test on a mismatch, because the next lines index messages[0].
    ASSERT_EQ(f.lastTexts(), QStringList{QStringLiteral("編集対象を検版ジョブ一覧から選択してください")});
    EXPECT_EQ(f.messages[0].icon, MessageDialogUnity::GraphicsStop);
    EXPECT_FALSE(f.messages[0].withCancel);
    f.select(1);
    // Beta started ticked. Unticking it just before the edit shows that a tick not yet stored in
    // the job survives the replacement of that job.
    f.tick(1, false);
    jobRef handedBack;
    // Captures handedBack by reference so the test can later compare the very object the editor
    // returned. The hook is cleared below, before handedBack goes out of scope.
    f.editorAnswer = [&](const std::vector<jobRef> &list, int64_t index) {
        handedBack = list[static_cast<size_t>(index)]->clone();
        handedBack->watchPath = QStringLiteral("/watch/new");
        return handedBack;
    };
    w.btnUpdate()->click();
    EXPECT_EQ(f.editorCalls.back(), 1);
    // Compares handles, not contents: the list has to take over the editor's object itself.
    EXPECT_EQ((*w.result())[1], handedBack) << "the list holds a copy, not the editor's job";
    EXPECT_EQ(w.listJobs()->topLevelItem(1)->text(2), QStringLiteral("/watch/new"));
    EXPECT_EQ(w.listJobs()->topLevelItem(1)->checkState(0), Qt::Unchecked) << "the tick of the row was lost";
    EXPECT_EQ(w.selectedRow(), 1);

    // A cancelled editor changes nothing.
    f.editorAnswer = nullptr;
    w.btnUpdate()->click();
    EXPECT_EQ((*w.result())[1], handedBack);

    // Delete asks about the job of the row, and a cancel keeps it.
    f.messages.clear();
    // With the question declined all four rows stay; the same click with an accepting answer then
    // removes Beta and leaves nothing selected.
    f.answer = false;
    w.btnRemove()->click();
    ASSERT_EQ(f.lastTexts(), QStringList{QStringLiteral("本当に検版ジョブ「Beta」を削除してもよろしいですか？")});
    EXPECT_EQ(f.messages[0].icon, MessageDialogUnity::GraphicsCaution);
    EXPECT_TRUE(f.messages[0].withCancel);
    EXPECT_EQ(f.names().size(), 4);
    f.answer = true;
    w.btnRemove()->click();
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Delta")}));
    EXPECT_EQ(w.selectedRow(), -1);
    f.messages.clear();
    // The signal names row 0, yet no row is selected after the delete. The double click has to
    // follow the selection, so no edit starts.
    emit w.listJobs()->itemDoubleClicked(w.listJobs()->topLevelItem(0), 1);
    EXPECT_TRUE(f.messages.empty()) << "a double click without a selection did something";
}

// Steps through copying with no row selected, with a cancelled name and with an accepted one. Only
// the last may add a job.
TEST(windowJoblist, copyAppendsAFullCloneUnderTheAcceptedName)
{
    listFixture f(threeJobs());
    windowJoblist &w = f.window;
    w.btnCopy()->click();
    EXPECT_EQ(f.lastTexts(), QStringList{QStringLiteral("複製対象を検版ジョブ一覧から選択してください")});

    f.select(1);
    f.tick(1, false);   // not yet in the job: the copy takes what the row shows
    f.copyAnswer.clear();
    w.btnCopy()->click();
    ASSERT_EQ(f.copiedNames, std::vector<QString>{QStringLiteral("Beta")});
    EXPECT_EQ(f.names().size(), 3);
    // The untick above does not count here: isChanged() stays false for a tick alone, even though
    // leaving the window does ask about one.
    EXPECT_FALSE(w.isChanged());

    f.copyAnswer = QStringLiteral("Beta 2");
    w.btnCopy()->click();
    ASSERT_EQ(f.names().size(), 4);
    const jobRef copy = w.result()->back();
    EXPECT_EQ(copy->name, QStringLiteral("Beta 2"));
    EXPECT_FALSE(copy->enabled);
    EXPECT_EQ(copy->watchPath, QStringLiteral("/watch/b"));
    // Different handles show that the clone goes down to the save settings; with a shared one,
    // editing the copy would also alter Beta.
    EXPECT_NE(copy->saves[0], (*w.result())[1]->saves[0]) << "the copy shares a save setting with its source";
    // The source row stays selected after a copy, unlike after a new job, where the selection
    // moves to the added row.
    EXPECT_EQ(w.selectedRow(), 1);
    EXPECT_TRUE(w.isChanged());
}

// Renames a job without redrawing, so the row still reads Alpha while no job has that name.
// Editing, copying and deleting must then do nothing, rather than fall back on the job at the same
// position.
TEST(windowJoblist, aRowWhoseJobIsGoneStandsForNoJob)
{
    listFixture f(threeJobs());
    windowJoblist &w = f.window;
    f.select(0);
    (*w.result())[0]->name = QStringLiteral("renamed behind the rows");
    // The editor and the naming dialog are given valid answers, so if either were opened by
    // mistake the list would really change and the checks below would fail.
    f.editorAnswer = [](const std::vector<jobRef> &, int64_t) { return sampleJob(QStringLiteral("x")); };
    f.copyAnswer = QStringLiteral("copy");
    w.btnUpdate()->click();
    w.btnCopy()->click();
    w.btnRemove()->click();
    EXPECT_TRUE(f.editorCalls.empty());
    EXPECT_TRUE(f.copiedNames.empty());
    EXPECT_EQ(w.result()->size(), 3u) << "another job was deleted in its place";
    w.result()->clear();   // no job at all: nothing may be indexed
    w.btnRemove()->click();
    w.btnUpdate()->click();
    EXPECT_FALSE(w.isChanged());
}

// A failed save must keep the window open with the edits intact, so that the second click can
// succeed with the same ticks.
TEST(windowJoblist, saveWritesTheTicksAndHandsBackTheList)
{
    listFixture f(threeJobs());
    windowJoblist &w = f.window;
    f.tick(0, true);
    f.storeFails = true;
    w.btnSave()->click();
    EXPECT_EQ(f.lastTexts(), QStringList{QStringLiteral("設定ファイルの保存に失敗しました")});
    EXPECT_TRUE(w.isVisible());
    f.storeFails = false;
    w.btnSave()->click();
    EXPECT_FALSE(w.isVisible());
    const jobListRef saved = w.result();
    ASSERT_TRUE(saved);
    // Reading the result does not use it up: a second call returns the same handle.
    EXPECT_EQ(w.result(), saved);
    EXPECT_TRUE((*saved)[0]->enabled);

    // Reads the file back through a separate store on the same folder, so the check covers what is
    // on disk and not what the window still holds. Alpha was ticked by the test, Beta was enabled
    // from the start and Gamma never was.
    std::vector<jobRef> read;
    settingsContext context = settingsContext::fromCore();
    const QString data = f.dataFolder;
    context.dataFolder = [data] { return data; };
    ASSERT_TRUE(settingsIO(context).jobsInput(read, 0, QString(), false));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read[0]->enabled) << "the file is not what the window showed";
    EXPECT_TRUE(read[1]->enabled);
    EXPECT_FALSE(read[2]->enabled);
}

// Takes each way out twice in the same window: first declined, which must keep it open, then
// accepted, which must close it without handing anything back.
TEST(windowJoblist, everyWayOutButSaveDiscardsAfterAskingWhenEdited)
{
    const QString question = QStringLiteral("検版ジョブが編集されています。\r保存せずに内容を破棄してもよろしいですか？");
    struct {
        const char *way;
        std::function<void(windowJoblist &)> leave;
    } cases[] = {
        {"close button", [](windowJoblist &w) { w.btnClose()->click(); }},
        {"close command", [](windowJoblist &w) { EXPECT_TRUE(w._menuItem_close_Action()); }},
        {"window manager", [](windowJoblist &w) { w.close(); }},
        {"Ctrl+W", [](windowJoblist &w) { QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier); }},
        {"Ctrl+Shift+W", [](windowJoblist &w) { QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        const std::vector<jobRef> jobs = threeJobs();
        listFixture f(jobs);
        f.tick(2, true);
        // Without a modifier, Escape, Return and W must neither close the window nor raise the
        // question, even with an edit pending.
        QTest::keyClick(&f.window, Qt::Key_Escape);
        QTest::keyClick(&f.window, Qt::Key_Return);
        QTest::keyClick(&f.window, Qt::Key_W);
        EXPECT_TRUE(f.window.isVisible()) << "a plain key left the window";
        EXPECT_TRUE(f.messages.empty());
        f.answer = false;
        c.leave(f.window);
        EXPECT_EQ(f.lastTexts(), QStringList{question});
        EXPECT_TRUE(f.window.isVisible()) << "a declined question closed the window";
        f.answer = true;
        c.leave(f.window);
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.window.result(), nullptr) << "unsaved edits were handed back";
        EXPECT_FALSE(jobs[2]->enabled);
    }
}

TEST(windowJoblist, theAboutCommandOpensOverTheListAndLeavesItAsItWas)
{
    listFixture f(threeJobs());
    EXPECT_EQ(houseMenuBar::carriedBy(&f.window), nullptr) << "the list shows a menu bar";
    std::vector<QWidget *> openedOver;
    // The hook is shared by the whole program and this lambda refers to a local vector, so it has
    // to be reset before the test ends. The checks in between are EXPECTs, which do not return
    // early and skip the reset.
    windowJob::aboutOpener() = [&](QWidget *opener) { openedOver.push_back(opener); };
    f.tick(0, true);
    EXPECT_TRUE(f.window._menuItem_info_Action());
    windowJob::aboutOpener() = nullptr;
    EXPECT_EQ(openedOver, std::vector<QWidget *>{&f.window});
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_TRUE(f.messages.empty());
    EXPECT_EQ(f.window.listJobs()->topLevelItem(0)->checkState(0), Qt::Checked);
}

namespace {

// Every stored field of a job, as text, for comparing two jobs.
QStringList fieldTexts(const jobObject &j)
{
    // A field missing from these lists is not compared, so a new stored field has to be added here
    // for the round trip test to notice its loss.
    QStringList t{j.name, j.watchPath, j.stockPath, j.matchSymbolValue, j.matchSplitType, j.matchSplitValue};
    for (bool b : {j.watchChild, j.stockEnabled, j.stockIndexEnabled, j.differenceSave, j.pointColorEnabled,
                   j.borderColorEnabled, j.headerVisible, j.moveBefore, j.leaveBefore, j.updateBefore, j.enabled,
                   j.alignmentAuto})
        t << QString::number(b);
    for (int64_t n : {j.matchType, j.matchSymbolType, j.matchNumberType, j.matchNumberValue, j.stockIndex,
                      j.presetIndex, j.responseDepth, j.responseSize, j.stepDepth, j.borderSize, j.base, j.pointColor,
                      j.borderColor, j.sortRule, j.alignmentPoint, j.pdfResolution, j.borderWeight, j.headerState})
        t << QString::number(n);
    // QString::number keeps six significant digits by default, enough for the offsets used below,
    // -12.5 and 3.25.
    t << QString::number(j.alignmentOffset->x) << QString::number(j.alignmentOffset->y);
    // The print settings are raw bytes, so they are compared as hex: a zero byte or one that is no
    // valid text would otherwise cut or blur the comparison.
    for (const saveRef &s : j.saves)
        t << s->size->name << s->savePath << QString::number(s->saveType) << QString::number(s->jpegQuarity)
          << QString::number(s->printEnabled) << s->printerName << QString::fromLatin1(s->printString.toHex())
          << s->pageString << QString::number(s->printRotate) << QString::number(s->printFit) << QString::number(s->saveEnabled)
          << s->paperName;
    return t;
}

} // namespace

// Sets distinctive values in the first job, exports from one window, imports into another and
// compares field by field. The first window must outlive the import, because the file lies in its
// temporary folder.
TEST(windowJoblist, exportThenImportKeepsEveryField)
{
    std::vector<jobRef> jobs = threeJobs();
    jobObject &j = *jobs[0];
    j.watchChild = j.stockEnabled = j.stockIndexEnabled = j.differenceSave = j.moveBefore = j.updateBefore = true;
    j.stockPath = QStringLiteral("/stock");
    j.matchType = 3;
    j.matchSymbolType = 1;
    j.matchSymbolValue = QStringLiteral("_");
    j.matchNumberType = 1;
    j.matchNumberValue = 12;
    j.matchSplitType = QStringLiteral("-");
    j.matchSplitValue = QStringLiteral("2,4-6");
    j.stockIndex = 4;
    j.presetIndex = -1;
    j.responseDepth = 9;
    j.base = 1;
    j.pointColorEnabled = true;
    j.pointColor = 3;
    j.borderColor = 2;
    j.headerState = 1;
    j.sortRule = 1;
    j.alignmentPoint = 5;
    j.alignmentAuto = true;
    j.alignmentOffset->x = -12.5;
    j.alignmentOffset->y = 3.25;
    j.pdfResolution = 300;
    j.borderWeight = 3;
    saveObject &s = *j.saves[0];
    s.saveType = 2;
    s.jpegQuarity = 3;
    s.printEnabled = true;
    s.printerName = QStringLiteral("queue");
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // 8 characters of text and 3 bytes make 11.
    s.printString = QByteArray("opaque=1\xff\x00\x80", 11);
    s.pageString = QStringLiteral("1-2");
    s.printRotate = true;
    s.printFit = 1;
    s.paperName = QStringLiteral("A4");

    listFixture out(jobs);
    out.window.btnExport()->click();   // a cancelled save dialog writes nothing
    EXPECT_TRUE(out.messages.empty());
    out.chosenFile = QDir(out.folder.path()).filePath(QStringLiteral("検版ジョブ設定.plist"));
    // Ticks only the row, after the window has cloned the jobs. The export has to write what the
    // row shows, and isChanged() stays false.
    out.tick(2, true);
    out.window.btnExport()->click();
    EXPECT_TRUE(out.messages.empty()) << out.lastTexts().join('|').toStdString();
    EXPECT_FALSE(out.window.isChanged()) << "an export counts as an edit";

    listFixture in({sampleJob(QStringLiteral("Old"))});
    in.chosenFile = out.chosenFile;
    in.answer = false;
    in.window.btnImport()->click();
    EXPECT_EQ(in.names(), QStringList{QStringLiteral("Old")}) << "a declined import replaced the list";
    in.answer = true;
    // Drops the question from the declined attempt, so the next check sees only the messages of
    // the accepted one.
    in.messages.clear();
    in.window.btnImport()->click();
    EXPECT_EQ(in.lastTexts(),
              QStringList{QStringLiteral("設定をインポートすると現在の検版ジョブ内容が全て上書きされますがよろしいですか？")});
    EXPECT_EQ(in.messages[0].icon, MessageDialogUnity::GraphicsCaution);
    ASSERT_EQ(in.window.result()->size(), 3u);
    // Brings the test's own job in line with the tick made in the exporting window, which never
    // reached this original.
    jobs[2]->enabled = true;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fieldTexts(*(*in.window.result())[i]), fieldTexts(*jobs[i])) << i;
    EXPECT_TRUE(in.window.isChanged());
    EXPECT_EQ(in.window.selectedRow(), -1);
}

// Feeds the import one broken or foreign file after another. Each must be refused as a whole, with
// its own message, and leave the three rows alone.
TEST(windowJoblist, importRefusesFilesThatAreNoValidJobList)
{
    const QString readFailed = QStringLiteral("設定ファイルの読み込みに失敗しました");
    const QString otherSystem = QStringLiteral("対象の設定ファイルは異なるOSで作成しており、本環境では読み込みできません");
    // Builds a minimal settings file with one conf element per name. An empty version leaves the
    // version element out altogether, which is a different case from one without content.
    auto jobsText = [](const QString &target, const QString &version, const QStringList &names) {
        QString text = QStringLiteral("<?xml version=\"1.0\"?><root>");
        if (!version.isEmpty())
            text += QStringLiteral("<version>%1</version>").arg(version);
        text += QStringLiteral("<target_os>%1</target_os>").arg(target);
        for (const QString &name : names)
            text += QStringLiteral("<conf><job_name>%1</job_name><watch_path>/w</watch_path></conf>").arg(name);
        return (text + QStringLiteral("</root>")).toUtf8();
    };
    struct {
        const char *what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"a file of zero length", QByteArray(), readFailed},
        {"another system's file", jobsText(QStringLiteral("macos"), QStringLiteral("24"), {QStringLiteral("a")}), otherSystem},
        {"no version", jobsText(QStringLiteral("windows"), QString(), {QStringLiteral("a")}), otherSystem},
        {"not XML", QByteArrayLiteral("<root><job>"), readFailed},
        {"names equal but for case",
         jobsText(QStringLiteral("windows"), QStringLiteral("24"), {QStringLiteral("Job"), QStringLiteral("JOB")}),
         QStringLiteral("設定ファイルに同じ検版ジョブ名称「JOB」が複数あるため読み込みできません")},
        {"a name with a comma", jobsText(QStringLiteral("windows"), QStringLiteral("24"), {QStringLiteral("a,b")}),
         QStringLiteral("設定ファイルの検版ジョブ名称「a,b」は使用できないため読み込みできません")},
        {"a name of 31 characters", jobsText(QStringLiteral("windows"), QStringLiteral("24"), {QString(31, u'x')}),
         QStringLiteral("設定ファイルの検版ジョブ名称「") + QString(31, u'x') + QStringLiteral("」は使用できないため読み込みできません")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        listFixture f(threeJobs());
        f.chosenFile = QDir(f.folder.path()).filePath(QStringLiteral("import.plist"));
        QFile file(f.chosenFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        f.window.btnImport()->click();
        // The first message is the question about overwriting, which the fixture accepts by
        // default; the refusal follows as the second. The file's faults are thus reported only
        // after the user has agreed.
        ASSERT_EQ(f.messages.size(), 2u);
        EXPECT_EQ(f.messages[1].text, c.message);
        EXPECT_EQ(f.messages[1].icon, MessageDialogUnity::GraphicsStop);
        EXPECT_EQ(f.names().size(), 3) << "a refused file replaced the list";
        EXPECT_FALSE(f.window.isChanged());
    }
    // A file that does not exist gives the same message as one that exists but is empty.
    listFixture missing(threeJobs());
    missing.chosenFile = QDir(missing.folder.path()).filePath(QStringLiteral("none.plist"));
    missing.window.btnImport()->click();
    EXPECT_EQ(missing.lastTexts().back(), readFailed);
}

// With no jobs the export has to stop before creating the file, although a usable path was chosen.
// With jobs but a folder that does not exist, the write fails and says so.
TEST(windowJoblist, exportOfNothingOrToNowhereSaysSo)
{
    listFixture empty({});
    empty.chosenFile = QDir(empty.folder.path()).filePath(QStringLiteral("x.plist"));
    empty.window.btnExport()->click();
    EXPECT_EQ(empty.lastTexts(), QStringList{QStringLiteral("書き出す検版ジョブ設定がありません")});
    EXPECT_FALSE(QFile::exists(empty.chosenFile));

    listFixture f(threeJobs());
    f.chosenFile = QDir(f.folder.path()).filePath(QStringLiteral("no/such/folder/x.plist"));
    f.window.btnExport()->click();
    EXPECT_EQ(f.lastTexts(), QStringList{QStringLiteral("設定ファイルの保存に失敗しました")});
}

// In the table an empty message means the name is accepted: result is then the typed text and the
// dialog closes. Otherwise the dialog stays open and result stays empty.
TEST(windowJobcopy, theProposedNameIsCheckedAsTyped)
{
    const std::vector<jobRef> jobs{sampleJob(QStringLiteral("Job")), sampleJob(QStringLiteral("Job のコピー"))};
    struct {
        QString typed;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("検版ジョブ名称を入力してください")},
        {QString(31, u'n'), QStringLiteral("検版ジョブ名称は30文字以内でなくてはなりません")},
        {QString(30, u'n'), QString()},
        {QStringLiteral("a,b"), QStringLiteral("検版ジョブ名称にカンマ「,」を使用することは出来ません")},
        {QStringLiteral("job のコピー"), QStringLiteral("既に検版ジョブ名称「job のコピー」は存在するため登録できません")},
        {QStringLiteral(" Job "), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        windowJobcopy dialog;
        std::vector<shownMessage> messages;
        dialog.showMessage = [&](QWidget *, const QString &text, int icon, bool withCancel) {
            messages.push_back({text, icon, withCancel});
            return true;
        };
        dialog.constructor(jobs, QStringLiteral("Job"));
        // The proposal is the source name plus a fixed ending and is not made unique: a job of
        // this very name already exists in the list.
        EXPECT_EQ(dialog.texJobname()->text(), QStringLiteral("Job のコピー"));
        dialog.show();
        dialog.texJobname()->setText(c.typed);
        dialog.btnCommit()->click();
        EXPECT_EQ(messages.empty() ? QString() : messages[0].text, c.message);
        EXPECT_EQ(dialog.result, c.message.isEmpty() ? c.typed : QString());
        EXPECT_EQ(dialog.isVisible(), !c.message.isEmpty());
        if (!messages.empty())
            EXPECT_NE(messages[0].icon, MessageDialogUnity::GraphicsStop);
    }

    // A 25-character name gives a proposal of exactly 30, which passes.
    windowJobcopy dialog;
    // The ending adds 5 characters, a space and four more, so 25 becomes 30, the longest length
    // allowed.
    dialog.constructor(jobs, QString(25, u'x'));
    EXPECT_EQ(dialog.texJobname()->text().size(), 30);
    dialog.show();
    QTest::keyClick(dialog.texJobname(), Qt::Key_Return);
    QTest::keyClick(dialog.texJobname(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Return or Escape pressed a button";
    dialog.close();
    EXPECT_TRUE(dialog.result.isEmpty());
    windowJobcopy cancelled;
    cancelled.constructor(jobs, QStringLiteral("Job"));
    const LabelUnity *caption = cancelled.texOther(7);
    // Measures the caption in its own font, so a label too narrow for its text fails here instead
    // of being cut on screen.
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width()) << "the caption is cut";
    EXPECT_FALSE(caption->geometry().intersects(cancelled.texJobname()->geometry()));
    cancelled.btnClose()->click();
    EXPECT_TRUE(cancelled.result.isEmpty());
}
