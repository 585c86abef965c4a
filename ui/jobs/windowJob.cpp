/*
 * Loads one job into the editor's controls, checks them on OK and writes them into a clone, not
 * into the list entry. constructor() puts the clone into pjob and controllsUpdate() spreads it
 * over the tabs. btnCommit_Action() runs inputCheck() first, gathers the controls into pjob and
 * sets commitflag, without which result() gives null. edit() ties these steps together in one
 * modal call. Small slots keep dependent controls in step, such as the stock fields with their
 * check box.
 */
#include "ui/jobs/windowJob.h"

#include "shared/coreObject.h"
#include "shared/fileItems.h"
#include "shared/textParsers.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/fileDialogs.h"
#include "ui/jobs/jobFolderField.h"
#include "ui/jobs/jobNames.h"
#include "ui/jobs/windowSave.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"
#include "ui/preset/presetContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>

namespace {

// Clamps in 64 bits before narrowing, so that a large stored number cannot wrap into the range:
// 4294967297 held to 0..3 gives 3, where a plain cast to int would give 1.
int clamped(int64_t value, int lowest, int highest)
{
    return static_cast<int>(std::clamp<int64_t>(value, lowest, highest));
}

// A popup row from a stored position, held to the popup's rows (or none).
void selectRow(PopupUnity *popup, int64_t row)
{
    // Row -1 means that nothing is chosen. With 10 rows a stored 12 picks row 9 and a stored -5
    // picks none.
    popup->setCurrentIndex(popup->count() == 0 ? -1 : clamped(row, -1, popup->count() - 1));
}

} // namespace

// Builds the window without a job: pjob is still null afterwards, so constructor() must run before
// the window is shown or committed. CreateControls() has to come before the event filter loop,
// which uses the control pointers it sets.
windowJob::windowJob(QWidget *parent, saveSettingEditor saveEditor)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::CustomizeWindowHint),
      editSave(saveEditor ? std::move(saveEditor) : defaultSaveEditor())
{
    showMessage = showHouseMessage;
    chooseFolder = chooseExistingFolder;
    houseMenuBar::install(this, getMenuDefault_macintosh());
    Layout();
    CreateControls();
    for (QWidget *control : std::initializer_list<QWidget *>{
             matchRadios[0], matchRadios[1], matchRadios[2], matchRadios[3], watchChild, watchChildLabel, watchPath,
             stock, stockLabel, stockIndex, stockIndexLabel, stockRange, stockIndexPop, saveList, saveSizePop,
             saveAppend, saveRemove, jobName})
        control->installEventFilter(this);
    AddMenuHandlers();
    Event_Open();
}

windowJob::~windowJob() = default;

// The editor is made at the first call and returned by reference, so that an assignment replaces
// it for windows built later. A window copies it into editSave when it is built and keeps that
// copy.
saveSettingEditor &windowJob::defaultSaveEditor()
{
    static saveSettingEditor editor = [](QWidget *opener, const saveRef &save) {
        return windowSave::edit(opener, save);
    };
    return editor;
}

std::function<void(QWidget *)> &windowJob::aboutOpener()
{
    return dialogAboutOpener();
}

void windowJob::AddMenuHandlers()
{
    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
}

void windowJob::Event_Open()
{
    houseMenuBar::install(this, nullptr);
}

// Going through click() gives the menu command the button's own state: while
// controlsEnabled(false) holds, a click on the disabled button does nothing and the window stays
// open.
bool windowJob::_menuItem_close_Action()
{
    closeButton->click();
    return true;
}

bool windowJob::_menuItem_info_Action()
{
    // Calling an empty std::function would throw, so an opener that was not set makes the command
    // do nothing.
    if (aboutOpener())
        aboutOpener()(this);
    return true;
}

