// The controls of the job editor and where they sit.
#include "ui/jobs/windowJob.h"

#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/houseControl.h"
#include "ui/jobs/jobFolderField.h"
#include "ui/preset/presetContainer.h"
#include "platform/font/houseFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Controls on a tab page are designed in window coordinates; the page's own
// place in the window depends on the style, so each keeps its design place
// and is moved onto the page once the tab panel is laid out.
const char designPlace[] = "designRect";

// Stores the rectangle as a property besides setting it, because placePageControls() moves the
// control later and needs the untouched design place; working from the current geometry would
// shift it again on each run. T must be constructible from a parent alone. Controls placed on the
// window itself keep this geometry, since just the children of the pages are moved.
template <class T>
T *placed(QWidget *parent, const char *name, const QRect &place)
{
    auto *control = new T(parent);
    control->setObjectName(QLatin1String(name));
    control->setProperty(designPlace, place);
    control->setGeometry(place);
    return control;
}

// Captions and the fixed words of a row stay enabled and black while the
// control they name is disabled, so that every row reads whole; a caption's
// click handler looks at its control's state itself.
LabelUnity *label(QWidget *parent, const char *name, const QString &text, const QRect &place,
                  Qt::Alignment align = Qt::AlignLeft)
{
    auto *caption = placed<LabelUnity>(parent, name, place);
    caption->setText(text);
    // Callers give the horizontal side; vertical centring is added here, so a caption sits in the
    // middle of its row's rectangle.
    caption->setAlignment(align | Qt::AlignVCenter);
    return caption;
}

PopupUnity *popup(QWidget *parent, const char *name, const QStringList &rows, const QRect &place)
{
    auto *pop = placed<PopupUnity>(parent, name, place);
    pop->addItems(rows);
    // Click focus keeps popups out of the Tab key's path, which is meant for the text fields.
    pop->setFocusPolicy(Qt::ClickFocus);
    return pop;
}

PushButtonUnity *button(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *push = placed<PushButtonUnity>(parent, name, place);
    push->setText(text);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, usually
    // in a text field.
    push->setFocusPolicy(Qt::NoFocus);
    return push;
}

// Makes the check boxes and radio buttons, which are worked with the mouse and take no keyboard
// focus.
template <class T>
T *box(QWidget *parent, const char *name, const QRect &place)
{
    auto *control = placed<T>(parent, name, place);
    control->setFocusPolicy(Qt::NoFocus);
    return control;
}

QFrame *separator(QWidget *parent, const char *name, const QRect &place)
{
    auto *line = placed<QFrame>(parent, name, place);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QFrame *greyRule(QWidget *parent, const char *name, const QRect &place)
{
    auto *rule = placed<QFrame>(parent, name, place);
    rule->setStyleSheet(QStringLiteral("background-color: rgb(220,220,220); border: 1px solid rgb(192,192,192);"));
    return rule;
}

// Row r shows r + 1, so 10 rows with "桁" run from "1桁" at row 0 to "10桁" at row 9. Jobs store the
// row, so inserting a row at the front would change the meaning of stored jobs.
QStringList numberRows(int count, const QString &suffix)
{
    QStringList rows;
    for (int n = 1; n <= count; ++n)
        rows << QString::number(n) + suffix;
    return rows;
}

} // namespace

void windowJob::Layout()
{
    setWindowTitle(QStringLiteral("検版ジョブ設定"));
    // The controls sit at absolute places and do not follow a resize, so the window's size is
    // fixed to match them.
    setFixedSize(960, 630);
    setModal(true);
}

