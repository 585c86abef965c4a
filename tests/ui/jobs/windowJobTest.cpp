/*
 * Drives the job editor through its controls and checks what it shows, refuses and hands back. All
 * but two tests build an editorFixture, which loads a job list into a windowJob and puts callbacks
 * in place of the message box, the folder chooser and the save-setting window, so nothing waits
 * for a user. A test then sets fields, clicks OK through okMessage and reads result(), which stays
 * null until an OK passes. The other two construct windowJob directly. The jobs handed in stay
 * reachable, so a test can compare them with the edited copy.
 */
#include "jobsTestSupport.h"

#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowSave.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/preset/presetContainer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// An editor whose save-setting window is answered by `saveAnswer`.
struct editorFixture {
    // The default index of -1 with an empty list opens the editor for a new job; otherwise the
    // index names the job of the list to edit.
    explicit editorFixture(std::vector<jobRef> list = {}, int64_t index = -1)
        : jobs(std::move(list)),
          window(nullptr, [this](QWidget *, const saveRef &save) {
              // Runs while the editor waits for the save window's answer, so the button states
              // read here are those under the open window. An empty saveAnswer gives null, which
              // stands for a window closed without OK.
              handedSaves.push_back(save);
              buttonsDuringSave = window.btnCommit()->isEnabled() || window.btnClose()->isEnabled();
              return saveAnswer ? saveAnswer(save) : nullptr;
          })
    {
        // The callbacks go in before the job is loaded, so a message during loading would be
        // recorded too. Returning true answers each message as confirmed.
        window.showMessage = [this](QWidget *, const QString &text, int icon, bool withCancel) {
            messages.push_back({text, icon, withCancel});
            return true;
        };
        window.chooseFolder = [this](QWidget *) { return chosenFolder; };
        panel = window.preset();
        window.constructor(jobs, index);
    }

    // Clicks OK and returns the text of the last message, or an empty string when none was shown,
    // which is how the tests recognise an accepted job. Earlier messages are dropped first, so
    // messages.size() afterwards counts this click alone.
    QString okMessage()
    {
        messages.clear();
        window.btnCommit()->click();
        return messages.empty() ? QString() : messages.back().text;
    }

    std::vector<jobRef> jobs;
    presetContainer *panel = nullptr;
    // May be swapped between clicks: the callback looks it up at the time of the call.
    std::function<saveRef(const saveRef &)> saveAnswer;
    std::vector<saveRef> handedSaves;
    // Starts as true so that a test expecting false also fails when the save window was never
    // asked for.
    bool buttonsDuringSave = true;
    std::vector<shownMessage> messages;
    // What the folder chooser returns; empty stands for a cancelled dialog.
    QString chosenFolder;
    // Declared last, so it is built after the members its callbacks use and destroyed before them.
    windowJob window;
};

// A save window that confirms a copy with a folder of its own.
saveRef confirmCopy(const saveRef &save)
{
    // Answers with a clone, as the editor must take the returned object and not rely on changes to
    // the one it handed over. For A4 the new folder is "/saved/A4".
    saveRef copy = save->clone();
    copy->savePath = QStringLiteral("/saved/") + save->size->name;
    return copy;
}

// The texts of one column from the top row down, so a comparison checks the order of the rows as
// well as their content.
QStringList listColumn(ListUnity *list, int column)
{
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        texts << list->topLevelItem(r)->text(column);
    return texts;
}

// Sends a drag enter and then a drop straight to the field. The drop follows even when the enter
// was refused, so the field's drop handling is tested on its own; `entered`, if given, receives
// whether the enter was accepted.
void dropUrls(QWidget *field, const QList<QUrl> &urls, bool *entered = nullptr)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the mime data on the stack outlives both events.
    QCoreApplication::sendEvent(field, &enter);
    if (entered)
        *entered = enter.isAccepted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &drop);
}

} // namespace

TEST(windowJob, aNewJobStartsFromTheFirstPresetInTheDesignState)
{
    const jobRef preset = core()->samplePresets.front();
    // A snapshot to compare with at the end, since the preset is shared by the whole program and
    // by the later tests.
    const jobRef before = preset->clone();
    editorFixture f;
    windowJob &w = f.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("検版ジョブ設定"));
    EXPECT_EQ(w.size(), QSize(960, 630));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w.panel()->currentIndex(), 0);
    EXPECT_EQ(w.panel()->tabText(2), QStringLiteral("　保存設定　"));
    EXPECT_TRUE(w.texJobname()->text().isEmpty());
    EXPECT_EQ(w.popPreset()->currentText(), QStringLiteral("標準"));
    EXPECT_EQ(f.panel->job()->responseDepth, 5);
    EXPECT_EQ(w.popSaveSize()->count(), 12);
    EXPECT_EQ(w.popSaveSize()->currentIndex(), -1) << "a size was chosen although the user chose none";
    EXPECT_EQ(w.popSaveSize()->itemText(11), QStringLiteral("指定なし、全てのサイズ"));
    EXPECT_FALSE(w.btnSaveAppend()->isEnabled());
    EXPECT_FALSE(w.btnSaveRemove()->isEnabled());
    EXPECT_FALSE(w.texStockPath()->isEnabled());
    EXPECT_FALSE(w.popStockIndex()->isEnabled());
    EXPECT_EQ(w.popStockIndex()->currentText(), QStringLiteral("1桁"));
    EXPECT_FALSE(w.btnHint()->isVisibleTo(&w));
    EXPECT_FALSE(w.texMatchNumber()->isVisibleTo(&w));
    EXPECT_EQ(w.texTitle()->font().pixelSize(), 10);
    EXPECT_EQ(w.texJobname()->font().pixelSize(), 11);
    // In a dialog a push button is auto-default unless told otherwise, and Return would then press
    // it. Every button has to opt out for Return to do nothing.
    for (QPushButton *button : w.findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->objectName().toStdString();
    }
    EXPECT_EQ(w.result(), nullptr);

    // The preset is only read: the new job is its own copy, enabled.
    w.texJobname()->setText(QStringLiteral("新しいジョブ"));
    // OK needs an existing watch folder and at least one save setting; the temporary folder and
    // the size entry at index 11 are enough.
    w.texWatchPath()->setText(QDir::tempPath());
    f.saveAnswer = confirmCopy;
    w.popSaveSize()->setCurrentIndex(11);
    w.btnSaveAppend()->click();
    ASSERT_EQ(f.okMessage(), QString());
    const jobRef made = w.result();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->enabled);
    EXPECT_EQ(made->name, QStringLiteral("新しいジョブ"));
    // Compares the pointers: handing back the preset itself would let the next edit change it for
    // everyone.
    EXPECT_NE(made, preset);
    EXPECT_EQ(preset->name, before->name);
    EXPECT_TRUE(preset->saves.empty()) << "the preset took the new job's save setting";
    EXPECT_EQ(w.result(), made) << "result gives another object on a second call";
}

