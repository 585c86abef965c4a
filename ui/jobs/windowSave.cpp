/*
 * Edits the save and print settings of one paper size on a clone, psave. Event_Open() fills the
 * controls through controllsUpdate(), and from then on the toggled signals of the boxes and radios
 * enable or disable the controls that depend on them. What the user picks stays in the controls
 * until OK, when inputCheck() has to pass before btnCommit_Action() writes it to psave; a
 * remembered print setup goes into psave at once. Cancel drops the clone. The folder chooser, the
 * modifier query and the message presenter can be replaced for all windows of this class through
 * static setters.
 */
#include "ui/jobs/windowSave.h"

#include "output/printSetupText.h"
#include "output/resultPrintOperation.h"
#include "shared/fileItems.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldUnity.h"
#include "ui/controls/fileDialogs.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDefault_macintosh.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRadioButton>

namespace {

// These three hooks are function-local statics: each is built on first use, so a setter may run at
// any point of the start-up, and it is shared by all windows until it is replaced. While a hook is
// empty, the code that uses it falls back to the real dialog or keyboard query.
windowSave::folderChooser &installedChooser()
{
    static windowSave::folderChooser chooser;
    return chooser;
}

windowSave::modifierQuery &installedModifierQuery()
{
    static windowSave::modifierQuery query;
    return query;
}

windowSave::messagePresenter &installedPresenter()
{
    static windowSave::messagePresenter presenter;
    return presenter;
}

void showStopMessage(QWidget *parent, const QString &text)
{
    MessageDialogUnity dialog;
    dialog.CancelButton.Visible = false;
    dialog.Icon = MessageDialogUnity::GraphicsStop;
    dialog.Message = text;
    dialog.ShowDialog(parent);
}

// Places a control given in window coordinates inside its parent.
template <class T>
T *placed(T *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    // The parent's position is subtracted so that the layout can be written in window coordinates
    // throughout: a radio at (151, 463) inside the canvas at (143, 450) ends up at (8, 13). Only
    // one level is taken off, so the parent must be a direct child of the window and already be in
    // its place.
    QPoint origin(left, top);
    if (QWidget *parent = control->parentWidget(); parent && !parent->isWindow())
        origin -= parent->pos();
    control->setGeometry(QRect(origin, QSize(width, height)));
    return control;
}

QWidget *transparentCanvas(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *canvas = placed(new QWidget(parent), name, left, top, width, height);
    canvas->setFocusPolicy(Qt::NoFocus);
    return canvas;
}

QFrame *separatorLine(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *line = placed(new QFrame(parent), name, left, top, width, height);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Captions stay enabled and black while the control they name is disabled;
// a caption's click handler looks at its control's state itself.
LabelUnity *label(QWidget *parent, const char *name, int left, int top, int width, int height, const QString &text,
                  Qt::Alignment align = Qt::AlignLeft)
{
    auto *made = placed(new LabelUnity(parent), name, left, top, width, height);
    made->setText(text);
    made->setAlignment(align | Qt::AlignVCenter);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

template <class T>
T *button(QWidget *parent, const char *name, int left, int top, int width, int height, bool enabled)
{
    auto *made = placed(new T(parent), name, left, top, width, height);
    made->setEnabled(enabled);
    made->setFocusPolicy(Qt::NoFocus);
    return made;
}

// The first dragged item when it is a local folder, as a native path; else empty.
QString droppedFolder(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return QString();
    const QFileInfo item(urls.front().toLocalFile());
    if (!item.isDir())
        return QString();
    // cleanPath() resolves dots and drops a trailing slash, so "/data/a/../b/" is entered as
    // "/data/b".
    return QDir::toNativeSeparators(QDir::cleanPath(item.absoluteFilePath()));
}

} // namespace

windowSave::windowSave(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Layout() has to come first: CreateControls() measures captions against width(), which is
    // right only once the fixed size of 800 x 550 is set.
    Layout();
    CreateControls();
    AddMenuHandlers();
}

void windowSave::setFolderChooser(folderChooser chooser)
{
    installedChooser() = std::move(chooser);
}

void windowSave::setModifierQuery(modifierQuery query)
{
    installedModifierQuery() = std::move(query);
}

void windowSave::setMessagePresenter(messagePresenter presenter)
{
    installedPresenter() = std::move(presenter);
}

saveRef windowSave::edit(QWidget *opener, const saveRef &save)
{
    // exec() returns when the dialog ends, and the result is taken while the window on the stack
    // still exists. The caller's object is not edited, so the caller has to use the returned one.
    windowSave window(opener);
    window.constructor(save);
    window.exec();
    return window.result();
}

void windowSave::Layout()
{
    houseMenuBar::install(this, getMenuDefault_macintosh());
    setWindowTitle(QStringLiteral("保存設定"));
    setFixedSize(800, 550);
    setModal(true);
}

void windowSave::CreateControls()
{
    // 1-5: the print sizes.
    canvas2 = transparentCanvas(this, "Canvas2", 143, 450, 490, 80);
    const char *resizeTexts[2] = {"画像のサイズ通りに印刷する", "印刷領域よりも大きい画像は全体が入るように縮小印刷する"};
    const int resizeTops[2] = {463, 495};
    const int resizeWidths[2] = {170, 350};
    // The index of each pair is the value stored in printFit: 0 for the picture's own size, 1 for
    // shrinking to the print area.
    for (int i = 0; i < 2; ++i) {
        resizeLabels[i] = label(canvas2, "texResize", 177, resizeTops[i], resizeWidths[i], 20,
                                QString::fromUtf8(resizeTexts[i]));
        // The members of a pair or row share one object name, so the Index property is what tells
        // them apart.
        resizeLabels[i]->setProperty("Index", i);
        connect(resizeLabels[i], &LabelUnity::Click, this, [this, i] { texResize_Click(i); });
        resizeRadios[i] = button<RadioButtonUnity>(canvas2, "radioResize", 151, resizeTops[i], 16, 20, false);
        resizeRadios[i]->setProperty("Index", i);
    }

    // 6-13: the save types; the rows run PDF, TIFF, JPEG from the top.
    canvas1 = transparentCanvas(this, "Canvas1", 143, 116, 490, 111);
    // Created disabled, like the other controls that depend on a box. Both boxes start unticked,
    // and setChecked(false) on them emits no toggled, so nothing would disable these controls
    // later when the settings are loaded with saving or printing off.
    popQuality = button<PopupUnity>(canvas1, "popJpegQuarity", 240, 192, 150, 20, false);
    popQuality->addItems(saveObject::jpegQualityLabels());
    popQuality->setCurrentIndex(0);
    // index is the value stored in saveType and the position in both arrays, not the row on
    // screen: PDF is 2 but stands at the top.
    const struct {
        int index;
        const char *text;
        int labelTop;
        int radioTop;
    } types[3] = {{0, "TIFF", 160, 159}, {1, "JPEG", 192, 191}, {2, "PDF", 127, 127}};
    for (const auto &type : types) {
        const int i = type.index;
        auto *caption = label(canvas1, "texSaveType", 177, type.labelTop, 60, 20, QString::fromLatin1(type.text));
        caption->setProperty("Index", i);
        connect(caption, &LabelUnity::Click, this, [this, i] { texSaveType_Click(i); });
        auto *radio = button<QRadioButton>(canvas1, "radioSaveType", 153, type.radioTop, 16, 20, false);
        radio->setProperty("Index", i);
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of type emits toggled twice, once for the radio that loses its mark and
            // once for the one that gets it. Only the second says which type is chosen now.
            if (on)
                radioSaveType_Action(i);
        });
        saveTypeLabels[i] = caption;
        saveTypeRadios[i] = radio;
    }