// Runs once, from the window's constructor. The slots and controllsUpdate() use the control
// pointers without null tests, so each of them has to be set by the time this returns. The tab
// panel comes first because the page methods need its pages as parents.
void windowJob::CreateControls()
{
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("panel"));
    tabs->setGeometry(20, 60, 770, 550);
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs->setFocusPolicy(Qt::NoFocus);
    QFont tabFont = QApplication::font();
    setHouseFontSize(tabFont, 12);
    tabs->tabBar()->setFont(tabFont);
    const QString pageNames[5] = {QStringLiteral("　監視フォルダ　"), QStringLiteral("　ストックフォルダ　"),
                                  QStringLiteral("　保存設定　"), QStringLiteral("　検査設定　"),
                                  QStringLiteral("　その他設定　")};
    QWidget *pages[5];
    for (int p = 0; p < 5; ++p) {
        pages[p] = new QWidget;
        pages[p]->setObjectName(QStringLiteral("page%1").arg(p + 1));
        // The page is made without a parent; addTab() puts it under the tab widget, which then
        // owns it and the controls on it.
        tabs->addTab(pages[p], pageNames[p]);
    }
    tabs->setCurrentIndex(0);

    // The numbers in others are fixed handles for texOther(), not the order of creation. This
    // method and the page methods together fill slots 0 to 15 once each, so a new caption needs a
    // larger array.
    others[7] = label(this, "texOther", QStringLiteral("検版ジョブ名称"), {63, 25, 100, 20}, Qt::AlignRight);
    jobName = placed<TextFieldUnity>(this, "texJobname", {175, 20, 447, 28});

    hint = placed<QPushButton>(this, "btnHint", {910, 20, 30, 28});
    hint->setText(QStringLiteral("?"));
    hint->setCheckable(true);
    // A push button in a dialog is auto-default unless told otherwise, and Enter in a text field
    // could then press it.
    hint->setAutoDefault(false);
    hint->setFocusPolicy(Qt::NoFocus);
    QFont hintFont = QApplication::font();
    setHouseFontSize(hintFont, 12);
    hintFont.setBold(true);
    hint->setFont(hintFont);
    hint->hide();

    // The loop runs over the addresses of the two members, so that it sets the pointers themselves
    // and can tell the title from the text by comparing addresses.
    for (LabelUnity **slot : {&hintTitle, &hintInfo}) {
        const bool title = slot == &hintTitle;
        *slot = label(this, title ? "texTitle" : "texInfo", QString(),
                      title ? QRect(798, 80, 150, 50) : QRect(798, 140, 150, 380));
        (*slot)->setWordWrap(true);
        (*slot)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        (*slot)->setStyleSheet(QStringLiteral("color: rgb(76,76,76);"));
        // The hint column takes the small size of the house labels.
        connect(*slot, &LabelUnity::Open, *slot, [label = *slot] { label->size(2); });
    }

    commitButton = button(this, "btnCommit", QStringLiteral("OK"), {805, 536, 135, 34});
    // The slot decides whether the window closes: a failed check shows its message and returns
    // without accept().
    connect(commitButton, &QPushButton::clicked, this, &windowJob::btnCommit_Action);
    closeButton = button(this, "btnClose", QStringLiteral("キャンセル"), {805, 576, 135, 34});
    connect(closeButton, &QPushButton::clicked, this, &windowJob::btnClose_Action);

    // The pages must be built before the tab order is set, which uses text fields of the first
    // two.
    createWatchPage(pages[0]);
    createStockPage(pages[1]);
    createSavePage(pages[2]);
    createPresetPage(pages[3]);
    createOtherPage(pages[4]);

    // Only the text fields are reached with the Tab key, the name first.
    setTabOrder(jobName, watchPath);
    setTabOrder(watchPath, matchSymbolText);
    setTabOrder(matchSymbolText, matchSplitText1);
    setTabOrder(matchSplitText1, matchSplitText2);
    setTabOrder(matchSplitText2, stockPath);

    openHouseControls(this);
    // This first placing works with an estimated page origin, because the window is not shown yet.
    // It gives the controls usable geometry until showEvent() repeats it.
    placePageControls();
}