// An index outside the list, or one whose entry is null, starts a new job. It begins as a clone of
// the first built-in preset, or as a plain jobObject when there is no core state or no preset.
void windowJob::constructor(const std::vector<jobRef> &jobs, int64_t index)
{
    pjobs = jobs;
    pindex = index;
    if (index >= 0 && index < static_cast<int64_t>(jobs.size()) && jobs[static_cast<size_t>(index)]) {
        pjob = jobs[static_cast<size_t>(index)]->clone();
    } else {
        const coreRef &state = core();
        pjob = state && !state->samplePresets.empty() ? state->samplePresets.front()->clone()
                                                      : std::make_shared<jobObject>();
        // The preset gives the starting values, but its name must go, so that inputCheck() asks
        // for one. With pindex at -1 the duplicate check passes over no list entry.
        pjob->enabled = true;
        pjob->name.clear();
        pjob->sample = false;
        pindex = -1;
    }
    // btnCommit_Action() writes x and y through this pointer without testing it.
    if (!pjob->alignmentOffset)
        pjob->alignmentOffset = std::make_shared<pointObject>();
    // Cleared for each load, so that result() stays null until this job passes its own OK.
    commitflag = false;
    controllsUpdate();
}

jobRef windowJob::result() const
{
    return commitflag ? pjob : nullptr;
}

// Blocks in exec() until the window closes. The result is fetched before deleteLater(), and the
// shared pointer keeps the job alive once the window is gone. An opener centred at (1000, 700)
// puts the 960 by 630 window at (521, 386).
jobRef windowJob::edit(QWidget *opener, const std::vector<jobRef> &jobs, int64_t index)
{
    auto *window = new windowJob(opener);
    window->constructor(jobs, index);
    if (opener)
        window->move(opener->geometry().center() - window->rect().center());
    window->exec();
    const jobRef edited = window->result();
    window->deleteLater();
    return edited;
}

void windowJob::controllsUpdate()
{
    const coreRef &state = core();
    jobName->setText(pjob->name);
    watchPath->setText(pjob->watchPath);
    watchChild->setChecked(pjob->watchChild);
    // A stored type outside 0 to 3 takes the nearest rule, which keeps the array index in range.
    // Switching a radio on also runs radioMatchType_Action(), which enables the fields of that
    // rule.
    matchRadios[static_cast<size_t>(clamped(pjob->matchType, 0, 3))]->setChecked(true);
    // A stored -1 would leave the popup without a row, so it is raised to 0 and shows the first
    // one.
    selectRow(matchSymbolPop, std::max<int64_t>(pjob->matchSymbolType, 0));
    matchSymbolText->setText(pjob->matchSymbolValue);
    selectRow(matchNumberPop1, std::max<int64_t>(pjob->matchNumberType, 0));
    selectRow(matchNumberPop2, std::max<int64_t>(pjob->matchNumberValue, 0));
    matchSplitText1->setText(pjob->matchSplitType);
    matchSplitText2->setText(pjob->matchSplitValue);
    stock->setChecked(pjob->stockEnabled);
    stockPath->setText(pjob->stockPath);
    stockIndex->setChecked(pjob->stockIndexEnabled);
    selectRow(stockIndexPop, std::max<int64_t>(pjob->stockIndex, 0));
    differenceSave->setChecked(pjob->differenceSave);
    {
        // Filling a popup must neither choose a row nor report a change.
        const QSignalBlocker quiet(saveSizePop);
        saveSizePop->clear();
        if (state)
            for (const sizeRef &size : state->sizes)
                saveSizePop->addItem(size->getLongName());
        // Qt makes the first item added to an empty combo box current, so the choice is taken back
        // here while signals are still blocked.
        saveSizePop->setCurrentIndex(-1);
    }
    listSaveUpdate();
    {
        const QSignalBlocker quiet(presetPop);
        presetPop->clear();
        if (state)
            for (const jobRef &sample : state->samplePresets)
                presetPop->addItem(sample->name);
        presetPop->setCurrentIndex(-1);
    }
    parameters->setJob(pjob);
    // The blocker is gone by now, so choosing a row runs popPreset_Change(), and the panel already
    // holds the job at that point. A negative position leaves no preset chosen.
    selectRow(presetPop, pjob->presetIndex);
    moveBefore->setChecked(pjob->moveBefore);
    leaveBefore->setChecked(pjob->leaveBefore);
    // Set after leaveBefore on purpose of order: if a job has both flags,
    // checkUpdateBefore_Action() switches leaveBefore off and updateBefore remains.
    updateBefore->setChecked(pjob->updateBefore);
    sortRadios[static_cast<size_t>(clamped(pjob->sortRule, 0, 1))]->setChecked(true);
}

