/*
 * Shows jobs in a three-column list and lets the user change a private copy of them until it is
 * saved or dropped. constructor() clones the given jobs into pjobs, listJobsUpdate() builds the
 * rows from it, and the editing commands change pjobs and then rebuild the rows. Ticks are the
 * exception: a tick lives in its row until jobEnabledUpdate() copies it to the job, so that call
 * has to come before a rebuild that should keep it. Rows find their jobs by name, not by position.
 * edit() runs the window modally and returns pjobs, which Close resets to null.
 */
#include "ui/jobs/windowJoblist.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/fileDialogs.h"
#include "ui/controls/houseControl.h"
#include "ui/jobs/jobNames.h"
#include "ui/jobs/windowJob.h"
#include "ui/jobs/windowJobcopy.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

const QString saveFailed = QStringLiteral("設定ファイルの保存に失敗しました");
const QString readFailed = QStringLiteral("設定ファイルの読み込みに失敗しました");
const QString jobFileFilter = QStringLiteral("検版ジョブ設定 (*.plist);;すべてのファイル (*)");

// Names that differ only in case count as equal, so "Test" and "TEST" are one job here.
// jobEnabledUpdate() and selectedJob() both take the first match, so pjobs must not hold two such
// names.
bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

windowJoblist::windowJoblist(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    showMessage = showHouseMessage;
    makeStore = [] { return std::make_unique<settingsIO>(); };
    chooseExportFile = [](QWidget *owner) {
        return chooseSaveFileName(owner, QStringLiteral("検版ジョブ設定.plist"), jobFileFilter);
    };
    chooseImportFile = [](QWidget *owner) { return chooseOpenFileName(owner, jobFileFilter); };
    editJob = windowJob::edit;
    nameCopy = windowJobcopy::nameCopy;

    houseMenuBar::install(this, getMenuDefault_macintosh());
    setWindowTitle(QStringLiteral("検版ジョブ一覧"));
    setModal(true);
    setMinimumSize(800, 420);
    setMaximumSize(32000, 32000);
    // The size is set before the buttons and the list exist. Qt holds back the resize event of a
    // hidden widget until it is shown, so resizeEvent() does not reach placeControls() while those
    // pointers are still null.
    resize(800, 420);

    const char *names[8] = {"btnInsert", "btnUpdate", "btnCopy", "btnRemove", "btnExport", "btnImport", "btnSave", "btnClose"};
    const QString captions[8] = {QStringLiteral("新規"), QStringLiteral("編集"), QStringLiteral("複製"),
                                 QStringLiteral("削除"), QStringLiteral("エクスポート"), QStringLiteral("インポート"),
                                 QStringLiteral("保存"), QStringLiteral("閉じる")};
    // The three arrays run in parallel, and their index is also the position in buttons[] that
    // btnInsert() to btnClose() read. placeControls() places the buttons by the same index, so a
    // change of order has to be made in all of these places.
    void (windowJoblist::*handlers[8])() = {
        &windowJoblist::btnInsert_Action, &windowJoblist::btnUpdate_Action, &windowJoblist::btnCopy_Action,
        &windowJoblist::btnRemove_Action, &windowJoblist::btnExport_Action, &windowJoblist::btnImport_Action,
        &windowJoblist::btnSave_Action, &windowJoblist::btnClose_Action};
    for (int i = 0; i < 8; ++i) {
        // The list is created just before the last button, which puts it ahead of btnClose in the
        // window's child order.
        if (i == 7) {
            list = new ListUnity(this);
            list->setObjectName(QStringLiteral("listJobs"));
        }
        buttons[i] = new PushButtonUnity(this);
        buttons[i]->setObjectName(QLatin1String(names[i]));
        buttons[i]->setText(captions[i]);
        buttons[i]->setFocusPolicy(Qt::NoFocus);
        connect(buttons[i], &QPushButton::clicked, this, handlers[i]);
    }
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No trigger opens an editor on a cell. The boxes in column 0 can still be ticked, because Qt
    // toggles a user-checkable item without an editor.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setUniformRowHeights(true);
    list->setFocusPolicy(Qt::ClickFocus);
    list->header()->setSectionsClickable(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    list->header()->setStretchLastSection(false);
    // The viewport also gets narrower when the vertical scroll bar appears, with no resize of the
    // window itself. Only a filter on the viewport sees that change.
    list->viewport()->installEventFilter(this);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &windowJoblist::listJobs_DoubleClick);
    openHouseControls(this);
    placeControls();

    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
    houseMenuBar::install(this, nullptr);
}