void windowJob::createWatchPage(QWidget *page)
{
    others[0] = label(page, "texOther", QStringLiteral("監視フォルダ"), {38, 125, 100, 20}, Qt::AlignRight);
    // Held as a jobFolderField here for its DropObject signal; the member watchPath needs no more
    // than the base class. The lambda hands the field along, so one texFolder_DropObject() serves
    // both folder fields.
    auto *watchField = placed<jobFolderField>(page, "texWatchPath", {150, 120, 560, 28});
    watchPath = watchField;
    connect(watchField, &jobFolderField::DropObject, this,
            [this, watchField](const QList<QUrl> &urls) { texFolder_DropObject(watchField, urls); });
    watchBrowse = button(page, "btnWatchPath", QStringLiteral("参照"), {713, 118, 55, 32});
    connect(watchBrowse, &QPushButton::clicked, this, &windowJob::btnWatchPath_Action);
    watchChild = box<CheckBoxUnity>(page, "checkWatchChild", {150, 165, 15, 20});
    watchChildLabel = label(page, "texWatchChild", QStringLiteral("監視フォルダ内のサブフォルダを監視先とする"),
                            {174, 166, 260, 20});
    // A click on the words flips the box, which gives the small box a larger target.
    connect(watchChildLabel, &LabelUnity::Click, this, [this] { watchChild->setChecked(!watchChild->isChecked()); });

    others[2] = label(page, "texOther", QStringLiteral("ファイル名称規則"), {38, 239, 100, 20}, Qt::AlignRight);
    // The three arrays share the index i, which is also the match type a job stores: 0 compares
    // the whole name, 1 the part up to a given text, 2 the part up to a given number of places,
    // and 3 one piece of the name split at a given text. Reordering the rows would change stored
    // jobs.
    const QRect radioPlaces[4] = {{150, 245, 15, 23}, {150, 295, 15, 20}, {150, 345, 15, 20}, {150, 395, 15, 20}};
    const QRect captionPlaces[4] = {{176, 245, 130, 20}, {172, 295, 70, 20}, {172, 345, 70, 20}, {172, 395, 165, 20}};
    const QString captions[4] = {QStringLiteral("ファイル名の完全一致"), QStringLiteral("ファイル名の"),
                                 QStringLiteral("ファイル名の"), QStringLiteral("ファイル名に含まれる指定文字")};
    for (int i = 0; i < 4; ++i) {
        matchRadios[static_cast<size_t>(i)] = box<RadioButtonUnity>(page, "radioMatchType", radioPlaces[i]);
        matchRadios[static_cast<size_t>(i)]->setProperty("Index", i);
        connect(matchRadios[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled comes from the radio going off as well as from the one going on. Acting on
            // both would let the order of the two signals decide which fields end up enabled.
            if (on)
                radioMatchType_Action(i);
        });
        matchLabels[static_cast<size_t>(i)] = label(page, "texMatchType", captions[i], captionPlaces[i]);
        matchLabels[static_cast<size_t>(i)]->setProperty("Index", i);
        // The caption switches its radio on and never off, as a click on the radio itself would
        // do.
        connect(matchLabels[static_cast<size_t>(i)], &LabelUnity::Click, this,
                [this, i] { matchRadios[static_cast<size_t>(i)]->setChecked(true); });
    }
    // Shared by rules 1 and 2. Row 0 counts from the start of the name and row 1 from its end, and
    // the row number is stored as the type.
    const QStringList ends{QStringLiteral("先頭"), QStringLiteral("末尾")};
    // Rectangle() counts from 1 and reads one slot lower, so "Rectangle1" belongs in slot 0.
    rules[0] = greyRule(page, "Rectangle1", {175, 277, 552, 1});
    // The fields of the rules are not disabled here. No radio is checked yet, so the first one
    // that controllsUpdate() switches on runs radioMatchType_Action(), which sets their state.
    matchSymbolPop = popup(page, "popMatchSymbol", ends, {248, 292, 80, 20});
    others[3] = label(page, "texOther", QStringLiteral("から指定文字"), {339, 295, 70, 20});
    matchSymbolText = placed<TextFieldUnity>(page, "texMatchSymbol", {418, 289, 80, 28});
    matchSymbolText->setPlaceholderText(QStringLiteral("指定文字"));
    others[4] = label(page, "texOther", QStringLiteral("までが同じ名称"), {517, 295, 100, 20});
    rules[1] = greyRule(page, "Rectangle2", {175, 327, 552, 1});
    matchNumberPop1 = popup(page, "popMatchNumber1", ends, {248, 342, 80, 20});
    others[5] = label(page, "texOther", QStringLiteral("から"), {339, 345, 35, 20});
    // The popup shows 1 to 30 and the job keeps the row: a choice of 5 goes into matchNumberValue
    // as 4.
    matchNumberPop2 = popup(page, "popMatchNumber2", numberRows(30, QString()), {379, 342, 80, 20});
    others[6] = label(page, "texOther", QStringLiteral("桁目までが同じ名称"), {475, 345, 120, 20});
    matchNumberText = placed<TextFieldUnity>(page, "texMatchNumber", {622, 339, 80, 28});
    matchNumberText->hide();
    matchNumberText->setFocusPolicy(Qt::NoFocus);
    rules[2] = greyRule(page, "Rectangle3", {175, 377, 552, 1});
    matchSplitText1 = placed<TextFieldUnity>(page, "texMatchSplit1", {344, 389, 80, 28});
    matchSplitText1->setPlaceholderText(QStringLiteral("指定文字"));
    others[8] = label(page, "texOther", QStringLiteral("で区切り、"), {436, 395, 58, 20});
    // Takes positions as a text list, not as a single number. Full-width digits, commas and dashes
    // may be typed, since inputCheck() converts them before it parses the list.
    matchSplitText2 = placed<TextFieldUnity>(page, "texMatchSplit2", {499, 389, 80, 28});
    matchSplitText2->setPlaceholderText(QStringLiteral("指定位置"));
    others[1] = label(page, "texOther", QStringLiteral("番目の内容が同じ名称"), {596, 395, 146, 20});
    rules[3] = greyRule(page, "Rectangle4", {175, 427, 552, 1});
}