void windowJob::listSaveUpdate()
{
    // Rebuilding the rows is no choice of the user's: the chosen size stays.
    const QSignalBlocker quiet(saveList);
    saveList->clear();
    // A null entry still gets a row, with an empty size and folder, so that row numbers stay equal
    // to positions in pjob->saves.
    for (const saveRef &save : pjob->saves) {
        auto *row = new QTreeWidgetItem(saveList);
        row->setText(0, save && save->size ? save->size->getShortName() : QString());
        row->setText(1, save ? save->savePath : QString());
        row->setText(2, save && save->saveEnabled ? QStringLiteral("◯") : QStringLiteral("ー"));
        row->setText(3, save && save->printEnabled ? QStringLiteral("◯") : QStringLiteral("ー"));
        row->setTextAlignment(2, Qt::AlignCenter);
        row->setTextAlignment(3, Qt::AlignCenter);
        row->setSizeHint(0, QSize(0, 30));
    }
    // The rebuilt list has no selected row. Its signals are blocked, so listSave_Change() does not
    // run for this.
    saveList->clearSelection();
    saveList->setCurrentItem(nullptr);
}

void windowJob::controlsEnabled(bool enabled)
{
    commitButton->setEnabled(enabled);
    closeButton->setEnabled(enabled);
}

void windowJob::btnCommit_Action()
{
    // inputCheck() rewrites some fields, so it must finish before any of them is read below. On
    // failure the window stays open and pjob is untouched.
    const QString message = inputCheck();
    if (!message.isEmpty()) {
        showMessage(this, message, MessageDialogUnity::GraphicsStop, false);
        return;
    }
    const jobRef panelJob = parameters->job();
    pjob->name = jobName->text();
    pjob->presetIndex = presetPop->currentIndex();
    // The panel edits a record of its own, so the inspection values are carried over field by
    // field. Name, folders and the file name rule come from this window's controls instead. A new
    // inspection field has to be added here or its edit is lost.
    if (panelJob) {
        pjob->responseDepth = panelJob->responseDepth;
        pjob->responseSize = panelJob->responseSize;
        pjob->stepDepth = panelJob->stepDepth;
        pjob->borderSize = panelJob->borderSize;
        pjob->borderWeight = panelJob->borderWeight;
        pjob->pdfResolution = panelJob->pdfResolution;
        pjob->base = panelJob->base;
        pjob->borderColor = panelJob->borderColor;
        pjob->borderColorEnabled = panelJob->borderColorEnabled;
        pjob->headerVisible = panelJob->headerVisible;
        pjob->headerState = panelJob->headerState;
        pjob->pointColor = panelJob->pointColor;
        pjob->pointColorEnabled = panelJob->pointColorEnabled;
        pjob->alignmentAuto = panelJob->alignmentAuto;
        pjob->alignmentPoint = panelJob->alignmentPoint;
        if (panelJob->alignmentOffset) {
            // Copying the coordinates rather than the pointer keeps the two jobs from sharing one
            // pointObject.
            pjob->alignmentOffset->x = panelJob->alignmentOffset->x;
            pjob->alignmentOffset->y = panelJob->alignmentOffset->y;
        }
    }
    pjob->stockEnabled = stock->isChecked();
    pjob->stockPath = stockPath->text();
    pjob->stockIndexEnabled = stockIndex->isChecked();
    // Popups are stored by row, not by the number they show: "3桁" is row 2 and is kept as 2.
    pjob->stockIndex = stockIndexPop->currentIndex();
    pjob->differenceSave = differenceSave->isChecked();
    pjob->watchPath = watchPath->text();
    pjob->watchChild = watchChild->isChecked();
    for (int i = 0; i < 4; ++i)
        if (matchRadios[static_cast<size_t>(i)]->isChecked())
            pjob->matchType = i;
    pjob->matchSymbolType = matchSymbolPop->currentIndex();
    pjob->matchSymbolValue = matchSymbolText->text();
    pjob->matchNumberType = matchNumberPop1->currentIndex();
    pjob->matchNumberValue = matchNumberPop2->currentIndex();
    pjob->matchSplitType = matchSplitText1->text();
    pjob->matchSplitValue = matchSplitText2->text();
    pjob->leaveBefore = leaveBefore->isChecked();
    pjob->moveBefore = moveBefore->isChecked();
    pjob->updateBefore = updateBefore->isChecked();
    pjob->sortRule = sortRadios[0]->isChecked() ? 0 : 1;
    commitflag = true;
    accept();
}