TEST(windowJob, everyFieldLoadsAndIsWrittenBackWhileTheListStaysUntouched)
{
    QTemporaryDir watch, stockFolder;
    // The values differ from one another and from the usual defaults where possible, so a field
    // loaded into the wrong control shows up. The split rule is chosen, yet the fields of the
    // symbol and number rules are filled too, to see that they survive.
    jobRef job = sampleJob(QStringLiteral("Job A"), watch.path());
    job->watchChild = true;
    job->matchType = jobObject::matchSplit;
    job->matchSymbolType = 1;
    job->matchSymbolValue = QStringLiteral("_");
    job->matchNumberType = 1;
    job->matchNumberValue = 7;
    job->matchSplitType = QStringLiteral("-");
    job->matchSplitValue = QStringLiteral("1,3-5");
    job->stockEnabled = false;
    job->stockPath = QStringLiteral("kept as shown");
    job->stockIndexEnabled = true;
    job->stockIndex = 3;
    job->differenceSave = true;
    job->presetIndex = -1;
    job->responseDepth = 7;
    job->moveBefore = true;
    job->leaveBefore = true;
    job->updateBefore = false;
    job->sortRule = jobObject::sortByName;
    job->enabled = false;
    job->alignmentOffset->x = 1.5;
    const jobRef other = sampleJob(QStringLiteral("Other"));
    // The edited job is second in the list, so an editor that ignored the index would load
    // "Other".
    editorFixture f({other, job}, 1);
    windowJob &w = f.window;

    EXPECT_EQ(w.texJobname()->text(), QStringLiteral("Job A"));
    EXPECT_TRUE(w.checkWatchChild()->isChecked());
    EXPECT_TRUE(w.radioMatchType(3)->isChecked());
    EXPECT_EQ(w.popMatchSymbol()->currentIndex(), 1);
    EXPECT_EQ(w.texMatchSymbol()->text(), QStringLiteral("_"));
    EXPECT_FALSE(w.texMatchSymbol()->isEnabled()) << "a rule not chosen keeps its fields enabled";
    // The popup stores its index and shows one more: the stored 7 reads "8". The stock index works
    // the same way, with 3 shown as "4桁".
    EXPECT_EQ(w.popMatchNumber2()->currentText(), QStringLiteral("8"));
    EXPECT_TRUE(w.texMatchSplit2()->isEnabled());
    EXPECT_FALSE(w.checkStock()->isChecked());
    // The stock folder is off, but its path is loaded all the same, so switching it on again
    // brings the old path back.
    EXPECT_EQ(w.texStockPath()->text(), QStringLiteral("kept as shown"));
    EXPECT_FALSE(w.checkStockIndex()->isEnabled());
    EXPECT_TRUE(w.texStockIndex()->isEnabled()) << "the caption of a disabled box greys with it";
    EXPECT_TRUE(w.texStockRange()->isEnabled()) << "the caption of a disabled popup greys with it";
    EXPECT_TRUE(w.texOther(9)->isEnabled()) << "the stock folder's row caption greys with its field";
    EXPECT_TRUE(w.checkStockIndex()->isChecked());
    EXPECT_EQ(w.popStockIndex()->currentText(), QStringLiteral("4桁"));
    EXPECT_TRUE(w.checkSave()->isChecked());
    EXPECT_EQ(listColumn(w.listSave(), 0), QStringList{QStringLiteral("〜A4")});
    EXPECT_EQ(listColumn(w.listSave(), 2), QStringList{QStringLiteral("◯")});
    EXPECT_EQ(listColumn(w.listSave(), 3), QStringList{QStringLiteral("ー")});
    // An index of -1 means that the job has values of its own; no preset is selected and the depth
    // of 7 must not be overwritten.
    EXPECT_EQ(w.popPreset()->currentIndex(), -1);
    EXPECT_EQ(f.panel->job()->responseDepth, 7) << "a job of its own values took a preset's";
    EXPECT_TRUE(w.checkMoveBefore()->isChecked());
    EXPECT_TRUE(w.checkLeaveBefore()->isChecked());
    EXPECT_TRUE(w.radioSortRule(1)->isChecked());

    // Edits on every tab, then OK.
    w.texJobname()->setText(QStringLiteral(" Job B "));
    w.radioMatchType(2)->setChecked(true);
    w.popMatchNumber2()->setCurrentIndex(29);
    w.checkStock()->setChecked(true);
    w.texStockPath()->setText(stockFolder.path());
    w.popStockIndex()->setCurrentIndex(9);
    // Ticking this also unticks the "leave" box that was loaded as ticked, which is why
    // leaveBefore is expected to be false after OK.
    w.checkUpdateBefore()->setChecked(true);
    w.radioSortRule(0)->setChecked(true);
    f.panel->slidBorderSize->setValue(9);
    // Written into the panel's job without going through a control, so it reaches the result only
    // if OK collects the panel's job as a whole.
    f.panel->job()->alignmentOffset->y = -2.25;
    const pointRef offsetBefore = std::make_shared<pointObject>(*job->alignmentOffset);
    // An empty message means that each check passed; the stock folder had to be set to a real one
    // because the stock option is now on.
    ASSERT_EQ(f.okMessage(), QString());

    const jobRef edited = w.result();
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, job);
    // The name is stored with its outer blanks, unlike the position list, which is trimmed.
    EXPECT_EQ(edited->name, QStringLiteral(" Job B ")) << "the name was trimmed";
    EXPECT_EQ(edited->matchType, 2);
    EXPECT_EQ(edited->matchNumberValue, 29);
    EXPECT_EQ(edited->matchSplitValue, QStringLiteral("1,3-5")) << "a rule not chosen lost its fields";
    EXPECT_EQ(edited->matchSymbolType, 1);
    EXPECT_TRUE(edited->stockEnabled);
    EXPECT_EQ(edited->stockPath, QDir::toNativeSeparators(stockFolder.path()));
    EXPECT_EQ(edited->stockIndex, 9);
    EXPECT_TRUE(edited->differenceSave);
    EXPECT_TRUE(edited->updateBefore);
    EXPECT_FALSE(edited->leaveBefore);
    EXPECT_EQ(edited->sortRule, 0);
    EXPECT_EQ(edited->presetIndex, -1);
    EXPECT_EQ(edited->borderSize, 9);
    EXPECT_EQ(edited->responseDepth, 7);
    // The editor has no say over this flag; the job came in disabled and must go out the same.
    EXPECT_FALSE(edited->enabled) << "OK wrote the enabled flag";
    EXPECT_DOUBLE_EQ(edited->alignmentOffset->y, -2.25);
    EXPECT_DOUBLE_EQ(edited->alignmentOffset->x, 1.5);

    // The list and its jobs are as they were.
    EXPECT_EQ(job->name, QStringLiteral("Job A"));
    EXPECT_EQ(job->matchType, 3);
    EXPECT_DOUBLE_EQ(job->alignmentOffset->y, offsetBefore->y);
    EXPECT_EQ(job->saves.size(), 1u);
}