    // 14-17: OK, Cancel and the save folder.
    commitButton = button<PushButtonUnity>(this, "btnCommit", 645, 457, 135, 34, true);
    commitButton->setText(QStringLiteral("OK"));
    connect(commitButton, &QPushButton::clicked, this, &windowSave::btnCommit_Action);
    closeButton = button<PushButtonUnity>(this, "btnClose", 645, 497, 135, 34, true);
    closeButton->setText(QStringLiteral("キャンセル"));
    connect(closeButton, &QPushButton::clicked, this, &windowSave::btnClose_Action);
    savePathField = placed(new TextFieldUnity(this), "texSavePath", 150, 77, 520, 28);
    savePathField->setEnabled(false);
    savePathField->setFocusPolicy(Qt::StrongFocus);
    connect(savePathField, &TextFieldUnity::Open, this, [this] {
        // Folders only: the field is the drop target, never the line edit's own text drop.
        savePathField->setAcceptDrops(true);
        savePathField->installEventFilter(this);
    });
    savePathButton = button<PushButtonUnity>(this, "btnSavePath", 673, 75, 55, 32, false);
    savePathButton->setText(QStringLiteral("参照"));
    connect(savePathButton, &QPushButton::clicked, this, &windowSave::btnSavePath_Action);

    // 18-30: the save and print switches and the row captions.
    const auto other = [this](int i, int top, const char *text) {
        otherLabels[i] = label(this, "texOther", 31, top, 100, 20, QString::fromUtf8(text), Qt::AlignRight);
        otherLabels[i]->setProperty("Index", i);
    };
    other(0, 81, "保存フォルダ");
    saveLabel = label(this, "texSave", 59, 41, 160, 20, QStringLiteral("検版結果をファイル保存する"));
    connect(saveLabel, &LabelUnity::Click, this, &windowSave::texSave_Click);
    saveBox = button<CheckBoxUnity>(this, "checkSave", 31, 41, 16, 20, true);
    connect(saveBox, &QCheckBox::toggled, this, &windowSave::checkSave_Action);
    printLabel = label(this, "texPrint", 59, 241, 120, 20, QStringLiteral("検版結果を印刷する"));
    connect(printLabel, &LabelUnity::Click, this, &windowSave::texPrint_Click);
    printBox = button<CheckBoxUnity>(this, "checkPrint", 31, 241, 16, 20, true);
    connect(printBox, &QCheckBox::toggled, this, &windowSave::checkPrint_Action);
    other(1, 128, "保存形式");
    printButton = button<PushButtonUnity>(this, "btnPrint", 150, 280, 250, 45, false);
    printButton->setText(QStringLiteral("印刷設定を記憶する"));
    connect(printButton, &QPushButton::clicked, this, &windowSave::btnPrint_Action);
    other(2, 408, "自動回転");
    rotateLabel = label(this, "texRotate", 178, 408, 200, 20, QStringLiteral("用紙サイズにあわせて自動回転する"));
    connect(rotateLabel, &LabelUnity::Click, this, &windowSave::texRotate_Click);
    rotateBox = button<CheckBoxUnity>(this, "checkRotate", 150, 408, 16, 20, false);
    other(3, 460, "印刷サイズ");
    separator1 = separatorLine(this, "Separator1", 31, 263, 300, 5);
    separator2 = separatorLine(this, "Separator2", 31, 63, 300, 5);

