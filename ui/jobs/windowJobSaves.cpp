// The save-settings tab, the parameters tab and the hint column of the job editor.
#include "ui/jobs/windowJob.h"

#include "shared/coreObject.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/preset/presetContainer.h"

#include <QEvent>
#include <QPushButton>

namespace {

const QString appendCaption = QStringLiteral("保存設定を追加する");
const QString editCaption = QStringLiteral("保存設定を編集する");

// Popup rows and the core's size table must share one order, since the row is used directly as an
// index. No core, row -1 (nothing chosen) or a row past the end gives null, which the button
// handlers treat as no size chosen.
sizeRef tableSize(int row)
{
    const coreRef &state = core();
    if (!state || row < 0 || row >= static_cast<int>(state->sizes.size()))
        return nullptr;
    return state->sizes[static_cast<size_t>(row)];
}

} // namespace

// Gives -1 without a selection. listSave_Change uses the result as an index into pjob->saves, so
// the list rows must follow the order of that vector.
int windowJob::listSaveSelectedRow() const
{
    const QList<QTreeWidgetItem *> chosen = saveList->selectedItems();
    return chosen.isEmpty() ? -1 : saveList->indexOfTopLevelItem(chosen.front());
}

void windowJob::selectListSaveRow(int row)
{
    if (row < 0) {
        saveList->clearSelection();
        // clearSelection leaves the current item in place, so that is dropped as well.
        saveList->setCurrentItem(nullptr, 0, QItemSelectionModel::Clear);
        return;
    }
    saveList->setCurrentItem(saveList->topLevelItem(row), 0,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void windowJob::popSaveSize_Change()
{
    // Selecting or clearing a list row below can lead back into listSave_Change, which returns at
    // once while this flag is up. Otherwise picking a size that has no save would clear the list,
    // and listSave_Change would answer by setting the popup to -1, losing the choice just made.
    selectflag = true;
    const int row = saveSizePop->currentIndex();
    if (row < 0) {
        saveAppend->setEnabled(false);
        saveRemove->setEnabled(false);
        saveAppend->setText(appendCaption);
        selectListSaveRow(-1);
    } else {
        saveAppend->setEnabled(true);
        const QString longName = saveSizePop->itemText(row);
        // The popup shows long names and the list's first column short names, so the match takes
        // two steps: popup text to save by long name, then that save's short name to a list row.
        saveRef found;
        for (const saveRef &save : pjob->saves) {
            if (save && save->size && save->size->getLongName() == longName) {
                found = save;
                break;
            }
        }
        int listRow = -1;
        if (found) {
            const QString shortName = found->size->getShortName();
            for (int r = 0; r < saveList->topLevelItemCount(); ++r) {
                if (saveList->topLevelItem(r)->text(0) == shortName) {
                    listRow = r;
                    break;
                }
            }
        }
        if (listRow >= 0) {
            saveAppend->setText(editCaption);
            saveRemove->setEnabled(true);
            selectListSaveRow(listRow);
        } else {
            saveAppend->setText(appendCaption);
            saveRemove->setEnabled(false);
            selectListSaveRow(-1);
        }
    }
    selectflag = false;
}

// The reverse direction: a row chosen in the list moves the popup, and the popup's handler then
// sets the buttons. Losing the selection sets the popup to -1; a row without a usable save leaves
// it as it is.
void windowJob::listSave_Change()
{
    if (selectflag)
        return;
    const int row = listSaveSelectedRow();
    if (row < 0) {
        saveSizePop->setCurrentIndex(-1);
    } else if (row < static_cast<int>(pjob->saves.size()) && pjob->saves[static_cast<size_t>(row)]
               && pjob->saves[static_cast<size_t>(row)]->size) {
        const QString sizeName = pjob->saves[static_cast<size_t>(row)]->size->name;
        const coreRef &state = core();
        const int count = state ? static_cast<int>(state->sizes.size()) : 0;
        for (int i = 0; i < count; ++i) {
            if (state->sizes[static_cast<size_t>(i)]->name == sizeName) {
                saveSizePop->setCurrentIndex(i);
                break;
            }
        }
    }
    selectflag = false;
}

// Going through the button keeps one editing path, and a disabled button ignores the click.
void windowJob::listSave_DoubleClick()
{
    if (listSaveSelectedRow() >= 0)
        saveAppend->click();
}

// The job is kept to one save per size name: an existing match is handed to the editor and its
// slot replaced, otherwise a new enabled save is prepared. A null result, or no editSave set,
// counts as cancelled and leaves the vector unchanged.
void windowJob::btnSaveAppend_Action()
{
    const int row = saveSizePop->currentIndex();
    const sizeRef size = tableSize(row);
    if (!size) {
        showMessage(this, saveSizeMissingMessage, MessageDialogUnity::GraphicsNote, false);
        return;
    }
    int position = -1;
    for (size_t i = 0; i < pjob->saves.size(); ++i) {
        if (pjob->saves[i] && pjob->saves[i]->size && pjob->saves[i]->size->name == size->name) {
            position = static_cast<int>(i);
            break;
        }
    }
    saveRef handed;
    if (position >= 0) {
        handed = pjob->saves[static_cast<size_t>(position)];
    } else {
        handed = std::make_shared<saveObject>();
        handed->size = size;
        handed->saveEnabled = true;
    }
    controlsEnabled(false);
    const saveRef edited = editSave ? editSave(this, handed) : nullptr;
    if (!edited) {
        controlsEnabled(true);
        return;
    }
    if (position < 0) {
        auto at = pjob->saves.begin();
        // Keeps the saves ordered by size index by stopping at the first larger one. With indexes
        // 0, 2 and 5, a new 3 goes in before the 5 and a new 7 reaches the end. Entries without a
        // size are stepped over.
        while (at != pjob->saves.end() && !(*at && (*at)->size && edited->size && (*at)->size->index > edited->size->index))
            ++at;
        pjob->saves.insert(at, edited);
    } else {
        pjob->saves[static_cast<size_t>(position)] = edited;
    }
    listSaveUpdate();
    // The same row again: Qt reports no change for it, so the handler runs here.
    saveSizePop->setCurrentIndex(row);
    popSaveSize_Change();
    controlsEnabled(true);
}

void windowJob::btnSaveRemove_Action()
{
    const sizeRef size = tableSize(saveSizePop->currentIndex());
    if (!size) {
        showMessage(this, removeSizeMissingMessage, MessageDialogUnity::GraphicsNote, false);
        return;
    }
    for (auto at = pjob->saves.begin(); at != pjob->saves.end(); ++at) {
        if (*at && (*at)->size && (*at)->size->name == size->name) {
            // Erasing invalidates the iterator, so the loop has to end right here.
            pjob->saves.erase(at);
            break;
        }
    }
    listSaveUpdate();
    // Both branches finish in popSaveSize_Change with no size chosen. If the popup already stands
    // at -1, setting it again would signal nothing, hence the direct call.
    if (saveSizePop->currentIndex() == -1)
        popSaveSize_Change();
    else
        saveSizePop->setCurrentIndex(-1);
}

// Returning on row -1 matters because preset_Changed sets that row: clearing the popup must not
// overwrite the parameters just altered.
void windowJob::popPreset_Change()
{
    const int row = presetPop->currentIndex();
    const coreRef &state = core();
    if (row < 0 || !state || row >= static_cast<int>(state->samplePresets.size()))
        return;
    parameters->setTemplate(state->samplePresets[static_cast<size_t>(row)]);
}

// The preset stays selected only while the six fields below equal the sample's. If the sample has
// stepDepth 2 and the parameters now give 3, the popup goes to -1 and the edited values stay.
void windowJob::preset_Changed()
{
    const int row = presetPop->currentIndex();
    const coreRef &state = core();
    if (row < 0 || !state || row >= static_cast<int>(state->samplePresets.size()))
        return;
    const jobRef &sample = state->samplePresets[static_cast<size_t>(row)];
    // Pointers to members let one loop compare the fields. A field missing from this list can
    // differ without deselecting the preset.
    const int64_t jobObject::*fields[] = {&jobObject::responseDepth, &jobObject::responseSize, &jobObject::stepDepth,
                                          &jobObject::borderSize, &jobObject::borderWeight, &jobObject::pdfResolution};
    for (const auto field : fields) {
        const jobRef current = parameters->job();
        if (!current || (*current).*field != (*sample).*field) {
            presetPop->setCurrentIndex(-1);
            return;
        }
    }
}

// ---- Hints ------------------------------------------------------------------

namespace {

struct hintText {
    const char *title;
    const char *text;
};

// The order must follow the first three entries of matchRadios, because hintEnter uses one index
// for both.
const hintText matchHints[3] = {
    {"ファイル名の完全一致", "旧版ファイルと新版ファイルのファイル名が全く同じであればペアとします。"},
    {"ファイル名の指定文字までが同じ名称",
     "旧版と新版のファイル名が、指定する文字まで全く同じであればペアとします。指定文字まで検索する方向をファイル名の先頭もしくは末尾から選択出来ます。指定する文字が新版のファイル名にない場合は、ファイル名の完全一致によりペアを探します。"},
    {"ファイル名の指定桁数までが同じ名称",
     "旧版と新版のファイル名が、指定する文字数まで全く同じであればペアとします。指定する文字数までを調べる方向をファイル名の先頭もしくは末尾から選択出来ます。ファイル名の長さが指定する文字数まで足りていない場合は、ファイル名の完全一致によりペアを探します。"},
};

const hintText watchChildHint = {
    "監視フォルダ内のサブフォルダを監視先とする",
    "登録した監視フォルダ内にある子フォルダを全て監視フォルダとします。検版ジョブの設定は変更せずに監視フォルダを仕事単位に区分けたい場合など便利です。監視処理を実行した段階で監視フォルダ内にある全ての子フォルダの中に「旧版」と「新版」のフォルダが作成されますのでご注意ください。"};
const hintText watchPathHint = {
    "監視フォルダ",
    "監視フォルダを登録します。参照ボタンを押して監視対象とするフォルダを指定してください。フォルダをドロップして登録することも出来ます。"};
const hintText stockHint = {
    "ストックフォルダを使用する",
    "監視検版の対象となる旧版ファイルと新版ファイルを指定するストックフォルダへ監視検版を行うたびに保存します。"};
const hintText stockIndexHint = {
    "ファイル名の先頭文字でフォルダ区分けする",
    "ストックフォルダへ検版対象のファイルを保存する際に、ファイル名の先頭文字で区分けフォルダを用意します。"};
const hintText stockRangeHint = {
    "先頭文字の桁数",
    "「ファイル名の先頭文字でフォルダ区分けする」にチェックが入っている場合に選択します。ファイル名の先頭からの桁数で文字を取り、区分けするインデックス名称とします。"};
const hintText listSaveHint = {
    "登録済み保存フォルダ一覧",
    "登録済みである保存フォルダの設定を一覧で表示します。１つの検版結果に対して保存は１箇所（１フォルダ）のみ行われます。"};
const hintText saveSizeHint = {
    "対象サイズ選択",
    "検版対象のデータの画像が指定したサイズ以内であれば保存フォルダとして機能します。保存フォルダを登録する際には、まず対象となるサイズをここから選択してください。サイズごとに設定を分ける必要がない場合は「指定なし、全てのサイズ」を選択してください"};
const hintText saveAppendHint = {
    "保存フォルダを追加（編集）",
    "検版結果データを保存する設定を行います。1つの対象サイズに対して複数の保存フォルダ設定を作ることはできません。既に保存フォルダ設定を登録済みである対象サイズを選択している場合は、保存フォルダ設定を編集することができます。"};
const hintText saveRemoveHint = {"保存フォルダを削除", "選択中の対象サイズに登録されている保存フォルダ設定を削除します。"};
const hintText jobNameHint = {
    "検版ジョブ名称",
    "検版ジョブの名称を登録します。同じ検版ジョブ名が既に存在する場合は登録出来ません。検版ジョブ名は30文字以内の範囲で設定してください。"};

} // namespace

// While the hint box is unchecked the column is left untouched, even by the empty pair sent on
// Leave. repaint draws at once instead of waiting for the event loop.
void windowJob::hintChange(const QString &title, const QString &text)
{
    if (!hint->isChecked())
        return;
    hintTitle->setText(title);
    hintTitle->repaint();
    hintInfo->setText(text);
    hintInfo->repaint();
}

// Finds the hint by comparing object addresses; a label can share the hint of its control. With no
// match, shown stays null and the column is not rewritten.
void windowJob::hintEnter(QObject *control)
{
    const hintText *shown = nullptr;
    // There are four radio buttons but three hints, so index 3 must not reach matchHints.
    for (int i = 0; i < 4; ++i)
        if (control == matchRadios[static_cast<size_t>(i)])
            shown = i < 3 ? &matchHints[i] : nullptr;
    if (control == watchChild || control == watchChildLabel)
        shown = &watchChildHint;
    else if (control == watchPath)
        shown = &watchPathHint;
    else if (control == stock || control == stockLabel)
        shown = &stockHint;
    else if (control == stockIndex || control == stockIndexLabel)
        shown = &stockIndexHint;
    else if (control == stockRange || control == stockIndexPop)
        shown = &stockRangeHint;
    else if (control == saveList)
        shown = &listSaveHint;
    else if (control == saveSizePop)
        shown = &saveSizeHint;
    else if (control == saveAppend)
        shown = &saveAppendHint;
    else if (control == saveRemove)
        shown = &saveRemoveHint;
    else if (control == jobName)
        shown = &jobNameHint;
    if (shown)
        hintChange(QString::fromUtf8(shown->title), QString::fromUtf8(shown->text));
}

// Called for objects that have this dialog installed as their event filter. Enter and Leave are
// only observed here; the base class's answer decides whether the control still receives the
// event.
bool windowJob::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter)
        hintEnter(watched);
    else if (event->type() == QEvent::Leave)
        hintChange(QString(), QString());
    return QDialog::eventFilter(watched, event);
}