TEST(windowJob, storedValuesOutsideTheControlsRangesLoadHeldToThem)
{
    // Each value is pulled to the nearest end of its control's range: rule 7 becomes 3, symbol
    // type -4 becomes 0, stock index 99 becomes 9 (shown as "10桁"), sort rule 5 becomes 1 and
    // preset 9 becomes 2.
    jobRef job = sampleJob(QStringLiteral("odd"));
    job->matchType = 7;
    job->matchSymbolType = -4;
    // One past the last index: the popup shows index plus one, so 30 would need an entry "31" and
    // is held to index 29, shown as "30".
    job->matchNumberValue = 30;   // what the migration of old files may give
    job->stockIndex = 99;
    job->sortRule = 5;
    job->presetIndex = 9;
    editorFixture f({job}, 0);
    EXPECT_TRUE(f.window.radioMatchType(3)->isChecked());
    EXPECT_EQ(f.window.popMatchSymbol()->currentIndex(), 0);
    EXPECT_EQ(f.window.popMatchNumber2()->currentText(), QStringLiteral("30"));
    EXPECT_EQ(f.window.popStockIndex()->currentText(), QStringLiteral("10桁"));
    EXPECT_TRUE(f.window.radioSortRule(1)->isChecked());
    EXPECT_EQ(f.window.popPreset()->currentIndex(), 2);
}

TEST(windowJob, theRuleAndOptionControlsFollowTheirChoices)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    windowJob &w = f.window;
    // For each rule, which of the three groups of fields is enabled. The exact rule, 0, has no
    // fields, so all three are off.
    struct {
        int rule;
        bool symbol, number, split;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, false, true, false}, {3, false, false, true}};
    // Put in before the loop and read back after each choice, to show that disabling a field does
    // not clear it.
    w.texMatchSymbol()->setText(QStringLiteral("kept"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // Half of the choices through the caption label, as a user clicks it.
        if (c.rule % 2)
            QTest::mouseClick(w.texMatchType(c.rule), Qt::LeftButton);
        else
            w.radioMatchType(c.rule)->setChecked(true);
        EXPECT_TRUE(w.radioMatchType(c.rule)->isChecked());
        EXPECT_EQ(w.popMatchSymbol()->isEnabled(), c.symbol);
        EXPECT_EQ(w.texMatchSymbol()->isEnabled(), c.symbol);
        EXPECT_EQ(w.popMatchNumber1()->isEnabled(), c.number);
        EXPECT_EQ(w.popMatchNumber2()->isEnabled(), c.number);
        EXPECT_EQ(w.texMatchSplit1()->isEnabled(), c.split);
        EXPECT_EQ(w.texMatchSplit2()->isEnabled(), c.split);
        // The fixed words of each rule's sentence and the rules' captions stay
        // enabled whichever rule is chosen.
        for (const int word : {3, 4, 5, 6, 8, 1})
            EXPECT_TRUE(w.texOther(word)->isEnabled()) << w.texOther(word)->text().toStdString();
        for (int rule = 0; rule < 4; ++rule)
            EXPECT_TRUE(w.texMatchType(rule)->isEnabled());
        EXPECT_EQ(w.texMatchSymbol()->text(), QStringLiteral("kept"));
    }

    // The index option is only reached while the stock folder is used.
    QTest::mouseClick(w.texStockIndex(), Qt::LeftButton);
    EXPECT_FALSE(w.checkStockIndex()->isChecked());
    QTest::mouseClick(w.texStock(), Qt::LeftButton);
    EXPECT_TRUE(w.checkStock()->isChecked());
    EXPECT_TRUE(w.texStockPath()->isEnabled());
    EXPECT_TRUE(w.btnStockPath()->isEnabled());
    EXPECT_TRUE(w.popStockIndex()->isEnabled()) << "the digits follow the stock option alone";
    QTest::mouseClick(w.texStockIndex(), Qt::LeftButton);
    EXPECT_TRUE(w.checkStockIndex()->isChecked());
    // Switching the stock option off disables the index box but leaves its tick, so the choice
    // returns with the option.
    w.checkStock()->setChecked(false);
    EXPECT_FALSE(w.checkStockIndex()->isEnabled());
    EXPECT_TRUE(w.checkStockIndex()->isChecked()) << "disabling lost the tick";

    // Leaving and replacing the old file exclude each other; moving is free.
    QTest::mouseClick(w.texLeaveBefore(), Qt::LeftButton);
    QTest::mouseClick(w.texUpdateBefore(), Qt::LeftButton);
    EXPECT_TRUE(w.checkUpdateBefore()->isChecked());
    EXPECT_FALSE(w.checkLeaveBefore()->isChecked());
    w.checkLeaveBefore()->setChecked(true);
    EXPECT_FALSE(w.checkUpdateBefore()->isChecked());
    // The boxes are not a radio pair: both may be off, so unticking one leaves the other as it is.
    w.checkLeaveBefore()->setChecked(false);
    EXPECT_FALSE(w.checkUpdateBefore()->isChecked()) << "unticking one ticked the other";
    QTest::mouseClick(w.texMoveBefore(), Qt::LeftButton);
    QTest::mouseClick(w.texWatchChild(), Qt::LeftButton);
    QTest::mouseClick(w.texSave(), Qt::LeftButton);
    QTest::mouseClick(w.texSortRule(0), Qt::LeftButton);
    EXPECT_TRUE(w.checkMoveBefore()->isChecked());
    EXPECT_TRUE(w.checkWatchChild()->isChecked());
    EXPECT_TRUE(w.checkSave()->isChecked());
    EXPECT_TRUE(w.radioSortRule(0)->isChecked());
    // Rule 3 was the last one chosen in the loop above. Had the sort rule buttons shared its
    // group, choosing sort rule 0 would have cleared it.
    EXPECT_TRUE(w.radioMatchType(3)->isChecked()) << "the two radio groups are one";

    // A job stored with both options opens with the later one only.
    jobRef both = sampleJob(QStringLiteral("both"));
    // A stored job may break the exclusion that the boxes enforce; loading has to settle it, and
    // "update" wins.
    both->leaveBefore = both->updateBefore = true;
    editorFixture g({both}, 0);
    EXPECT_TRUE(g.window.checkUpdateBefore()->isChecked());
    EXPECT_FALSE(g.window.checkLeaveBefore()->isChecked());
}