    // 31-40: the hint, the remembered setup, the title line and the option row.
    hintLabel = label(this, "LabelUnity1", 150, 328, 620, 20,
                      QStringLiteral("※ 印刷ダイアログが表示されますので記憶したい印刷設定をおこなってください。"));
    connect(hintLabel, &LabelUnity::Open, this, [this] { hintLabel->size(2); });
    printSaveGroup = placed(new GroupBoxUnity(this), "groupPrintSave", 420, 269, 355, 55);
    printSaveGroup->setTitle(QStringLiteral("記憶している印刷設定"));
    printSaveGroup->setFocusPolicy(Qt::NoFocus);
    printSaveGroup->setVisible(false);
    printerNameLabel = label(printSaveGroup, "texPrinterName", 429, 302, 220, 20, QStringLiteral("名称未設定"));
    paperNameLabel = label(printSaveGroup, "texPaperName", 664, 302, 100, 20, QStringLiteral("名称未設定"));
    const int groupCaptionLefts[2] = {429, 664};
    const char *groupCaptions[2] = {"プリンタ", "用紙"};
    for (int i = 0; i < 2; ++i) {
        LabelUnity *caption = label(printSaveGroup, "texPrintSaveOther", groupCaptionLefts[i], 284, 67, 20,
                                    QString::fromUtf8(groupCaptions[i]));
        caption->setProperty("Index", i);
        connect(caption, &LabelUnity::Open, this, [caption] { caption->size(2); });
        printSaveOtherLabels[i] = caption;
    }
    titleLabel = label(this, "texTitle", 32, 10, 732, 20, QStringLiteral("A4サイズの保存設定"), Qt::AlignHCenter);
    connect(titleLabel, &LabelUnity::Click, this, &windowSave::texTitle_Click);
    connect(titleLabel, &LabelUnity::Open, this, [this] { titleLabel->size(0); });
    canVemo = transparentCanvas(this, "canVemoPrintSetup", 140, 355, 634, 30);
    canVemo->setVisible(false);
    vemoBox = button<CheckBoxUnity>(canVemo, "checkVemoPrintSetup", 150, 360, 16, 20, true);
    vemoLabel = label(canVemo, "texVemoPrintSetup", 178, 360, 580, 20,
                      QStringLiteral("正しく印刷できない場合（このチェックを入れてから「印刷設定を記憶する」をお試しください）"));
    connect(vemoLabel, &LabelUnity::Click, this, &windowSave::texVemoPrintSetup_Click);

