#pragma once

#include "shared/jobObject.h"
#include "ui/jobs/jobMessages.h"
#include "shared/saveObject.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CheckBoxUnity;
class LabelUnity;
class ListUnity;
class PopupUnity;
class PushButtonUnity;
class QFrame;
class QPushButton;
class QTabWidget;
class RadioButtonUnity;
class TextFieldUnity;
class QWidget;
class presetContainer;

// Edits one save setting in the save-setting window over the opener: the
// window's edited copy after its OK, null otherwise. The setting handed in is
// never changed.
using saveSettingEditor = std::function<saveRef(QWidget *opener, const saveRef &save)>;

// The job editor "検版ジョブ設定": edits a clone of one job of a job list (or a
// new job made from the first built-in preset) on five tabs, validates it on
// OK and hands the clone back through result(). It never changes the list it
// is given and writes no file.
class windowJob : public QDialog {
    Q_OBJECT
public:
    explicit windowJob(QWidget *parent = nullptr, saveSettingEditor editSave = {});
    ~windowJob() override;

    // The list and the position of the job to edit, -1 for a new job.
    void constructor(const std::vector<jobRef> &jobs, int64_t index);
    // The edited job after a successful OK, else null; the same object each call.
    jobRef result() const;

    // Shows an editor over the opener and gives its result.
    static jobRef edit(QWidget *opener, const std::vector<jobRef> &jobs, int64_t index);

    // The save-setting window every new editor uses unless it is given its
    // own; the application sets it when it starts.
    static saveSettingEditor &defaultSaveEditor();

    // The message of the first failing check, or empty; rewrites the folder
    // and split-rule fields into their stored form on its way.
    QString inputCheck();
    void listSaveUpdate();
    void hintChange(const QString &title, const QString &text);

    // The menu commands the dialogs' menu bar would deliver.
    bool _menuItem_close_Action();
    bool _menuItem_info_Action();

    // Shows the messages; tests answer in place of the user.
    messagePresenter showMessage;
    // The folder-selection dialog: the chosen folder, or empty when cancelled.
    std::function<QString(QWidget *)> chooseFolder;
    // Opens the About window over the given window (set by the application):
    // the opener that every dialog of the shared dialog bar runs.
    static std::function<void(QWidget *)> &aboutOpener();

    // The controls, by their names.
    QTabWidget *panel() const { return tabs; }
    LabelUnity *texOther(int index) const { return others[static_cast<size_t>(index)]; }
    TextFieldUnity *texJobname() const { return jobName; }
    QPushButton *btnHint() const { return hint; }
    LabelUnity *texTitle() const { return hintTitle; }
    LabelUnity *texInfo() const { return hintInfo; }
    PushButtonUnity *btnCommit() const { return commitButton; }
    PushButtonUnity *btnClose() const { return closeButton; }
    TextFieldUnity *texWatchPath() const { return watchPath; }
    PushButtonUnity *btnWatchPath() const { return watchBrowse; }
    CheckBoxUnity *checkWatchChild() const { return watchChild; }
    LabelUnity *texWatchChild() const { return watchChildLabel; }
    RadioButtonUnity *radioMatchType(int index) const { return matchRadios[static_cast<size_t>(index)]; }
    LabelUnity *texMatchType(int index) const { return matchLabels[static_cast<size_t>(index)]; }
    PopupUnity *popMatchSymbol() const { return matchSymbolPop; }
    TextFieldUnity *texMatchSymbol() const { return matchSymbolText; }
    PopupUnity *popMatchNumber1() const { return matchNumberPop1; }
    PopupUnity *popMatchNumber2() const { return matchNumberPop2; }
    TextFieldUnity *texMatchNumber() const { return matchNumberText; }
    TextFieldUnity *texMatchSplit1() const { return matchSplitText1; }
    TextFieldUnity *texMatchSplit2() const { return matchSplitText2; }
    QFrame *Rectangle(int index) const { return rules[static_cast<size_t>(index - 1)]; }
    CheckBoxUnity *checkStock() const { return stock; }
    LabelUnity *texStock() const { return stockLabel; }
    TextFieldUnity *texStockPath() const { return stockPath; }
    PushButtonUnity *btnStockPath() const { return stockBrowse; }
    CheckBoxUnity *checkStockIndex() const { return stockIndex; }
    LabelUnity *texStockIndex() const { return stockIndexLabel; }
    LabelUnity *texStockRange() const { return stockRange; }
    PopupUnity *popStockIndex() const { return stockIndexPop; }
    CheckBoxUnity *checkSave() const { return differenceSave; }
    LabelUnity *texSave() const { return differenceSaveLabel; }
    PopupUnity *popSaveSize() const { return saveSizePop; }
    PushButtonUnity *btnSaveAppend() const { return saveAppend; }
    PushButtonUnity *btnSaveRemove() const { return saveRemove; }
    ListUnity *listSave() const { return saveList; }
    PopupUnity *popPreset() const { return presetPop; }
    presetContainer *preset() const { return parameters; }
    CheckBoxUnity *checkMoveBefore() const { return moveBefore; }
    LabelUnity *texMoveBefore() const { return moveBeforeLabel; }
    CheckBoxUnity *checkLeaveBefore() const { return leaveBefore; }
    LabelUnity *texLeaveBefore() const { return leaveBeforeLabel; }
    CheckBoxUnity *checkUpdateBefore() const { return updateBefore; }
    LabelUnity *texUpdateBefore() const { return updateBeforeLabel; }
    QWidget *Canvas1() const { return sortCanvas; }
    RadioButtonUnity *radioSortRule(int index) const { return sortRadios[static_cast<size_t>(index)]; }
    LabelUnity *texSortRule(int index) const { return sortLabels[static_cast<size_t>(index)]; }