void windowJoblist::constructor(const std::vector<jobRef> &jobs)
{
    // The clones keep the caller's jobs untouched if the edits are dropped. Null entries are left
    // out here, which lets the other methods dereference the jobs of pjobs without a check.
    pjobs = std::make_shared<std::vector<jobRef>>();
    for (const jobRef &job : jobs)
        if (job)
            pjobs->push_back(job->clone());
    listJobsUpdate();
    // Toggling a box does not set changed. The ticks as first shown are kept here instead, one per
    // row, for btnClose_Action() to compare with.
    beforeBoxs.clear();
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        beforeBoxs.push_back(list->topLevelItem(r)->checkState(0) == Qt::Checked);
}

jobListRef windowJoblist::edit(QWidget *opener, const std::vector<jobRef> &jobs)
{
    auto *window = new windowJoblist(opener);
    window->constructor(jobs);
    if (opener)
        window->move(opener->geometry().center() - window->rect().center());
    window->exec();
    // The shared pointer is copied before the window goes, so the list outlives it. After Close it
    // is null, which tells the caller to keep its own jobs.
    const jobListRef saved = window->result();
    window->deleteLater();
    return saved;
}

void windowJoblist::placeControls()
{
    // The buttons keep to the right edge and the last two to the bottom as well. At 800 x 420 the
    // buttons start at x = 645, Save is at y = 327 and Close at y = 365, while the list is 605
    // wide and ends at 625, 20 short of the buttons.
    const int w = width(), h = height();
    const int tops[6] = {20, 59, 98, 137, 217, 256};
    for (int i = 0; i < 6; ++i)
        buttons[i]->setGeometry(w - 155, tops[i], 135, 34);
    buttons[6]->setGeometry(w - 155, h - 93, 135, 34);
    buttons[7]->setGeometry(w - 155, h - 55, 135, 34);
    list->setGeometry(20, 20, w - 195, h - 45);
    applyColumnWidths();
}

void windowJoblist::applyColumnWidths()
{
    const int viewport = list->viewport()->width();
    // Percentages that add up to 100. The division rounds down, so the columns together never
    // exceed the viewport, which matters because the horizontal scroll bar is switched off: a
    // viewport of 605 gives 48, 217 and 338, 603 in all.
    const int shares[3] = {8, 36, 56};
    for (int c = 0; c < 3 && c < list->columnCount(); ++c)
        list->setColumnWidth(c, viewport * shares[c] / 100);
}

bool windowJoblist::eventFilter(QObject *watched, QEvent *event)
{
    // The shares are of the list's inner width, which follows the window.
    if (watched == list->viewport() && event->type() == QEvent::Resize)
        applyColumnWidths();
    return QDialog::eventFilter(watched, event);
}

void windowJoblist::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

// Throws away the rows and builds one for each job, in the order of pjobs. Ticks not yet copied by
// jobEnabledUpdate() are lost, and so is the selection: selectedRow() gives -1 afterwards until
// selectRow() or a click sets a new one.
void windowJoblist::listJobsUpdate()
{
    list->clear();
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("監視"), QStringLiteral("ジョブ名称"), QStringLiteral("監視フォルダ")});
    for (const jobRef &job : *pjobs) {
        auto *row = new QTreeWidgetItem(list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, job->enabled ? Qt::Checked : Qt::Unchecked);
        row->setText(1, job->name);
        row->setText(2, job->watchPath);
        row->setSizeHint(0, QSize(0, 30));
    }
    list->clearSelection();
    list->setCurrentItem(nullptr, 0, QItemSelectionModel::Clear);
    applyColumnWidths();
}

void windowJoblist::jobEnabledUpdate()
{
    // btnClose_Action() resets pjobs, so it can be null once the window has been closed.
    if (!pjobs)
        return;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *row = list->topLevelItem(r);
        for (const jobRef &job : *pjobs) {
            if (sameName(job->name, row->text(1))) {
                job->enabled = row->checkState(0) == Qt::Checked;
                break;
            }
        }
    }
}

int windowJoblist::selectedRow() const
{
    const QList<QTreeWidgetItem *> chosen = list->selectedItems();
    return chosen.isEmpty() ? -1 : list->indexOfTopLevelItem(chosen.front());
}