    openHouseControls(this);
    // The house controls take their own tab stops when they open; none of them is one here.
    for (QWidget *control : std::initializer_list<QWidget *>{resizeRadios[0], resizeRadios[1], saveBox, printBox,
                                                             rotateBox, vemoBox})
        control->setFocusPolicy(Qt::NoFocus);

    // The substitute of the house font sets some texts wider than designed:
    // they grow to their right, within their row, instead of being cut off.
    for (LabelUnity *caption : {resizeLabels[0], resizeLabels[1], saveLabel, printLabel, rotateLabel, hintLabel})
        fitLabel(caption, width() - 24);
    fitLabel(vemoLabel, canVemo->width());
}

// Widens a caption to its text if there is room up to right, or up to the edge of its canvas if
// that comes first; otherwise it wraps the text. The hint starts at 150 with a limit of 776, so it
// has room for 626: a text of 624 stays on one line, one of 650 wraps. A caption that is already
// wide enough keeps its size.
void windowSave::fitLabel(LabelUnity *caption, int right)
{
    const int wanted = caption->sizeHint().width();
    if (wanted <= caption->width())
        return;
    QWidget *parent = caption->parentWidget();
    // right is in the coordinates of the caption's parent, as x() is. For a caption inside a
    // canvas the canvas width is the tighter bound, for example 490 against 776 for the print size
    // captions.
    const int limit = parent && !parent->isWindow() ? std::min(right, parent->width()) : right;
    const int room = limit - caption->x();
    if (wanted <= room) {
        caption->resize(wanted, caption->height());
        return;
    }
    // Two lines where one does not fit; a canvas that carries the label grows with it.
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->resize(room, caption->heightForWidth(room));
    // bottom() is the last row inside the caption, hence the + 1. A caption at y = 5 that becomes
    // 36 high ends at 40, so a canvas 30 high grows to 41 and does not cut off the second line.
    if (parent && !parent->isWindow() && caption->geometry().bottom() >= parent->height())
        parent->resize(parent->width(), caption->geometry().bottom() + 1);
}

void windowSave::AddMenuHandlers()
{
    houseMenuBar::bind(this, QStringLiteral("menuItem_close"), [this] { _menuItem_close_Action(); });
    houseMenuBar::bind(this, QStringLiteral("menuItem_info"), [this] { _menuItem_info_Action(); });
}

bool windowSave::_menuItem_close_Action()
{
    closeButton->click();
    return true;
}

bool windowSave::_menuItem_info_Action()
{
    if (dialogAboutOpener())
        dialogAboutOpener()(this);
    return true;
}

void windowSave::constructor(const saveRef &save)
{
    // Works on a clone so that the caller's settings stay as they are, and starts from a fresh
    // saveObject when none is given. psave is therefore set before Event_Open() reads it.
    psave = save ? save->clone() : std::make_shared<saveObject>();
    commitflag = false;
    Event_Open();
}

void windowSave::Event_Open()
{
    houseMenuBar::install(this, nullptr);
    // The size may be missing, and the title then has no name in front. A size named "A4" gives
    // "A4 サイズの保存設定".
    const QString sizeName = psave && psave->size ? psave->size->name : QString();
    setWindowTitle(sizeName + QStringLiteral(" サイズの保存設定"));
    titleLabel->setText(QString());
    controllsUpdate();
    const modifierQuery &query = installedModifierQuery();
    // The keys are looked at once, while the window opens. Holding Control at that moment reveals
    // the extra check box whose state btnPrint_Action() passes on to the page setup dialog;
    // pressing it later has no effect.
    const Qt::KeyboardModifiers held = query ? query() : QGuiApplication::queryKeyboardModifiers();
    if (held & Qt::ControlModifier)
        canVemo->setVisible(true);
}