TEST(windowJob, okNamesTheFirstFailingCheckInOrder)
{
    QTemporaryDir folder;
    const QString watch = folder.path();
    // An empty file, used below where a watch path names a file instead of a folder.
    QFile(watch + QStringLiteral("/file.pdf")).open(QIODevice::WriteOnly);
    const QString kanji30 = QString(30, QChar(0x6F22));
    // Each of these takes two UTF-16 units, so the string has a size() of 60 but 30 characters. It
    // passes only if the limit counts characters.
    QString surrogates;   // 30 characters outside the basic plane
    for (int i = 0; i < 30; ++i)
        surrogates += QString::fromUcs4(U"\U00020B9F", 1);
    const QString noSaves = QStringLiteral("保存設定を登録してください");
    // One change to an otherwise valid job and the message OK must then give; an empty message
    // means that the job is accepted.
    struct check {
        const char *what;
        std::function<void(windowJob &)> set;
        QString message;
    };
    // Cases that break two rules at once fix the order of the checks: a taken name comes before an
    // empty watch folder, the stock folder before the watch folder, and missing save settings
    // before missing index digits. Cases that pass show what is left alone, such as the fields of
    // a rule not chosen or the path of a stock folder switched off. The two cases that remove size
    // 4 take away the one setting that sampleJob gives, A4.
    const std::vector<check> cases = {
        {"empty name", [](windowJob &w) { w.texJobname()->clear(); }, QStringLiteral("検版ジョブ名称を入力してください")},
        {"another job's name in another case", [](windowJob &w) { w.texJobname()->setText(QStringLiteral("OTHER")); },
         QStringLiteral("既に検版ジョブ名称「OTHER」は存在します\r別の名称を入力してください")},
        {"taken and too long: taken first",
         [](windowJob &w) { w.texJobname()->setText(QStringLiteral("other")); w.texWatchPath()->clear(); },
         QStringLiteral("既に検版ジョブ名称「other」は存在します\r別の名称を入力してください")},
        {"31 characters", [](windowJob &w) { w.texJobname()->setText(QString(31, u'a')); },
         QStringLiteral("検版ジョブ名称は 30文字以内でなくてはなりません")},
        {"30 kanji pass", [&](windowJob &w) { w.texJobname()->setText(kanji30); }, QString()},
        {"30 characters outside the basic plane pass", [&](windowJob &w) { w.texJobname()->setText(surrogates); }, QString()},
        {"blanks only pass", [](windowJob &w) { w.texJobname()->setText(QStringLiteral("   ")); }, QString()},
        {"a comma", [](windowJob &w) { w.texJobname()->setText(QStringLiteral("a,b")); },
         QStringLiteral("検版ジョブ名称にカンマ「,」を使用することは出来ません")},
        {"full-width commas pass", [](windowJob &w) { w.texJobname()->setText(QStringLiteral("a，b、c")); }, QString()},
        {"a line break", [](windowJob &w) { w.texJobname()->setText(QStringLiteral("a\nb")); },
         QStringLiteral("検版ジョブ名称に改行を使用することは出来ません")},
        {"stock on, both folders empty: stock first",
         [](windowJob &w) { w.checkStock()->setChecked(true); w.texWatchPath()->clear(); },
         QStringLiteral("ストックフォルダを登録してください")},
        {"stock folder missing",
         [&](windowJob &w) { w.checkStock()->setChecked(true); w.texStockPath()->setText(watch + QStringLiteral("/no")); },
         QStringLiteral("ストックフォルダが見つかりません")},
        {"stock off: its field is not looked at",
         [](windowJob &w) { w.texStockPath()->setText(QStringLiteral("/nowhere")); }, QString()},
        {"watch folder empty", [](windowJob &w) { w.texWatchPath()->clear(); }, QStringLiteral("監視フォルダを登録してください")},
        {"watch folder missing", [&](windowJob &w) { w.texWatchPath()->setText(watch + QStringLiteral("/gone")); },
         QStringLiteral("監視フォルダが見つかりません")},
        {"a relative watch folder", [](windowJob &w) { w.texWatchPath()->setText(QStringLiteral(".")); },
         QStringLiteral("監視フォルダが見つかりません")},
        {"a relative watch folder as a file URL", [](windowJob &w) { w.texWatchPath()->setText(QStringLiteral("file:.")); },
         QStringLiteral("監視フォルダが見つかりません")},
        {"an absolute file URL passes", [&](windowJob &w) { w.texWatchPath()->setText(QUrl::fromLocalFile(watch).toString()); },
         QString()},
        {"a file passes as a folder", [&](windowJob &w) { w.texWatchPath()->setText(watch + QStringLiteral("/file.pdf")); },
         QString()},
        {"symbol rule without a character",
         [](windowJob &w) { w.radioMatchType(1)->setChecked(true); w.texMatchSymbol()->clear(); },
         QStringLiteral("ファイル名称規則の指定文字を入力してください")},
        {"exact rule: other rule fields are not looked at",
         [](windowJob &w) { w.radioMatchType(0)->setChecked(true); w.texMatchSymbol()->clear(); w.texMatchSplit2()->setText(QStringLiteral("x")); },
         QString()},
        {"split rule with a blank separator",
         [](windowJob &w) { w.radioMatchType(3)->setChecked(true); w.texMatchSplit1()->setText(QStringLiteral("  ")); },
         QStringLiteral("ファイル名称規則の指定文字を入力してください")},
        {"split rule without positions",
         [](windowJob &w) { w.radioMatchType(3)->setChecked(true); w.texMatchSplit1()->setText(QStringLiteral("_")); w.texMatchSplit2()->clear(); },
         QStringLiteral("ファイル名称規則の指定位置を入力してください")},
        {"number rule without a digit count",
         [](windowJob &w) { w.radioMatchType(2)->setChecked(true); w.popMatchNumber2()->setCurrentIndex(-1); },
         QStringLiteral("ファイル名称規則の指定桁数を選択してください")},
        {"split rule with a position list that names no position",
         [](windowJob &w) { w.radioMatchType(3)->setChecked(true); w.texMatchSplit1()->setText(QStringLiteral("_")); w.texMatchSplit2()->setText(QStringLiteral("0")); },
         QStringLiteral("ファイル名称規則の指定位置の入力が正しくありません")},
        {"no save setting", [](windowJob &w) { w.popSaveSize()->setCurrentIndex(4); w.btnSaveRemove()->click(); }, noSaves},
        {"no save setting and no index digits: the save settings first",
         [](windowJob &w) { w.popSaveSize()->setCurrentIndex(4); w.btnSaveRemove()->click(); w.checkStockIndex()->setChecked(true); w.popStockIndex()->setCurrentIndex(-1); },
         noSaves},
        {"index folders without digits, even with the stock folder off",
         [](windowJob &w) { w.checkStockIndex()->setChecked(true); w.popStockIndex()->setCurrentIndex(-1); },
         QStringLiteral("インデックスフォルダの桁数を選択してください")},
    };
    for (const check &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh editor for each case, so no change carries over. The edited job keeps its own
        // name "mine" in many passing cases, so the check for a taken name must leave out the job
        // being edited.
        editorFixture f({sampleJob(QStringLiteral("Other")), sampleJob(QStringLiteral("mine"), watch)}, 1);
        c.set(f.window);
        EXPECT_EQ(f.okMessage(), c.message);
        if (!c.message.isEmpty()) {
            // Exactly one message: OK stops at the first failing check and does not list the rest.
            ASSERT_EQ(f.messages.size(), 1u);
            EXPECT_EQ(f.messages[0].icon, MessageDialogUnity::GraphicsStop);
            EXPECT_FALSE(f.messages[0].withCancel);
            // A refused OK must leave no result behind, or the caller would take the job as
            // confirmed.
            EXPECT_EQ(f.window.result(), nullptr);
        } else {
            EXPECT_NE(f.window.result(), nullptr);
        }
    }

    // What the checks rewrote before a later one failed stays in the fields.
    editorFixture f({sampleJob(QStringLiteral("mine"), watch)}, 0);
    f.window.checkStock()->setChecked(true);
    f.window.texStockPath()->setText(watch + QStringLiteral("/./"));
    f.window.texWatchPath()->setText(watch + QStringLiteral("/gone"));
    EXPECT_EQ(f.okMessage(), QStringLiteral("監視フォルダが見つかりません"));
    EXPECT_EQ(f.window.texStockPath()->text(), QDir::toNativeSeparators(watch));
    EXPECT_EQ(f.window.texWatchPath()->text(), watch + QStringLiteral("/gone"));
}