void windowJob::createStockPage(QWidget *page)
{
    stock = box<CheckBoxUnity>(page, "checkStock", {151, 120, 15, 20});
    connect(stock, &QCheckBox::toggled, this, &windowJob::checkStock_Action);
    stockLabel = label(page, "texStock", QStringLiteral("ストックフォルダを使用する"), {174, 120, 170, 20});
    connect(stockLabel, &LabelUnity::Click, this, [this] { stock->setChecked(!stock->isChecked()); });
    others[9] = label(page, "texOther", QStringLiteral("ストックフォルダ"), {40, 194, 100, 20}, Qt::AlignRight);
    auto *stockField = placed<jobFolderField>(page, "texStockPath", {150, 189, 560, 28});
    stockPath = stockField;
    // The stock box starts unchecked, and loading a job without stock use leaves it so and emits
    // no toggled signal. checkStock_Action() then does not run, so the controls that depend on the
    // box must begin disabled here.
    stockPath->setEnabled(false);
    connect(stockField, &jobFolderField::DropObject, this, [this, stockField](const QList<QUrl> &urls) {
        // A dropped folder counts only while stock use is on, the same condition under which
        // checkStock_Action() enables the field.
        if (stock->isChecked())
            texFolder_DropObject(stockField, urls);
    });
    stockBrowse = button(page, "btnStockPath", QStringLiteral("参照"), {713, 187, 55, 32});
    stockBrowse->setEnabled(false);
    connect(stockBrowse, &QPushButton::clicked, this, &windowJob::btnStockPath_Action);
    stockIndex = box<CheckBoxUnity>(page, "checkStockIndex", {150, 237, 15, 20});
    stockIndex->setEnabled(false);
    stockIndexLabel = label(page, "texStockIndex", QStringLiteral("ファイル名の先頭文字でフォルダ区分けする"),
                            {174, 237, 240, 20});
    // This caption needs a slot of its own instead of a plain toggle, because its check box can be
    // disabled while the caption still takes clicks.
    connect(stockIndexLabel, &LabelUnity::Click, this, &windowJob::texStockIndex_Click);
    stockRange = label(page, "texStockRange", QStringLiteral("先頭文字の桁数"), {457, 237, 90, 20});
    // Shows "1桁" to "10桁"; inputCheck() refuses an empty choice here while the index box is
    // checked.
    stockIndexPop = popup(page, "popStockIndex", numberRows(10, QStringLiteral("桁")), {552, 236, 80, 20});
    stockIndexPop->setEnabled(false);
}