// Dropping the clone discards the edits. The title bar's close button does not come through here
// but through QDialog's own reject; commitflag is still false then, so result() is null as well.
void windowJob::btnClose_Action()
{
    pjob.reset();
    commitflag = false;
    reject();
}

void windowJob::keyPressEvent(QKeyEvent *event)
{
    // Escape is no Cancel here: only the button ends the edit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void windowJob::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The tab panel is visible by now, so the real page origin can be measured.
    placePageControls();
}

namespace {

// A typed folder must be absolute: a relative one would name a folder below
// wherever the server happened to be started.
QString existingFolderItem(const QString &text)
{
    // A file URL with an absolute path passes as well as an absolute path. A text such as
    // "jobs/in" is neither and gives the empty result that inputCheck() reports as a folder not
    // found.
    if (!QDir::isAbsolutePath(text)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isLocalFile() || !QDir::isAbsolutePath(url.toLocalFile()))
            return {};
    }
    return pathToFolderItem(text);
}

QString halfWidthList(QString text)
{
    static const QString wide = QStringLiteral("０１２３４５６７８９、ー　");
    static const QString narrow = QStringLiteral("0123456789,- ");
    // The two strings are paired by position and must stay equally long. "１、３ー５" becomes "1,3-5".
    for (qsizetype i = 0; i < wide.size(); ++i)
        text.replace(wide[i], narrow[i]);
    return text;
}

} // namespace