TEST(windowJob, positionListsAreTrimmedConvertedAndJudged)
{
    QTemporaryDir watch;
    // What is typed, what the field holds after the check, and whether it is accepted. Outer
    // blanks go, and full-width digits, "、" and "ー" become plain ones, so "１、３ー５" turns into
    // "1,3-5". A blank inside the list and the full-width comma "，" stay and make it invalid.
    // Positions start at 1 and a range must rise, so "0", "3-3" and "5-2" are refused. The last
    // two entries exceed 32 and 64 bits, so reading the numbers must cope with overflow.
    struct {
        QString typed;
        QString kept;
        bool valid;
    } cases[] = {
        {QStringLiteral("１、３ー５"), QStringLiteral("1,3-5"), true},
        {QStringLiteral("  5,1-3,2 "), QStringLiteral("5,1-3,2"), true},
        {QStringLiteral("1, 3"), QStringLiteral("1, 3"), false},
        {QStringLiteral("1，3"), QStringLiteral("1，3"), false},
        {QStringLiteral("1,,3"), QStringLiteral("1,,3"), false},
        {QStringLiteral("0"), QStringLiteral("0"), false},
        {QStringLiteral("3-3"), QStringLiteral("3-3"), false},
        {QStringLiteral("5-2"), QStringLiteral("5-2"), false},
        {QStringLiteral("1-3-5"), QStringLiteral("1-3-5"), false},
        {QStringLiteral("-2"), QStringLiteral("-2"), false},
        {QStringLiteral("1-9999999999"), QStringLiteral("1-9999999999"), false},   // refused, not expanded
        {QStringLiteral("1-99999999999999999999999"), QStringLiteral("1-99999999999999999999999"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The watch folder exists and a save setting is present, so the position list is the one
        // thing that can fail.
        editorFixture f({sampleJob(QStringLiteral("j"), watch.path())}, 0);
        f.window.radioMatchType(3)->setChecked(true);
        f.window.texMatchSplit1()->setText(QStringLiteral(" _ "));
        f.window.texMatchSplit2()->setText(c.typed);
        // inputCheck returns the message, empty when all is well, and rewrites the fields on the
        // way. The texts are therefore read after it, and the cleaned form is expected even when
        // the list is refused.
        EXPECT_EQ(f.window.inputCheck().isEmpty(), c.valid);
        EXPECT_EQ(f.window.texMatchSplit1()->text(), QStringLiteral("_"));
        EXPECT_EQ(f.window.texMatchSplit2()->text(), c.kept);
    }
}

TEST(windowJob, folderFieldsTakeFoldersByDropAndBrowseInNativeForm)
{
    QTemporaryDir root;
    const QString folderA = root.path() + QStringLiteral("/a");
    const QString folderB = root.path() + QStringLiteral("/b");
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);
    const QString file = root.path() + QStringLiteral("/f.tif");
    QFile(file).open(QIODevice::WriteOnly);
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    windowJob &w = f.window;

    // Text already in the field shows that a drop replaces it and does not add to it.
    w.texWatchPath()->setText(QStringLiteral("typed"));
    bool entered = false;
    // With several folders dropped, the first one is taken.
    dropUrls(w.texWatchPath(), {QUrl::fromLocalFile(folderA), QUrl::fromLocalFile(folderB)}, &entered);
    EXPECT_TRUE(entered);
    EXPECT_EQ(w.texWatchPath()->text(), QDir::toNativeSeparators(folderA));
    // The enter is refused and the drop is sent regardless, so the folder from the drop before
    // must still be there.
    dropUrls(w.texWatchPath(), {QUrl::fromLocalFile(file)}, &entered);
    EXPECT_FALSE(entered) << "a file was offered as a folder";
    EXPECT_EQ(w.texWatchPath()->text(), QDir::toNativeSeparators(folderA));

    // The stock field takes a drop only while the stock folder is used.
    dropUrls(w.texStockPath(), {QUrl::fromLocalFile(folderB)});
    EXPECT_TRUE(w.texStockPath()->text().isEmpty());
    w.checkStock()->setChecked(true);
    dropUrls(w.texStockPath(), {QUrl::fromLocalFile(folderB)});
    EXPECT_EQ(w.texStockPath()->text(), QDir::toNativeSeparators(folderB));

    // An empty answer is a cancelled chooser, and the folder already in the field has to stay.
    f.chosenFolder.clear();
    w.btnWatchPath()->click();
    EXPECT_EQ(w.texWatchPath()->text(), QDir::toNativeSeparators(folderA)) << "a cancelled dialog changed the field";
    f.chosenFolder = folderB;
    w.btnWatchPath()->click();
    w.btnStockPath()->click();
    EXPECT_EQ(w.texWatchPath()->text(), QDir::toNativeSeparators(folderB));
    EXPECT_EQ(w.texStockPath()->text(), QDir::toNativeSeparators(folderB));

    // A typed path is stored as the item it names; a link counts as itself.
    const QString link = root.path() + QStringLiteral("/link");
    // The link points at nothing, so a check that follows it would report the folder as missing.
    // That it passes shows the link itself is what has to exist.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/gone"), link));
    // The ".." and the closing slash are resolved, which leaves the path of folder b. The stock
    // box is still ticked from above, so both fields are checked and rewritten.
    w.texWatchPath()->setText(root.path() + QStringLiteral("/a/../b/"));
    w.texStockPath()->setText(link);
    EXPECT_EQ(w.inputCheck(), QString());
    EXPECT_EQ(w.texWatchPath()->text(), QDir::toNativeSeparators(folderB));
    EXPECT_EQ(w.texStockPath()->text(), QDir::toNativeSeparators(link));
}

TEST(windowJob, theSaveTabKeepsThePopupAndTheListInStep)
{
    jobRef job = sampleJob(QStringLiteral("j"), QString(), 4);   // A4
    auto any = std::make_shared<saveObject>();
    // The popup's index equals the entry's index in core()->sizes: 3 is B5, 4 is A4, 6 is A3 and
    // 11 is the entry without a size. The numbers in this test rely on that table order.
    any->size = core()->sizes[11];
    job->saves.push_back(any);
    editorFixture f({job}, 0);
    windowJob &w = f.window;
    ListUnity *list = w.listSave();
    EXPECT_EQ(listColumn(list, 0), (QStringList{QStringLiteral("〜A4"), QStringLiteral("指定なし")}));

    // A size without a setting, then one with.
    w.popSaveSize()->setCurrentIndex(2);
    EXPECT_TRUE(w.btnSaveAppend()->isEnabled());
    EXPECT_EQ(w.btnSaveAppend()->text(), QStringLiteral("保存設定を追加する"));
    EXPECT_FALSE(w.btnSaveRemove()->isEnabled());
    EXPECT_TRUE(list->selectedItems().isEmpty());
    w.popSaveSize()->setCurrentIndex(4);
    EXPECT_EQ(w.btnSaveAppend()->text(), QStringLiteral("保存設定を編集する"));
    EXPECT_TRUE(w.btnSaveRemove()->isEnabled());
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);

    // Choosing a row chooses its size; clearing the selection clears it.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(w.popSaveSize()->currentIndex(), 11);
    list->clearSelection();
    EXPECT_EQ(w.popSaveSize()->currentIndex(), -1);
    EXPECT_FALSE(w.btnSaveAppend()->isEnabled());

    // Adding keeps the table order; the window is given a new setting.
    f.saveAnswer = confirmCopy;
    w.popSaveSize()->setCurrentIndex(3);   // B5
    w.btnSaveAppend()->click();
    ASSERT_EQ(f.handedSaves.size(), 1u);
    // Compares the pointers: a setting refers to the shared entry of the size table and not to a
    // copy of it.
    EXPECT_EQ(f.handedSaves[0]->size, core()->sizes[3]);
    EXPECT_TRUE(f.handedSaves[0]->saveEnabled);
    EXPECT_FALSE(f.handedSaves[0]->printEnabled);
    EXPECT_TRUE(f.handedSaves[0]->savePath.isEmpty());
    // The callback recorded the buttons while the save window was open. Closing the editor at that
    // moment would pull it away from under the window that still has to answer.
    EXPECT_FALSE(f.buttonsDuringSave) << "OK or Cancel stayed enabled under the save window";
    EXPECT_TRUE(w.btnCommit()->isEnabled());
    // B5 has index 3 and goes in front of A4 with index 4, although it was added last. The chosen
    // size must survive the list being filled again.
    EXPECT_EQ(listColumn(list, 0), (QStringList{QStringLiteral("〜B5"), QStringLiteral("〜A4"), QStringLiteral("指定なし")}));
    EXPECT_EQ(w.popSaveSize()->currentIndex(), 3) << "adding lost the chosen size";
    EXPECT_EQ(w.btnSaveAppend()->text(), QStringLiteral("保存設定を編集する"));
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);

    // Editing by double click puts the window's copy in place.
    list->setCurrentItem(list->topLevelItem(1));
    // Emitted by hand in place of a real double click; the current row is set first, as the first
    // press of a double click would do.
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    ASSERT_EQ(f.handedSaves.size(), 2u);
    EXPECT_EQ(f.handedSaves[1]->size->name, QStringLiteral("A4"));
    EXPECT_EQ(listColumn(list, 1)[1], QStringLiteral("/saved/A4"));
    // The editor works on its own copies, so the job in the caller's list keeps its old folder
    // even though the row shows the new one.
    EXPECT_EQ(job->saves[0]->savePath, QStringLiteral("/results/j")) << "the listed job's setting was edited";

    // A save window closed without OK changes nothing.
    f.saveAnswer = nullptr;
    w.popSaveSize()->setCurrentIndex(0);
    w.btnSaveAppend()->click();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(w.btnSaveAppend()->text(), QStringLiteral("保存設定を追加する"));
    EXPECT_TRUE(w.btnClose()->isEnabled());

    // Removing asks nothing and leaves no size chosen.
    w.popSaveSize()->setCurrentIndex(4);
    w.btnSaveRemove()->click();
    EXPECT_EQ(listColumn(list, 0), (QStringList{QStringLiteral("〜B5"), QStringLiteral("指定なし")}));
    // The row of the chosen size is gone, so the choice is cleared too; the button to remove must
    // not stay enabled for a size without a setting.
    EXPECT_EQ(w.popSaveSize()->currentIndex(), -1);
    EXPECT_FALSE(w.btnSaveRemove()->isEnabled());
    EXPECT_TRUE(f.messages.empty());

    // Adding "A3" in front of the first greater size, and "指定なし" last.
    w.popSaveSize()->setCurrentIndex(6);
    f.saveAnswer = confirmCopy;
    w.btnSaveAppend()->click();
    // A3, index 6, lands after B5 with 3 and before the entry without a size with 11.
    EXPECT_EQ(listColumn(list, 0), (QStringList{QStringLiteral("〜B5"), QStringLiteral("〜A3"), QStringLiteral("指定なし")}));
}