void windowJob::createSavePage(QWidget *page)
{
    differenceSave = box<CheckBoxUnity>(page, "checkSave", {150, 120, 15, 20});
    differenceSaveLabel = label(page, "texSave", QStringLiteral("差分があるページのみ保存処理をおこなう"),
                                {178, 120, 230, 20});
    connect(differenceSaveLabel, &LabelUnity::Click, this,
            [this] { differenceSave->setChecked(!differenceSave->isChecked()); });
    others[10] = label(page, "texOther", QStringLiteral("対象サイズ"), {35, 176, 100, 20}, Qt::AlignRight);
    saveSizePop = popup(page, "popSaveSize", {}, {150, 175, 620, 22});
    // The popup is empty at this point. Its rows come from the core's sizes in controllsUpdate(),
    // which blocks the signal while it fills them, so loading a job does not look like a choice of
    // size.
    connect(saveSizePop, &QComboBox::currentIndexChanged, this, &windowJob::popSaveSize_Change);
    saveAppend = button(page, "btnSaveAppend", QStringLiteral("保存設定を追加する"), {398, 213, 180, 34});
    // Both buttons begin disabled, as neither a size nor a row of the list is chosen yet.
    saveAppend->setEnabled(false);
    connect(saveAppend, &QPushButton::clicked, this, &windowJob::btnSaveAppend_Action);
    saveRemove = button(page, "btnSaveRemove", QStringLiteral("保存設定を削除する"), {590, 213, 180, 34});
    saveRemove->setEnabled(false);
    connect(saveRemove, &QPushButton::clicked, this, &windowJob::btnSaveRemove_Action);
    others[11] = label(page, "texOther", QStringLiteral("保存設定一覧"), {60, 253, 155, 20});
    separator(page, "Separator8", {60, 272, 300, 5});

    // The columns are size, folder, save mark and print mark, and listSaveUpdate() writes them by
    // these numbers. A change of order has to be made in both places, and in the centred columns 2
    // and 3.
    saveList = placed<ListUnity>(page, "listSave", {100, 283, 670, 310});
    saveList->setColumnCount(4);
    saveList->setHeaderLabels({QStringLiteral("対象サイズ"), QStringLiteral("保存フォルダ"), QStringLiteral("保存"),
                               QStringLiteral("印刷")});
    saveList->setRootIsDecorated(false);
    saveList->setItemsExpandable(false);
    // Rows stand in the order of pjob->saves. Sorting them, or letting the user drag them, would
    // break the match between a row and its setting.
    saveList->setSortingEnabled(false);
    saveList->setSelectionMode(QAbstractItemView::SingleSelection);
    saveList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are not edited in place; a double click goes to listSave_DoubleClick() instead.
    saveList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    saveList->setDragDropMode(QAbstractItemView::NoDragDrop);
    saveList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    saveList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    saveList->setFocusPolicy(Qt::ClickFocus);
    saveList->setUniformRowHeights(true);
    saveList->header()->setSectionsClickable(false);
    saveList->header()->setSectionResizeMode(QHeaderView::Interactive);
    saveList->header()->setStretchLastSection(false);
    // Percentages of 668, the list's 670 less 2. Multiplying before dividing matters in whole
    // numbers: 668 * 21 / 100 gives 140, while 21 / 100 alone would be 0. The other columns come
    // to 440, 46 and 46 pixels.
    const int widths[4] = {21, 66, 7, 7};
    for (int c = 0; c < 4; ++c)
        saveList->setColumnWidth(c, (670 - 2) * widths[c] / 100);
    connect(saveList, &ListUnity::Open, this, [this] {
        // Marks are centred; no header click ever sorts the rows.
        saveList->headerItem()->setTextAlignment(2, Qt::AlignCenter);
        saveList->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    });
    // listSaveUpdate() blocks the list's signals, so this slot does not run while the rows are
    // rebuilt.
    connect(saveList, &QTreeWidget::itemSelectionChanged, this, &windowJob::listSave_Change);
    connect(saveList, &QTreeWidget::itemDoubleClicked, this, &windowJob::listSave_DoubleClick);
}