void windowSave::controllsUpdate()
{
    if (!psave)
        return;
    // setChecked() emits toggled when the state changes, so a stored true runs checkSave_Action()
    // right here and enables the folder and type controls.
    saveBox->setChecked(psave->saveEnabled);
    savePathField->setText(psave->savePath);
    // A stored type that names no choice selects none, so that OK keeps it as it is.
    if (psave->saveType >= 0 && psave->saveType <= 2)
        saveTypeRadios[psave->saveType]->setChecked(true);
    // A stored quality outside 0 to 3 selects no entry. With 7 the index is -1, and
    // btnCommit_Action() then leaves the 7 in place unless the user picks an entry.
    popQuality->setCurrentIndex(psave->jpegQuarity >= 0 && psave->jpegQuarity <= 3 ? int(psave->jpegQuarity) : -1);
    // Checking the JPEG radio above has already enabled the popup through radioSaveType_Action(),
    // which does not look at the save box. The state is set again here from both conditions, or
    // the popup would be usable with saving off.
    popQuality->setEnabled(saveBox->isChecked() && saveTypeRadios[1]->isChecked());
    printBox->setChecked(psave->printEnabled);
    rotateBox->setChecked(psave->printRotate);
    // Any fit but 1 prints at the picture's own size, which member 0 stands for.
    resizeRadios[psave->printFit == 1 ? 1 : 0]->setChecked(true);
    // A setup this server cannot read (one another system wrote) is not remembered: printing uses the
    // printer's own defaults, so the printer is not shown as remembered either.
    if (!psave->printerName.isEmpty() && parsePrintSetup(psave->printString))
        showRememberedPrinter();
}

// Needs psave to be set. The group starts hidden and is only ever shown, not hidden again, as long
// as the window is open.
void windowSave::showRememberedPrinter()
{
    printSaveGroup->setVisible(true);
    printerNameLabel->setText(psave->printerName);
    paperNameLabel->setText(psave->paperName);
}

LabelUnity *windowSave::texResize(int index) const
{
    // An index out of range gives null here and in the accessors below. The click handlers have no
    // such check and rely on the fixed index their connection passes in.
    return index >= 0 && index < 2 ? resizeLabels[index] : nullptr;
}

RadioButtonUnity *windowSave::radioResize(int index) const
{
    return index >= 0 && index < 2 ? resizeRadios[index] : nullptr;
}

LabelUnity *windowSave::texSaveType(int index) const
{
    return index >= 0 && index < 3 ? saveTypeLabels[index] : nullptr;
}

QRadioButton *windowSave::radioSaveType(int index) const
{
    return index >= 0 && index < 3 ? saveTypeRadios[index] : nullptr;
}

LabelUnity *windowSave::texOther(int index) const
{
    return index >= 0 && index < 4 ? otherLabels[index] : nullptr;
}

LabelUnity *windowSave::texPrintSaveOther(int index) const
{
    return index >= 0 && index < 2 ? printSaveOtherLabels[index] : nullptr;
}

// Saving off disables what depends on it but clears nothing, so the path and the type come back
// when it is ticked again, and OK stores them even while it is off. The popup needs both saving on
// and JPEG chosen, so it is not simply enabled with the rest.
void windowSave::checkSave_Action()
{
    const bool on = saveBox->isChecked();
    savePathField->setEnabled(on);
    savePathButton->setEnabled(on);
    for (QRadioButton *radio : saveTypeRadios)
        radio->setEnabled(on);
    if (!on)
        popQuality->setEnabled(false);
    else if (saveTypeRadios[1]->isChecked())
        popQuality->setEnabled(true);
}

void windowSave::radioSaveType_Action(int index)
{
    popQuality->setEnabled(index == 1);
}

void windowSave::checkPrint_Action()
{
    const bool on = printBox->isChecked();
    printButton->setEnabled(on);
    rotateBox->setEnabled(on);
    for (RadioButtonUnity *radio : resizeRadios)
        radio->setEnabled(on);
}

void windowSave::texSave_Click()
{
    // The change of the box emits toggled, and checkSave_Action() updates the dependent controls
    // from there.
    saveBox->setChecked(!saveBox->isChecked());
}

void windowSave::texTitle_Click()
{
    texSave_Click();
}

void windowSave::texPrint_Click()
{
    printBox->setChecked(!printBox->isChecked());
}

void windowSave::texRotate_Click()
{
    if (rotateBox->isEnabled())
        rotateBox->setChecked(!rotateBox->isChecked());
}

void windowSave::texVemoPrintSetup_Click()
{
    if (vemoBox->isEnabled())
        vemoBox->setChecked(!vemoBox->isChecked());
}

void windowSave::texSaveType_Click(int index)
{
    // Captions stay clickable while their radio is disabled, so the state is checked here. The
    // type radios are enabled only while saving is on, which is why the index alone can decide
    // about the popup below.
    if (!saveTypeRadios[index]->isEnabled())
        return;
    saveTypeRadios[index]->setChecked(true);
    popQuality->setEnabled(index == 1);
}