TEST(windowJob, theSaveButtonsWithoutASizeOnlyAsk)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    // Without a chosen size both buttons are disabled and a click would do nothing. They are
    // enabled by force to reach the check inside their handlers.
    f.window.btnSaveAppend()->setEnabled(true);
    f.window.btnSaveAppend()->click();
    f.window.btnSaveRemove()->setEnabled(true);
    f.window.btnSaveRemove()->click();
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[0].text, windowJob::saveSizeMissingMessage);
    EXPECT_EQ(f.messages[1].text, windowJob::removeSizeMissingMessage);
    EXPECT_NE(f.messages[0].icon, MessageDialogUnity::GraphicsStop);
    EXPECT_TRUE(f.handedSaves.empty());
    // The one row is the A4 setting from sampleJob: neither button may touch it when no size is
    // chosen.
    EXPECT_EQ(f.window.listSave()->topLevelItemCount(), 1);
}

TEST(windowJob, aChosenPresetGivesItsSliderValuesUntilOneIsChanged)
{
    jobRef job = sampleJob(QStringLiteral("j"), QDir::tempPath());
    job->presetIndex = 0;
    job->responseDepth = 7;   // no longer the preset's, yet it names the preset
    job->base = 1;
    editorFixture f({job}, 0);
    windowJob &w = f.window;
    EXPECT_EQ(w.popPreset()->currentIndex(), 0);
    // The job names preset 0, so that preset's depth of 5 replaces the stored 7. Stored values
    // count only for a job with index -1.
    EXPECT_EQ(f.panel->job()->responseDepth, 5);

    w.popPreset()->setCurrentIndex(1);
    EXPECT_EQ(f.panel->job()->responseDepth, 2);
    EXPECT_EQ(f.panel->job()->responseSize, 2);
    EXPECT_EQ(f.panel->job()->base, 1) << "a preset changed more than its six values";
    EXPECT_EQ(w.popPreset()->currentIndex(), 1);
    // The base image is not one of the values a preset gives, so changing it leaves the preset
    // chosen.
    f.panel->popBaseImage->setCurrentIndex(0);
    EXPECT_EQ(w.popPreset()->currentIndex(), 1);
    // A slider the preset does cover: moving it means that the values are no longer the preset's,
    // so the choice is cleared. Moving it back to 150 does not bring the choice back, as values
    // are not compared with the presets.
    f.panel->slidPdfResolution->setValue(300);
    EXPECT_EQ(w.popPreset()->currentIndex(), -1);
    f.panel->slidPdfResolution->setValue(150);
    EXPECT_EQ(w.popPreset()->currentIndex(), -1) << "values equal to a preset chose it again";
    ASSERT_EQ(f.okMessage(), QString());
    // Saved as a job with its own values: index -1 keeps the next load from overwriting them with
    // a preset's.
    EXPECT_EQ(w.result()->presetIndex, -1);
    EXPECT_EQ(w.result()->responseDepth, 2);
    // The panel must have copied the preset's values; a panel working on the preset itself would
    // have changed it for all jobs.
    EXPECT_EQ(core()->samplePresets[1]->pdfResolution, 150) << "a preset was changed";
}