void windowJob::createPresetPage(QWidget *page)
{
    others[12] = label(page, "texOther", QStringLiteral("標準プリセット"), {291, 121, 80, 20});
    presetPop = popup(page, "popPreset", {}, {381, 117, 120, 22});
    // As with the sizes, filling the presets is silent, but the row that controllsUpdate() selects
    // afterwards does reach this slot.
    connect(presetPop, &QComboBox::currentIndexChanged, this, &windowJob::popPreset_Change);
    parameters = new presetContainer(page);
    parameters->setObjectName(QStringLiteral("preset"));
    // The panel is not made through placed(), so it gets its design place by hand. Without the
    // property placePageControls() would pass it over and leave it in window coordinates on the
    // page.
    parameters->setProperty(designPlace, QRect(35, 150, 740, 420));
    parameters->setGeometry(35, 150, 740, 420);
    parameters->setFocusPolicy(Qt::NoFocus);
    connect(parameters, &presetContainer::Changed, this, &windowJob::preset_Changed);
}

void windowJob::createOtherPage(QWidget *page)
{
    others[15] = label(page, "texOther", QStringLiteral("検版前に行う処理"), {60, 120, 155, 20});
    separator(page, "Separator5", {60, 139, 300, 5});
    moveBefore = box<CheckBoxUnity>(page, "checkMoveBefore", {120, 160, 15, 20});
    moveBeforeLabel = label(page, "texMoveBefore",
                            QStringLiteral("検版対象の旧版ファイルが無い場合、新版ファイルを旧版フォルダに移動する"),
                            {144, 160, 430, 20});
    connect(moveBeforeLabel, &LabelUnity::Click, this, [this] { moveBefore->setChecked(!moveBefore->isChecked()); });
    others[14] = label(page, "texOther", QStringLiteral("検版後に行う処理"), {60, 231, 155, 20});
    separator(page, "Separator6", {60, 250, 300, 5});
    leaveBefore = box<CheckBoxUnity>(page, "checkLeaveBefore", {120, 277, 15, 20});
    // This box and updateBefore exclude each other through their two slots. moveBefore concerns
    // the step before the inspection and is independent of both.
    connect(leaveBefore, &QCheckBox::toggled, this, &windowJob::checkLeaveBefore_Action);
    leaveBeforeLabel = label(page, "texLeaveBefore", QStringLiteral("旧版ファイルを削除せずに残す"), {143, 277, 200, 20});
    connect(leaveBeforeLabel, &LabelUnity::Click, this, [this] { leaveBefore->setChecked(!leaveBefore->isChecked()); });
    updateBefore = box<CheckBoxUnity>(page, "checkUpdateBefore", {119, 309, 15, 20});
    connect(updateBefore, &QCheckBox::toggled, this, &windowJob::checkUpdateBefore_Action);
    updateBeforeLabel = label(page, "texUpdateBefore", QStringLiteral("新版ファイルを旧版フォルダに移動（上書き）する"),
                              {143, 309, 300, 20});
    // Setting the box by its caption emits toggled just as a direct click does, so the exclusion
    // with leaveBefore holds here too.
    connect(updateBeforeLabel, &LabelUnity::Click, this,
            [this] { updateBefore->setChecked(!updateBefore->isChecked()); });
    others[13] = label(page, "texOther", QStringLiteral("検版を行う順番"), {60, 393, 155, 20});
    separator(page, "Separator7", {60, 412, 300, 5});

    // The canvas makes the two order buttons a group of their own.
    const QRect canvasPlace(103, 425, 594, 100);
    // The canvas carries the design place for everything on it; its children move along when it is
    // moved onto the page.
    sortCanvas = placed<QWidget>(page, "Canvas1", canvasPlace);
    sortCanvas->setFocusPolicy(Qt::NoFocus);
    const QString orders[2] = {QStringLiteral("ファイルの更新日順におこなう"), QStringLiteral("ファイルの名前順におこなう")};
    // The index is the sort rule a job stores: 0 goes by the files' update time and 1 by their
    // names. btnCommit_Action() reads just button 0 and takes anything else as 1.
    for (int i = 0; i < 2; ++i) {
        const int top = i == 0 ? 437 : 469;
        auto *radio = new RadioButtonUnity(sortCanvas);
        radio->setObjectName(QStringLiteral("radioSortRule"));
        radio->setProperty("Index", i);
        // The places are given in window coordinates and made relative to the canvas corner (103,
        // 425), so the first button at (120, 437) lands at (17, 12) and the second at (17, 44).
        // They are made without placed(), as a design place has no use below the page level.
        radio->setGeometry(QRect(120, top, 15, 20).translated(-canvasPlace.topLeft()));
        radio->setFocusPolicy(Qt::NoFocus);
        sortRadios[static_cast<size_t>(i)] = radio;
        auto *caption = new LabelUnity(sortCanvas);
        caption->setObjectName(QStringLiteral("texSortRule"));
        caption->setProperty("Index", i);
        caption->setGeometry(QRect(144, top, 170, 20).translated(-canvasPlace.topLeft()));
        caption->setText(orders[i]);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        sortLabels[static_cast<size_t>(i)] = caption;
        connect(caption, &LabelUnity::Click, this, [radio] { radio->setChecked(true); });
    }
}