// Stops at the first failure, so fields further down keep what the user typed. Each rewrite
// happens just after its own check has passed or as part of it.
QString windowJob::inputCheck()
{
    const QString name = jobName->text();
    if (name.isEmpty())
        return QStringLiteral("検版ジョブ名称を入力してください");
    for (size_t i = 0; i < pjobs.size(); ++i) {
        // The edited job may keep its own name. A new job has no position to skip, so it is
        // compared with the whole list; "Press" then clashes with "PRESS".
        if (static_cast<int64_t>(i) == pindex || !pjobs[i])
            continue;
        if (QString::compare(pjobs[i]->name, name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("既に検版ジョブ名称「") + name + QStringLiteral("」は存在します") + QChar(13)
                   + QStringLiteral("別の名称を入力してください");
    }
    if (jobNames::length(name) > jobNames::maximumLength)
        return QStringLiteral("検版ジョブ名称は %1文字以内でなくてはなりません").arg(jobNames::maximumLength);
    if (jobNames::hasComma(name))
        return jobNames::commaMessage;
    if (jobNames::hasLineBreak(name))
        return jobNames::lineBreakMessage;
    // The stock folder is checked only while it is in use; when the box is off, whatever path
    // stands in the field is stored unchecked.
    if (stock->isChecked()) {
        if (stockPath->text().isEmpty())
            return QStringLiteral("ストックフォルダを登録してください");
        const QString item = existingFolderItem(stockPath->text());
        if (item.isEmpty())
            return QStringLiteral("ストックフォルダが見つかりません");
        // The looked-up form replaces the typed text, and btnCommit_Action() reads the field
        // afterwards, so this form is what the job keeps.
        stockPath->setText(item);
    }
    if (watchPath->text().isEmpty())
        return QStringLiteral("監視フォルダを登録してください");
    const QString watchItem = existingFolderItem(watchPath->text());
    if (watchItem.isEmpty())
        return QStringLiteral("監視フォルダが見つかりません");
    watchPath->setText(watchItem);
    static const QString ruleTextMissing = QStringLiteral("ファイル名称規則の指定文字を入力してください");
    if (matchRadios[1]->isChecked() && matchSymbolText->text().isEmpty())
        return ruleTextMissing;
    if (matchRadios[2]->isChecked() && matchNumberPop2->currentIndex() < 0)
        return QStringLiteral("ファイル名称規則の指定桁数を選択してください");
    if (matchRadios[3]->isChecked()) {
        // Trimming comes before the empty test, so blanks alone count as missing and a space
        // cannot serve as the split text.
        matchSplitText1->setText(matchSplitText1->text().trimmed());
        matchSplitText2->setText(matchSplitText2->text().trimmed());
        if (matchSplitText1->text().isEmpty())
            return ruleTextMissing;
        if (matchSplitText2->text().isEmpty())
            return QStringLiteral("ファイル名称規則の指定位置を入力してください");
        matchSplitText2->setText(halfWidthList(matchSplitText2->text()));
        // An empty list from the parser is taken as bad input. The conversion to half-width
        // characters has to come before it.
        if (parseNumberList(matchSplitText2->text()).empty())
            return QStringLiteral("ファイル名称規則の指定位置の入力が正しくありません");
    }
    if (saveList->topLevelItemCount() == 0)
        return QStringLiteral("保存設定を登録してください");
    if (stockIndex->isChecked() && stockIndexPop->currentIndex() < 0)
        return QStringLiteral("インデックスフォルダの桁数を選択してください");
    return {};
}

void windowJob::texFolder_DropObject(TextFieldUnity *field, const QList<QUrl> &urls)
{
    // When the first dropped item is no local folder the field keeps its text.
    const QString folder = jobFolderField::droppedFolder(urls);
    if (!folder.isEmpty())
        field->setText(folder);
}

void windowJob::btnWatchPath_Action()
{
    const QString chosen = chooseFolder ? chooseFolder(this) : QString();
    // A cancelled dialog gives an empty string and must not wipe the path already entered.
    if (!chosen.isEmpty())
        watchPath->setText(QDir::toNativeSeparators(chosen));
}

void windowJob::btnStockPath_Action()
{
    const QString chosen = chooseFolder ? chooseFolder(this) : QString();
    if (!chosen.isEmpty())
        stockPath->setText(QDir::toNativeSeparators(chosen));
}

void windowJob::radioMatchType_Action(int index)
{
    for (TextFieldUnity *field : {matchSymbolText, matchSplitText1, matchSplitText2})
        field->setText(field->text());
    // Index 0, the full match, needs no further input and so disables all six controls; any other
    // index leaves its own pair enabled.
    matchSymbolPop->setEnabled(index == 1);
    matchSymbolText->setEnabled(index == 1);
    matchNumberPop1->setEnabled(index == 2);
    matchNumberPop2->setEnabled(index == 2);
    matchSplitText1->setEnabled(index == 3);
    matchSplitText2->setEnabled(index == 3);
}

// Disabling leaves the path, the index box and its row as they are, so switching stock use on
// again brings them back.
void windowJob::checkStock_Action()
{
    const bool on = stock->isChecked();
    stockPath->setEnabled(on);
    stockIndex->setEnabled(on);
    stockIndexPop->setEnabled(on);
    stockBrowse->setEnabled(on);
}

// The box just switched on wins over the other one. Switching updateBefore off runs
// checkUpdateBefore_Action() in turn, which finds it off and does nothing, so the two slots do not
// chase each other.
void windowJob::checkLeaveBefore_Action()
{
    if (leaveBefore->isChecked() && updateBefore->isChecked())
        updateBefore->setChecked(false);
}

void windowJob::checkUpdateBefore_Action()
{
    if (updateBefore->isChecked() && leaveBefore->isChecked())
        leaveBefore->setChecked(false);
}

void windowJob::texStockIndex_Click()
{
    // The caption stays enabled while its check box is disabled, so the click has to be refused
    // here.
    if (stockIndex->isEnabled())
        stockIndex->setChecked(!stockIndex->isChecked());
}