TEST(windowJob, hintsShowOnlyWhileTheHiddenSwitchIsOn)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    windowJob &w = f.window;
    // Sent by hand in place of a moving mouse, so the hints do not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    for (QWidget *control : {static_cast<QWidget *>(w.texJobname()), static_cast<QWidget *>(w.radioMatchType(0)),
                             static_cast<QWidget *>(w.popStockIndex())}) {
        QCoreApplication::sendEvent(control, &enter);
        EXPECT_TRUE(w.texTitle()->text().isEmpty());
    }
    w.btnHint()->setChecked(true);
    QCoreApplication::sendEvent(w.texJobname(), &enter);
    EXPECT_EQ(w.texTitle()->text(), QStringLiteral("検版ジョブ名称"));
    EXPECT_TRUE(w.texInfo()->text().startsWith(QStringLiteral("検版ジョブの名称を登録します。")));
    // The caption and its popup share one hint, so the title must stay the same when the pointer
    // moves from one to the other.
    QCoreApplication::sendEvent(w.texStockRange(), &enter);
    const QString rangeTitle = w.texTitle()->text();
    QCoreApplication::sendEvent(w.popStockIndex(), &enter);
    EXPECT_EQ(w.texTitle()->text(), rangeTitle);
    EXPECT_EQ(rangeTitle, QStringLiteral("先頭文字の桁数"));
    // A control without a hint leaves the previous one standing on enter, but leaving it still
    // clears both texts.
    QCoreApplication::sendEvent(w.radioMatchType(3), &enter);
    EXPECT_EQ(w.texTitle()->text(), rangeTitle) << "the split rule has no hint of its own";
    QCoreApplication::sendEvent(w.radioMatchType(3), &leave);
    EXPECT_TRUE(w.texTitle()->text().isEmpty());
    EXPECT_TRUE(w.texInfo()->text().isEmpty());
}

TEST(windowJob, onlyOkHandsTheJobBackAndEscapePressesNothing)
{
    QTemporaryDir watch;
    // Each way of closing the editor and whether it hands the job back. The failed OK empties the
    // name, is refused and is then followed by Cancel, so a refused attempt must not leave a
    // result for the caller.
    struct {
        const char *way;
        std::function<void(editorFixture &)> close;
        bool handedBack;
    } cases[] = {
        {"cancel", [](editorFixture &f) { f.window.btnClose()->click(); }, false},
        {"close command", [](editorFixture &f) { EXPECT_TRUE(f.window._menuItem_close_Action()); }, false},
        {"title-bar close box", [](editorFixture &f) { f.window.close(); }, false},
        {"failed OK, then cancel",
         [](editorFixture &f) { f.window.texJobname()->clear(); f.window.btnCommit()->click(); f.window.btnClose()->click(); },
         false},
        {"OK", [](editorFixture &f) { f.window.btnCommit()->click(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        editorFixture f({sampleJob(QStringLiteral("j"), watch.path())}, 0);
        f.window.show();
        // A real change, so that a way out which wrongly saved would have something to hand back.
        f.window.texJobname()->setText(QStringLiteral("changed"));
        // A dialog closes on Escape by default, and Return would press a default button. Both keys
        // go to the name field, where a user would most likely hit them.
        QTest::keyClick(f.window.texJobname(), Qt::Key_Escape);
        QTest::keyClick(f.window.texJobname(), Qt::Key_Return);
        EXPECT_TRUE(f.window.isVisible()) << "Escape or Return ended the edit";
        EXPECT_EQ(f.window.result(), nullptr);
        c.close(f);
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.window.result() != nullptr, c.handedBack);
        // Holds for OK as well: the changed name is in the result, and the job in the list is for
        // the caller to replace.
        EXPECT_EQ(f.jobs[0]->name, QStringLiteral("j"));
    }
}

TEST(windowJob, pageControlsLieInsideTheTabPanelOnceShown)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    f.window.show();
    // In window coordinates: x from 20 to 789 and y from 60 to 609.
    const QRect inside(20, 60, 770, 550);
    for (int p = 0; p < f.window.panel()->count(); ++p) {
        // The page has to be the current one, as the controls of the other pages count as hidden
        // and would be skipped below without a check.
        f.window.panel()->setCurrentIndex(p);
        for (QWidget *child : f.window.panel()->widget(p)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(&f.window))
                continue;
            const QRect place(child->mapTo(&f.window, QPoint(0, 0)), child->size());
            EXPECT_TRUE(inside.contains(place)) << child->objectName().toStdString();
            // A caption may have grown away from the edge its alignment holds.
            const QRect design = child->property("designRect").toRect();
            auto *caption = qobject_cast<QLabel *>(child);
            // Captions may be widened to fit their text. A right-aligned one grows to the left, so
            // its right edge is the one that must stay; for all other controls it is the left
            // edge.
            const bool rightHeld = caption && (caption->alignment() & Qt::AlignRight);
            EXPECT_EQ(place.top(), design.top()) << child->objectName().toStdString();
            EXPECT_EQ(rightHeld ? place.right() : place.left(), rightHeld ? design.right() : design.left())
                << child->objectName().toStdString();
        }
    }
    EXPECT_EQ(f.window.checkStock()->width(), 15);
}

TEST(windowJob, theParametersTabDrivesTheRealParameterPanel)
{
    jobRef job = sampleJob(QStringLiteral("j"), QDir::tempPath());
    // With an index of -1 the stored depth of 7 has to reach the slider; a preset index would
    // replace it on loading.
    job->presetIndex = -1;
    job->responseDepth = 7;
    job->pointColorEnabled = true;
    job->pointColor = 2;
    windowJob w;
    w.constructor({job}, 0);
    // Found by its object name and cast to the concrete class, so the test fails here if another
    // kind of panel sits on the tab.
    auto *panel = qobject_cast<presetContainer *>(w.findChild<QWidget *>(QStringLiteral("preset")));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), w.panel()->widget(3));
    EXPECT_EQ(panel->size(), QSize(740, 420));
    EXPECT_EQ(panel->slidResponseDepth->value(), 7);

    w.popPreset()->setCurrentIndex(2);
    EXPECT_EQ(panel->slidResponseDepth->value(), 8);
    EXPECT_EQ(w.popPreset()->currentIndex(), 2);
    // Preset 2 has just set the depth to 8; changing the size alone clears the choice but must
    // keep the other values, so the result holds 8 and 3.
    panel->slidResponseSize->setValue(3);
    EXPECT_EQ(w.popPreset()->currentIndex(), -1) << "a slider left the preset and the choice stayed";

    // A refused OK then shows up as a missing result below and does not stop the test at a
    // message.
    w.showMessage = [](QWidget *, const QString &, int, bool) { return true; };
    w.btnCommit()->click();
    const jobRef edited = w.result();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->responseDepth, 8);
    EXPECT_EQ(edited->responseSize, 3);
    EXPECT_EQ(edited->presetIndex, -1);
    // The point colour is not part of a preset, so it must come through the preset change as it
    // was stored.
    EXPECT_TRUE(edited->pointColorEnabled);
    EXPECT_EQ(edited->pointColor, 2);
}