    // Messages of the checks and of the save-settings tab.
    static inline const QString saveSizeMissingMessage = QStringLiteral("保存設定をおこなう対象サイズを選択してください");
    static inline const QString removeSizeMissingMessage = QStringLiteral("削除対象とするサイズを選択してください");

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void createWatchPage(QWidget *page);
    void createStockPage(QWidget *page);
    void createSavePage(QWidget *page);
    void createPresetPage(QWidget *page);
    void createOtherPage(QWidget *page);
    void AddMenuHandlers();
    void Event_Open();
    void placePageControls();

    void controllsUpdate();
    void controlsEnabled(bool enabled);
    void btnCommit_Action();
    void btnClose_Action();

    void texFolder_DropObject(TextFieldUnity *field, const QList<QUrl> &urls);
    void btnWatchPath_Action();
    void btnStockPath_Action();

    void radioMatchType_Action(int index);
    void checkStock_Action();
    void checkLeaveBefore_Action();
    void checkUpdateBefore_Action();
    void texStockIndex_Click();

    void popSaveSize_Change();
    void listSave_Change();
    void listSave_DoubleClick();
    void btnSaveAppend_Action();
    void btnSaveRemove_Action();
    int listSaveSelectedRow() const;
    void selectListSaveRow(int row);

    void popPreset_Change();
    void preset_Changed();

    void hintEnter(QObject *control);

    jobRef pjob;
    std::vector<jobRef> pjobs;
    int64_t pindex = 0;
    bool selectflag = false;
    bool commitflag = false;

    saveSettingEditor editSave;

    QTabWidget *tabs = nullptr;
    std::array<LabelUnity *, 16> others{};
    TextFieldUnity *jobName = nullptr;
    QPushButton *hint = nullptr;
    LabelUnity *hintTitle = nullptr;
    LabelUnity *hintInfo = nullptr;
    PushButtonUnity *commitButton = nullptr;
    PushButtonUnity *closeButton = nullptr;
    TextFieldUnity *watchPath = nullptr;
    PushButtonUnity *watchBrowse = nullptr;
    CheckBoxUnity *watchChild = nullptr;
    LabelUnity *watchChildLabel = nullptr;
    std::array<RadioButtonUnity *, 4> matchRadios{};
    std::array<LabelUnity *, 4> matchLabels{};
    PopupUnity *matchSymbolPop = nullptr;
    TextFieldUnity *matchSymbolText = nullptr;
    PopupUnity *matchNumberPop1 = nullptr;
    PopupUnity *matchNumberPop2 = nullptr;
    TextFieldUnity *matchNumberText = nullptr;
    TextFieldUnity *matchSplitText1 = nullptr;
    TextFieldUnity *matchSplitText2 = nullptr;
    std::array<QFrame *, 4> rules{};
    CheckBoxUnity *stock = nullptr;
    LabelUnity *stockLabel = nullptr;
    TextFieldUnity *stockPath = nullptr;
    PushButtonUnity *stockBrowse = nullptr;
    CheckBoxUnity *stockIndex = nullptr;
    LabelUnity *stockIndexLabel = nullptr;
    LabelUnity *stockRange = nullptr;
    PopupUnity *stockIndexPop = nullptr;
    CheckBoxUnity *differenceSave = nullptr;
    LabelUnity *differenceSaveLabel = nullptr;
    PopupUnity *saveSizePop = nullptr;
    PushButtonUnity *saveAppend = nullptr;
    PushButtonUnity *saveRemove = nullptr;
    ListUnity *saveList = nullptr;
    PopupUnity *presetPop = nullptr;
    presetContainer *parameters = nullptr;
    CheckBoxUnity *moveBefore = nullptr;
    LabelUnity *moveBeforeLabel = nullptr;
    CheckBoxUnity *leaveBefore = nullptr;
    LabelUnity *leaveBeforeLabel = nullptr;
    CheckBoxUnity *updateBefore = nullptr;
    LabelUnity *updateBeforeLabel = nullptr;
    QWidget *sortCanvas = nullptr;
    std::array<RadioButtonUnity *, 2> sortRadios{};
    std::array<LabelUnity *, 2> sortLabels{};
};