void windowSave::texResize_Click(int index)
{
    if (resizeRadios[index]->isEnabled())
        resizeRadios[index]->setChecked(true);
}

void windowSave::btnSavePath_Action()
{
    const folderChooser &chooser = installedChooser();
    const QString chosen = chooser ? chooser(this) : chooseExistingFolder(this);
    // A cancelled chooser gives an empty path, and the folder entered before is kept.
    if (!chosen.isEmpty())
        savePathField->setText(QDir::toNativeSeparators(chosen));
}

void windowSave::texSavePath_DropObject(const QList<QUrl> &urls)
{
    if (!saveBox->isChecked())
        return;
    const QString folder = droppedFolder(urls);
    // A dropped file or a link that is not local yields an empty path here. The field then keeps
    // its text although the drop itself was accepted.
    if (!folder.isEmpty())
        savePathField->setText(folder);
}

bool windowSave::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != savePathField)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Dragged files and folders are taken (the drop decides); dragged text never is.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasUrls()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        texSavePath_DropObject(drop->mimeData()->urls());
        return true;
    }
    case QEvent::DragLeave:
        // The line edit never saw the drag enter, so it is not told about the leave either.
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void windowSave::btnPrint_Action()
{
    resultPrintOperation operation;
    operation.setSaveObject(psave);
    // When the page setup is not completed, psave and the printer shown stay as they were.
    if (!operation.pageSetupDialog(this, vemoBox->isChecked()))
        return;
    // The remembered setup belongs to the working clone from here on, before OK is pressed.
    // btnCommit_Action() adds the other fields to this same object, and Cancel drops it with
    // everything else.
    psave = operation.saveObject();
    if (!psave->printString.isEmpty())
        showRememberedPrinter();
}

// Returns the message for the first rule that is broken, or an empty string when OK may go on.
// Saving or printing must be on; saving needs a folder that exists, printing a remembered setup.
// Rules for a part that is switched off are not checked, so a missing folder does not block
// settings that only print.
QString windowSave::inputCheck()
{
    if (!saveBox->isChecked() && !printBox->isChecked())
        return QStringLiteral("保存の設定をしてください");
    if (saveBox->isChecked()) {
        const QString typed = savePathField->text();
        if (typed.isEmpty())
            return QStringLiteral("保存フォルダを登録してください");
        if (!pathExists(typed))
            return QStringLiteral("保存フォルダが見つかりません");
        // The field itself is rewritten with the path in the form pathToFolderItem() gives.
        // btnCommit_Action() reads the field afterwards, so this form is what gets stored.
        savePathField->setText(QDir::toNativeSeparators(pathToFolderItem(typed)));
    }
    if (printBox->isChecked() && (!psave || psave->printString.isEmpty()))
        return QStringLiteral("印刷設定の記憶をしてください");
    return QString();
}

void windowSave::btnCommit_Action()
{
    // Checked before anything is written, so a refused OK leaves psave unchanged and the window
    // open for corrections.
    const QString message = inputCheck();
    if (!message.isEmpty()) {
        const messagePresenter &presenter = installedPresenter();
        if (presenter)
            presenter(this, message);
        else
            showStopMessage(this, message);
        return;
    }
    if (!psave)
        return;
    psave->saveEnabled = saveBox->isChecked();
    psave->savePath = savePathField->text();
    // With no radio checked the loop assigns nothing, and a stored type outside 0 to 2 survives.
    for (int i = 0; i < 3; ++i) {
        if (saveTypeRadios[i]->isChecked())
            psave->saveType = i;
    }
    if (popQuality->currentIndex() >= 0)
        psave->jpegQuarity = popQuality->currentIndex();
    psave->printEnabled = printBox->isChecked();
    psave->printRotate = rotateBox->isChecked();
    // Unlike the type and the quality, the fit is written as 0 or 1 whatever was stored: a 3 is
    // shown as member 0 and comes back as 0.
    psave->printFit = resizeRadios[0]->isChecked() ? 0 : 1;
    // Set only here, once all fields have been written, so it marks settings the user has
    // confirmed.
    commitflag = true;
    accept();
}

void windowSave::btnClose_Action()
{
    // Releases the clone and all edits with it, including a print setup remembered while the
    // window was open.
    psave.reset();
    reject();
}

void windowSave::keyPressEvent(QKeyEvent *event)
{
    // Neither OK nor Cancel is the default or the cancel button.
    switch (event->key()) {
    // QDialog would press a default button on Enter and reject on Escape. Accepting these keys
    // here without calling the base class keeps them from ending the dialog.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