// Turns design places in window coordinates into places on the page by taking off the page's
// origin. It starts from the stored rectangle and not from the current geometry, so it can run any
// number of times.
void windowJob::placePageControls()
{
    // Before the panel has been laid out its page origin is estimated from
    // the tab strip; showEvent places them again from the real origin.
    auto *stack = tabs->findChild<QStackedWidget *>();
    // QTabWidget keeps its pages in an inner QStackedWidget, whose top left corner is the page
    // origin sought here.
    QPoint origin;
    // The estimate adds the strip's height and a margin of 2 to the panel's corner (20, 60). With
    // a strip 28 high it gives (22, 90), and a control designed at (150, 120) goes to (128, 30) on
    // its page.
    if (stack && tabs->isVisible())
        origin = stack->mapTo(this, QPoint(0, 0));
    else
        origin = tabs->pos() + QPoint(2, tabs->tabBar()->sizeHint().height() + 2);
    for (int p = 0; p < tabs->count(); ++p) {
        // Direct children only: the buttons on the canvas and the inner widgets of popups and
        // lists are placed relative to their own parents and must not be shifted as well.
        for (QWidget *child : tabs->widget(p)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QVariant place = child->property(designPlace);
            // A child without a design place was not laid out in window coordinates and stays
            // where it is.
            if (place.isValid())
                child->setGeometry(place.toRect().translated(-origin));
        }
    }
}