TEST(windowJob, theAboutCommandOpensOverTheEditorAndLeavesItAsItWas)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    f.window.show();
    EXPECT_EQ(houseMenuBar::carriedBy(&f.window), nullptr) << "the editor shows a menu bar";
    std::vector<QWidget *> openedOver;
    // The opener is shared by all editors and this one refers to the local vector, so it has to be
    // cleared before the test ends. The checks before that are EXPECTs, which do not leave the
    // test early.
    windowJob::aboutOpener() = [&](QWidget *opener) { openedOver.push_back(opener); };
    f.window.texJobname()->setText(QStringLiteral("typed"));
    EXPECT_TRUE(f.window._menuItem_info_Action());
    windowJob::aboutOpener() = nullptr;
    // One call, with the editor itself as the window to open over.
    EXPECT_EQ(openedOver, std::vector<QWidget *>{&f.window});
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.window.texJobname()->text(), QStringLiteral("typed"));
    EXPECT_EQ(f.window.result(), nullptr);
}

TEST(windowJob, aDoubleClickedSaveSettingIsEditedInTheSaveSettingWindowAndKeepsItsPlace)
{
    QTemporaryDir folder;
    jobRef job = sampleJob(QStringLiteral("j"), folder.path(), 3);   // B5
    auto any = std::make_shared<saveObject>();
    any->size = core()->sizes[11];
    any->saveEnabled = true;
    any->savePath = QStringLiteral("/results/any");
    job->saves.push_back(any);
    windowJob editor;   // with the application's own save-setting window
    editor.constructor({job}, 0);
    editor.show();
    ListUnity *list = editor.listSave();
    list->setCurrentItem(list->topLevelItem(0));
    // Selecting the row also chose its size: B5 is index 3 of the table.
    ASSERT_EQ(editor.popSaveSize()->currentIndex(), 3);

    QString title, shownFolder;
    QStringList refusals;
    // Collects the save window's complaints in place of showing them; it is shared by all save
    // windows and refers to a local list, so it is reset after the window has closed.
    windowSave::setMessagePresenter([&](QWidget *, const QString &text) { refusals << text; });
    // Has to be queued before the double click is emitted: the modal window runs its own event
    // loop inside that call, and this timer fires there. Queued later, it would come too late and
    // the call would wait for a user.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<windowSave *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda; the test itself goes on and fails at the checks
        // after the call.
        ASSERT_NE(shown, nullptr) << "no save-setting window was shown";
        title = shown->windowTitle();
        shownFolder = shown->texSavePath()->text();
        shown->texSavePath()->setText(folder.path());
        shown->radioSaveType(2)->setChecked(true);
        shown->btnCommit()->click();
        // If OK was refused, the window is still open and the double click would not return, so it
        // is closed here. The reason is then in `refusals`.
        if (shown->isVisible())
            shown->btnClose()->click();
    });
    emit list->itemDoubleClicked(list->topLevelItem(0), 1);
    windowSave::setMessagePresenter({});
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join('|').toStdString();
    EXPECT_EQ(title, QStringLiteral("B5 サイズの保存設定"));
    // Read before the field was changed, so it shows that the window opened with the stored
    // setting and not with an empty one.
    EXPECT_EQ(shownFolder, QStringLiteral("/results/j")) << "the window did not show the stored setting";
    EXPECT_EQ(listColumn(list, 0), (QStringList{QStringLiteral("〜B5"), QStringLiteral("指定なし")}));
    EXPECT_EQ(listColumn(list, 1)[0], folder.path());
    EXPECT_EQ(editor.btnSaveAppend()->text(), QStringLiteral("保存設定を編集する"));
    // The edited setting goes back into its old row, which stays selected, and the button still
    // offers to edit.
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
    EXPECT_EQ(job->saves[0]->savePath, QStringLiteral("/results/j")) << "the listed job's setting was edited";

    editor.showMessage = [](QWidget *, const QString &, int, bool) { return true; };
    editor.btnCommit()->click();
    const jobRef edited = editor.result();
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->saves.size(), 2u);
    EXPECT_EQ(edited->saves[0]->savePath, folder.path());
    EXPECT_EQ(edited->saves[0]->saveType, 2);
    // The save window works on a copy of the setting, but the size has to stay the same object of
    // the table, since sizes are compared by pointer here.
    EXPECT_EQ(edited->saves[0]->size, core()->sizes[3]) << "the edited setting lost its shared size entry";
    EXPECT_EQ(edited->saves[1]->savePath, QStringLiteral("/results/any"));
}

TEST(windowJob, everyCaptionShowsItsWholeTextWithoutCoveringAnotherControl)
{
    editorFixture f({sampleJob(QStringLiteral("j"))}, 0);
    f.window.show();
    for (int p = 0; p < f.window.panel()->count(); ++p) {
        // Pages that are not current are hidden, and hidden captions are skipped, so each page is
        // brought up in turn. Events are processed first so that the page is laid out before it is
        // measured.
        f.window.panel()->setCurrentIndex(p);
        QCoreApplication::processEvents();
        for (LabelUnity *caption : f.window.findChildren<LabelUnity *>()) {
            // Wrapped texts may be wider than one line, so the measure below does not suit them;
            // the captions within the parameter panel are left out as well.
            if (!caption->isVisible() || caption->wordWrap() || f.window.preset()->isAncestorOf(caption))
                continue;
            SCOPED_TRACE(caption->text().toStdString());
            // The width of the text in the caption's own font must fit the label. The size check
            // after it keeps a caption from passing by being shrunk below 8 pixels.
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->width()) << "the caption is cut";
            EXPECT_GE(caption->font().pixelSize(), 8) << "the caption was made too small to read";
            // Geometry is relative to the parent, so the rectangles can be compared directly among
            // direct children of the same parent.
            for (QWidget *other : caption->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                auto *line = qobject_cast<QFrame *>(other);
                if (line && line->frameShape() == QFrame::HLine)
                    continue;   // a heading's rule lies just below it
                // A caption would overlap itself, and controls hidden at the moment may share its
                // place, so both are left out.
                if (other != caption && other->isVisible())
                    EXPECT_FALSE(caption->geometry().intersects(other->geometry())) << other->objectName().toStdString();
            }
        }
    }
}