void windowJoblist::selectRow(int row)
{
    // topLevelItem() gives null for a row out of range, -1 included, and the selection then stays
    // as it is.
    QTreeWidgetItem *item = list->topLevelItem(row);
    if (!item)
        return;
    // The whole row, as a click selects it, not its first cell only.
    list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void windowJoblist::stop(const QString &message)
{
    showMessage(this, message, MessageDialogUnity::GraphicsStop, false);
}

// Goes from the selected row to its name and from there to the job, instead of using the row
// number as a position. The message appears only when nothing is selected; a name without a match
// gives -1 silently. The position holds until pjobs is reordered or replaced.
int64_t windowJoblist::selectedJob(const QString &noSelectionMessage)
{
    const int row = selectedRow();
    if (row < 0) {
        stop(noSelectionMessage);
        return -1;
    }
    // A row whose name no job bears ends the command: it never stands for another job.
    const QString name = list->topLevelItem(row)->text(1);
    for (size_t i = 0; i < pjobs->size(); ++i)
        if (sameName((*pjobs)[i]->name, name))
            return static_cast<int64_t>(i);
    return -1;
}

void windowJoblist::btnInsert_Action()
{
    const jobRef made = editJob(this, *pjobs, -1);
    if (!made)
        return;
    pjobs->push_back(made);
    // The rows still show the list as it was before the new job. Their ticks are saved now,
    // because the rebuild on the next line reads them back from the jobs.
    jobEnabledUpdate();
    listJobsUpdate();
    selectRow(list->topLevelItemCount() - 1);
    changed = true;
}

void windowJoblist::btnUpdate_Action()
{
    const int64_t index = selectedJob(QStringLiteral("編集対象を検版ジョブ一覧から選択してください"));
    if (index < 0)
        return;
    const int row = selectedRow();
    const jobRef edited = editJob(this, *pjobs, index);
    if (!edited)
        return;
    (*pjobs)[static_cast<size_t>(index)] = edited;
    jobEnabledUpdate();
    listJobsUpdate();
    selectRow(row);
    changed = true;
}

void windowJoblist::btnCopy_Action()
{
    const int64_t index = selectedJob(QStringLiteral("複製対象を検版ジョブ一覧から選択してください"));
    if (index < 0)
        return;
    const jobRef source = (*pjobs)[static_cast<size_t>(index)];
    // The ticks are copied before the clone is made, so the copy starts with the box state the
    // user sees on the source row.
    jobEnabledUpdate();
    const QString name = nameCopy(this, *pjobs, source->name);
    if (name.isEmpty())
        return;
    jobRef copy = source->clone();
    copy->name = name;
    pjobs->push_back(copy);
    // Read before the rebuild clears the selection. The source row is selected again, not the
    // copy, which goes to the end of the list.
    const int row = selectedRow();
    listJobsUpdate();
    selectRow(row);
    changed = true;
}

void windowJoblist::btnRemove_Action()
{
    const int64_t index = selectedJob(QStringLiteral("削除対象を検版ジョブ一覧から選択してください"));
    if (index < 0)
        return;
    const QString question = QStringLiteral("本当に検版ジョブ「") + (*pjobs)[static_cast<size_t>(index)]->name
                             + QStringLiteral("」を削除してもよろしいですか？");
    if (!showMessage(this, question, MessageDialogUnity::GraphicsCaution, true))
        return;
    // This changes only the enabled flags, not the order, so index still points at the job the
    // user agreed to delete.
    jobEnabledUpdate();
    pjobs->erase(pjobs->begin() + index);
    listJobsUpdate();
    changed = true;
}

void windowJoblist::btnExport_Action()
{
    if (pjobs->empty()) {
        stop(QStringLiteral("書き出す検版ジョブ設定がありません"));
        return;
    }
    const QString file = chooseExportFile(this);
    if (file.isEmpty())
        return;
    // Exporting writes the ticks as shown. It leaves changed alone, so unsaved edits still bring
    // up the question on Close.
    jobEnabledUpdate();
    const std::unique_ptr<settingsIO> store = makeStore();
    if (!store || !store->JobsOutput(*pjobs, QDir::toNativeSeparators(file)))
        stop(saveFailed);
}

void windowJoblist::btnImport_Action()
{
    if (!showMessage(this, QStringLiteral("設定をインポートすると現在の検版ジョブ内容が全て上書きされますがよろしいですか？"),
                     MessageDialogUnity::GraphicsCaution, true))
        return;
    const QString file = chooseImportFile(this);
    if (file.isEmpty())
        return;
    jobEnabledUpdate();
    // An empty file holds no job list at all: taking it as one would wipe
    // the jobs the user only agreed to replace.
    const QFileInfo item(file);
    if (item.isFile() && item.size() == 0) {
        stop(readFailed);
        return;
    }
    // The file is read into a list of its own, and pjobs is replaced only after the read and the
    // name check have both passed. A failure at any step leaves the current jobs and rows in
    // place.
    auto read = std::make_shared<std::vector<jobRef>>();
    const std::unique_ptr<settingsIO> store = makeStore();
    if (!store || !store->jobsInput(*read, core() ? core()->jobsVersion : 0, QDir::toNativeSeparators(file), false)) {
        stop(store && store->error == settingsIO::errorOtherSystem
                 ? QStringLiteral("対象の設定ファイルは異なるOSで作成しており、本環境では読み込みできません")
                 : readFailed);
        return;
    }
    // Jobs are found by name everywhere; a list whose names break the rules
    // would edit, copy or delete the wrong job and lose log lines.
    const jobNames::listFault fault = jobNames::firstFault(*read);
    if (fault.found) {
        stop(fault.duplicate
                 ? QStringLiteral("設定ファイルに同じ検版ジョブ名称「") + fault.name
                       + QStringLiteral("」が複数あるため読み込みできません")
                 : QStringLiteral("設定ファイルの検版ジョブ名称「") + fault.name
                       + QStringLiteral("」は使用できないため読み込みできません"));
        return;
    }
    pjobs = read;
    listJobsUpdate();
    changed = true;
}

void windowJoblist::btnSave_Action()
{
    jobEnabledUpdate();
    const std::unique_ptr<settingsIO> store = makeStore();
    // The window closes only when the write succeeds. After a failure it stays open with the edits
    // intact, so the user can try again.
    if (store && store->JobsOutput(*pjobs, QString())) {
        done(QDialog::Accepted);
        return;
    }
    stop(saveFailed);
}

void windowJoblist::btnClose_Action()
{
    // The counts are compared first, so the loop below never reads past beforeBoxs. Opening with 3
    // rows and adding one gives 4 against 3. Removing one and adding another gives 3 again, but
    // those commands have set changed themselves.
    if (static_cast<size_t>(list->topLevelItemCount()) != beforeBoxs.size()) {
        changed = true;
    } else {
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            if ((list->topLevelItem(r)->checkState(0) == Qt::Checked) != beforeBoxs[static_cast<size_t>(r)]) {
                changed = true;
                break;
            }
        }
    }
    if (changed
        && !showMessage(this,
                        QStringLiteral("検版ジョブが編集されています。") + QChar(13)
                            + QStringLiteral("保存せずに内容を破棄してもよろしいですか？"),
                        MessageDialogUnity::GraphicsCaution, true))
        return;
    pjobs.reset();
    // done() is called directly because reject() is empty in this class and would leave the window
    // open.
    done(QDialog::Rejected);
}

void windowJoblist::listJobs_DoubleClick()
{
    // Without a selected row the edit command would only show its "select a job" message, so the
    // double click is dropped.
    if (selectedRow() >= 0)
        btnUpdate()->click();
}

bool windowJoblist::_menuItem_close_Action()
{
    btnClose()->click();
    return true;
}

bool windowJoblist::_menuItem_info_Action()
{
    if (windowJob::aboutOpener())
        windowJob::aboutOpener()(this);
    return true;
}

void windowJoblist::reject() {}

void windowJoblist::keyPressEvent(QKeyEvent *event)
{
    // Control counts if either the event or the current keyboard state reports it. The key goes
    // through the button, so the question about unsaved edits is asked here too.
    const bool control = (event->modifiers() | QGuiApplication::queryKeyboardModifiers()) & Qt::ControlModifier;
    if (control && event->key() == Qt::Key_W) {
        btnClose()->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void windowJoblist::closeEvent(QCloseEvent *event)
{
    // A close from the window manager or Alt+F4 is the close button: unsaved
    // edits are discarded only after the question, never handed back.
    event->ignore();
    if (isVisible())
        btnClose()->click();
}
