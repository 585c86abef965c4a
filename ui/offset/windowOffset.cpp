/*
 * Lets the user shift one page picture over another and writes the offset in millimetres and the
 * reference point into a clone of the caller's job. The offset fields are the hub: a drag rewrites
 * their text, the text handler cleans it and stores its number in the clone, and the paint reads
 * the text again. A page change loads pictures, then resolutions, then the fitting scale, because
 * the later steps use the results of the earlier ones. The C++ constructor just builds the
 * controls; constructor() must follow to bring the job and files, and until then the job is null.
 */
#include "ui/offset/windowOffset.h"

#include "platform/font/houseFont.h"
#include "ui/controls/CheckBoxUnity.h"
#include "ui/controls/GroupBoxUnity.h"
#include "ui/controls/MessageDialogUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/controls/dialogKeys.h"
#include "ui/offset/offsetGeometry.h"
#include "ui/offset/offsetTextRules.h"
#include "ui/preset/referencePoints.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// A function-local static is created on first use, so an opener can be set before a window exists.
// The windows of the process share it.
std::function<void(QWidget *)> &aboutOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

// Default for showMessage. The cancel button is hidden because the callers just report something
// and take no answer.
void houseMessage(QWidget *parent, const QString &message, int icon)
{
    MessageDialogUnity dialog;
    dialog.Message = message;
    dialog.Icon = icon;
    dialog.CancelButton.Visible = false;
    dialog.ShowDialog(parent);
}

// Indexed by file, 0 for the old and 1 for the new version, like images_ and dpis_. The index does
// not say which page is the base; display_Paint works that out from the job.
const QColor versionColours[2] = {QColor(128, 0, 64), QColor(0, 128, 128)};
const QString versionNames[2] = {QStringLiteral("旧版"), QStringLiteral("新版")};

// The design size; controls locked to the right or bottom keep their distance
// to that edge.
constexpr int designWidth = 900;
constexpr int designHeight = 600;

} // namespace

windowOffset_display::windowOffset_display(QWidget *parent) : QWidget(parent)
{
    // Qt does not clear the background for an opaque widget, so the Paint handler has to cover the
    // whole rectangle. Once pages are loaded, the first fill in display_Paint does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void windowOffset_display::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The painter lives on this stack frame, so a Paint handler must draw during the emit and must
    // not keep the reference.
    emit Paint(painter);
}

void windowOffset_display::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A press of whichever button sets the drag's start, while mouseMoveEvent below asks for the
    // left one.
    emit MouseDown(at.x(), at.y());
    event->accept();
}

void windowOffset_display::mouseMoveEvent(QMouseEvent *event)
{
    // A move event carries no single button, so the set of held buttons is tested. Without mouse
    // tracking Qt sends moves just while a button is down.
    if (event->buttons() & Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        emit MouseDrag(at.x(), at.y());
    }
    event->accept();
}

windowOffset::windowOffset(QWidget *parent) : QDialog(parent), showMessage(houseMessage)
{
    setWindowTitle(QStringLiteral("基準位置の微調整"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Set before the controls are built, because placeControls measures the window against the
    // design size. Qt holds back the resize event of a hidden widget until it is shown, so
    // resizeEvent does not meet missing controls here.
    resize(designWidth, designHeight);
    setMinimumSize(designWidth, designHeight);
    setMaximumSize(32000, 32000);
    createControls();
}

windowOffset::~windowOffset() = default;

// Applies to the whole process, not to one window. An empty function switches the information
// command off again.
void windowOffset::setAboutOpener(std::function<void(QWidget *)> opener)
{
    aboutOpener() = std::move(opener);
}

// Runs from the C++ constructor, before there is a job, so handlers connected here have to cope
// with a null job if they can fire early.
void windowOffset::createControls()
{
    display = new windowOffset_display(this);
    connect(display, &windowOffset_display::Paint, this, &windowOffset::display_Paint);
    connect(display, &windowOffset_display::MouseDown, this, &windowOffset::display_MouseDown);
    connect(display, &windowOffset_display::MouseDrag, this, &windowOffset::display_MouseDrag);

    // Children of a group are given in window coordinates and moved into it.
    const auto inParent = [](QWidget *control, QWidget *parent, QRect place) {
        // mapTo gives the parent's corner in the window, and subtracting it turns window
        // coordinates into the parent's own. The picker at (766, 50) in a group at (732, 21) lands
        // at (34, 29). The parent must have its geometry before its children are placed.
        control->setGeometry(place.translated(-parent->mapTo(parent->window(), QPoint(0, 0))));
    };
    const auto group = [this](const QString &caption, QRect place) {
        auto *box = new GroupBoxUnity(this);
        box->setTitle(caption);
        box->setGeometry(place);
        return box;
    };
    const auto other = [&](int index, QWidget *parent, const QString &text, QRect place) {
        auto *label = new windowOffset_texOther(parent);
        inParent(label, parent, place);
        label->setText(text);
        texOther[index] = label;
    };

    GroupBoxUnity3 = group(QStringLiteral("基準位置"), {732, 21, 150, 138});
    refPoint = new referencePoints(GroupBoxUnity3);
    inParent(refPoint, GroupBoxUnity3, {766, 50, 80, 95});
    // The design greys the picker out, yet the window expects its clicks and
    // OK stores its point: it is enabled, so the reference point can be chosen.
    refPoint->setEnabledFlag(true);
    connect(refPoint, &referencePoints::Clicked, this, &windowOffset::refPoint_Clicked);

    GroupBoxUnity1 = group(QStringLiteral("座標移動"), {732, 171, 150, 150});
    other(0, GroupBoxUnity1, QStringLiteral("移動幅 (x)"), {741, 194, 100, 20});
    other(1, GroupBoxUnity1, QStringLiteral("mm"), {847, 226, 30, 20});
    other(2, GroupBoxUnity1, QStringLiteral("移動幅 (y)"), {741, 254, 100, 20});
    other(3, GroupBoxUnity1, QStringLiteral("mm"), {847, 284, 30, 20});
    for (int i = 0; i < 2; ++i) {
        auto *field = new windowOffset_texOffset(GroupBoxUnity1);
        inParent(field, GroupBoxUnity1, {763, i == 0 ? 216 : 276, 80, 28});
        texOffset[size_t(i)] = field;
        connect(field, &TextFieldUnity::Open, field, [field] { field->size(1); });
        // textChanged also fires for setText, so dragged and loaded values pass through the same
        // cleaning and storing as typed ones; textEdited would miss them. The index is captured by
        // value because the loop variable is gone when the signal comes.
        connect(field, &QLineEdit::textChanged, this, [this, i] { texOffset_TextChange(i); });
    }

    GroupBoxUnity2 = group(QStringLiteral("座標移動（新版）"), {732, 363, 150, 138});
    other(4, GroupBoxUnity2, QStringLiteral("移動幅 (x)"), {741, 384, 100, 20});
    other(6, GroupBoxUnity2, QStringLiteral("移動幅 (y)"), {741, 439, 100, 20});
    other(5, GroupBoxUnity2, QStringLiteral("mm"), {847, 416, 30, 20});
    other(7, GroupBoxUnity2, QStringLiteral("mm"), {847, 469, 30, 20});
    for (int i = 0; i < 2; ++i) {
        auto *field = new windowOffset_texAfter(GroupBoxUnity2);
        inParent(field, GroupBoxUnity2, {763, i == 0 ? 406 : 461, 80, 28});
        field->setVisible(false);
        field->setEnabled(false);
        texAfter[size_t(i)] = field;
    }
    GroupBoxUnity2->setVisible(false);

    btnCommit = new PushButtonUnity(this);
    btnCommit->setText(QStringLiteral("OK"));
    // Without focus the buttons leave the cursor in the field being edited when they are clicked.
    btnCommit->setFocusPolicy(Qt::NoFocus);
    connect(btnCommit, &QPushButton::clicked, this, &windowOffset::btnCommit_Action);
    btnClose = new PushButtonUnity(this);
    btnClose->setText(QStringLiteral("キャンセル"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    connect(btnClose, &QPushButton::clicked, this, &windowOffset::btnClose_Action);

    canPrev = new QWidget(this);
    canPrev->setGeometry(15, 0, 165, 35);
    // Stays hidden until Event_Open finds at least one file to show.
    canPrev->setVisible(false);
    checkImage = new CheckBoxUnity(canPrev);
    inParent(checkImage, canPrev, {22, 7, 20, 20});
    checkImage->setFocusPolicy(Qt::NoFocus);
    // toggled fires for changes made by code too. Event_Open and texImage_Click depend on this:
    // they set the check state and leave the page loading to checkImage_Action.
    connect(checkImage, &QCheckBox::toggled, this, &windowOffset::checkImage_Action);
    texImage = new LabelUnity(canPrev);
    inParent(texImage, canPrev, {43, 8, 133, 20});
    texImage->setText(QStringLiteral("登録ファイルを表示する"));
    connect(texImage, &LabelUnity::Click, this, &windowOffset::texImage_Click);
    texImage->captionOf(checkImage);

    canPage = new QWidget(this);
    canPage->setGeometry(184, 0, 136, 35);
    canPage->setVisible(false);
    arrowPage = new UpDownArrowsUnity(canPage);
    inParent(arrowPage, canPage, {192, 7, 18, 23});
    arrowPage->setFocusPolicy(Qt::NoFocus);
    connect(arrowPage, &UpDownArrowsUnity::Up, this, &windowOffset::arrowPage_Up);
    connect(arrowPage, &UpDownArrowsUnity::Down, this, &windowOffset::arrowPage_Down);
    texPage = new TextFieldUnity(canPage);
    inParent(texPage, canPage, {212, 8, 40, 22});
    texPage->setText(QStringLiteral("1"));
    // The window sees the page field's keys before the field does; eventFilter picks out Enter
    // there.
    texPage->installEventFilter(this);
    texLastpage = new LabelUnity(canPage);
    inParent(texLastpage, canPage, {260, 8, 32, 20});
    texLastpage->setText(QStringLiteral("/ 1"));

    wheel = new QProgressBar(this);
    // An empty range turns the bar into a busy indicator without a percentage.
    wheel->setRange(0, 0);
    wheel->setTextVisible(false);
    wheel->setVisible(false);

    Label1 = new QLabel(QStringLiteral("※ 移動対象を掴んで動かすことができます"), this);
    QFont small = Label1->font();
    setHouseFontSize(small, 10);
    Label1->setFont(small);
    QPalette grey = Label1->palette();
    grey.setColor(QPalette::WindowText, QColor(102, 102, 102));
    Label1->setPalette(grey);
    Label1->setTextFormat(Qt::PlainText);

    // A QLabel guesses whether its text is rich text; plain text shows captions exactly as
    // written. findChildren searches the whole tree, labels inside groups included, so this has to
    // follow the creation of the last label.
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // The tab chain is built pair by pair: x offset, y offset, then page number.
    setTabOrder(texOffset[0], texOffset[1]);
    setTabOrder(texOffset[1], texPage);
    placeControls();
}

// Spreads the window's surplus over the design size: right-hand controls move by it and the canvas
// grows by it. At 1000 x 700 both surpluses are 100, so the canvas becomes 800 x 650 and the OK
// button sits at (841, 611). The pointers are used unchecked, so createControls calls this last.
void windowOffset::placeControls()
{
    const int right = width() - designWidth;
    const int bottom = height() - designHeight;
    display->setGeometry(15, 35, 700 + right, 550 + bottom);
    GroupBoxUnity3->move(732 + right, 21);
    GroupBoxUnity3->resize(150, 138);
    GroupBoxUnity1->setGeometry(732 + right, 171, 150, 150);
    GroupBoxUnity2->setGeometry(732 + right, 363, 150, 138);
    btnCommit->setGeometry(741 + right, 511 + bottom, 135, 34);
    btnClose->setGeometry(741 + right, 551 + bottom, 135, 34);
    wheel->setGeometry(875 + right, 9, 16, 16);
    Label1->setGeometry(15, 580 + bottom, 363, 20);
}

void windowOffset::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls();
    // Has to follow placeControls, since getJustRate measures the canvas at its new size.
    imageScale_ = getJustRate();
    scaled_ = {};
    display->update();
}

// Keys that takeButtonKey does not claim go on to QDialog. A dialog rejected from there leaves
// result null, the same outcome as a cancel.
void windowOffset::keyPressEvent(QKeyEvent *event)
{
    if (!takeButtonKey(event))
        QDialog::keyPressEvent(event);
}

QRect windowOffset::openingGeometry(QSize screen, QSize current)
{
    // The current height cancels out, so the result is nine tenths of the screen height, centred
    // vertically over the full width. A 1920 x 1080 screen and a 600 high window give r = 1.62,
    // height 972 and top 54. The current height must not be zero.
    const double r = 0.9 * screen.height() / current.height();
    const int height = int(std::trunc(current.height() * r));
    return {0, (screen.height() - height) / 2, screen.width(), height};
}

void windowOffset::constructor(const jobRef &given, const QStringList &givenFiles)
{
    // Editing a clone keeps the caller's job unchanged when the user cancels. A null job is
    // replaced by a default one, so the rest of the opening can use job without a check.
    job = given ? given->clone() : std::make_shared<jobObject>();
    files = givenFiles;
    // Event_Open reads files[0] and files[1], and the paint needs two pages, so a short list is
    // filled up with empty paths.
    while (files.size() < 2)
        files.append(QString());
    // Goes before Event_Open, which measures the switch's caption in the house font.
    openHouseControls(this);
    Event_Open();
}

void windowOffset::Event_Open()
{
    // Without a screen the window keeps its present size. The geometry is set before the maximised
    // state, so it is what the window returns to when restored.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(openingGeometry(screen->size(), size()));
    setWindowState(windowState() | Qt::WindowMaximized);
    QCoreApplication::processEvents();
    // A4 at 150 pixels per inch.
    rectDefault = QSizeF(1240.1574803149606, 1753.9370078740158);
    // The switch's caption is set in the house font only now; where it is
    // wider than its place, the place grows and the page controls move right.
    const int captionWidth = std::max(texImage->width(), texImage->sizeHint().width());
    texImage->resize(captionWidth, texImage->height());
    // The caption starts at x 28 inside canPrev. A caption 150 wide makes canPrev 28 + 150 + 4 =
    // 182 wide; its right edge is then 196, as QRect counts the last pixel, and canPage moves from
    // 184 to 201. A caption within 133 leaves both where the design puts them.
    canPrev->resize(std::max(canPrev->width(), texImage->x() + captionWidth + 4), canPrev->height());
    canPage->move(std::max(canPage->x(), canPrev->geometry().right() + 5), canPage->y());
    if (!files[0].isEmpty() || !files[1].isEmpty()) {
        canPrev->setVisible(true);
        // Checking the box emits toggled, so checkImage_Action shows the page controls and loads
        // page 1 before the next lines run.
        checkImage->setChecked(true);
    }
    offsetUpdate();
    // With no files the switch stays off and nothing has been loaded yet; this call is then what
    // fills images_ and dpis_, without which display_Paint draws nothing.
    pageChange(1);
    display->update();
}

void windowOffset::btnCommit_Action()
{
    const double x = leadingNumber(texOffset[0]->text());
    const double y = leadingNumber(texOffset[1]->text());
    // Both limits themselves are allowed. Typing and dragging are not checked against them, so
    // this is the one place where an offset out of range is stopped.
    if (x > offsetLimit || y > offsetLimit || x < -offsetLimit || y < -offsetLimit) {
        showMessage(this,
                    QStringLiteral("座標移動の数値は -") + decimalText(offsetLimit) + QStringLiteral(" 〜 ") +
                        decimalText(offsetLimit) + QStringLiteral(" の範囲で入力してください"),
                    MessageDialogUnity::GraphicsStop);
        // The dialog stays open with the fields as they are, and result is still null.
        return;
    }
    // The reference point reaches the job here and not at the click, unlike the offsets, which
    // texOffset_TextChange stores as they change.
    job->alignmentPoint = refPoint->value();
    job->alignmentOffset->x = x;
    job->alignmentOffset->y = y;
    result = job;
    accept();
}

void windowOffset::btnClose_Action()
{
    // openOffsetEditor hands result to its caller, where null means that nothing was confirmed.
    result = nullptr;
    reject();
}

bool windowOffset::_menuItem_info_Action()
{
    if (aboutOpener())
        aboutOpener()(this);
    return true;
}

bool windowOffset::_menuItem_close_Action()
{
    // Goes through the button, so the menu command ends the dialog by the same path as a click on
    // it.
    btnClose->click();
    return false;
}

// ---- input ----

void windowOffset::offsetUpdate()
{
    refPoint->setValue(job->alignmentPoint);
    // Setting x runs texOffset_TextChange(0), which writes back x alone, so the job's y is still
    // the loaded value when the next line reads it.
    texOffset[0]->setText(decimalText(job->alignmentOffset->x));
    texOffset[1]->setText(decimalText(job->alignmentOffset->y));
    // A field that already showed the text raised no change: the job takes
    // the fields' numbers all the same.
    job->alignmentOffset->x = leadingNumber(texOffset[0]->text());
    job->alignmentOffset->y = leadingNumber(texOffset[1]->text());
}

void windowOffset::texOffset_TextChange(int index)
{
    windowOffset_texOffset *field = texOffset[size_t(index)];
    const cleanedOffsetText cleaned = cleanOffsetText(field->text(), field->cursorPosition());
    // setText raises textChanged and enters this method again. The comparison ends that recursion,
    // because text that cleaning leaves alone is not set a second time.
    if (cleaned.text != field->text())
        field->setText(cleaned.text);
    // setText moves the cursor to the end; this puts it back where the cleaning worked out it
    // belongs, so typing in the middle of a number can go on.
    field->setCursorPosition(cleaned.cursor);
    if (job) {
        const double value = leadingNumber(field->text());
        if (index == 0)
            job->alignmentOffset->x = value;
        else
            job->alignmentOffset->y = value;
    }
    display->update();
}

void windowOffset::refPoint_Clicked()
{
    // display_Paint asks the picker for its value directly, so a repaint is enough to show the new
    // point.
    display->update();
}

void windowOffset::display_MouseDown(int x, int y)
{
    // Canvas pixels from which the next drag step is measured.
    moveX = x;
    moveY = y;
}

void windowOffset::display_MouseDrag(int x, int y)
{
    // Converting pixels into millimetres takes a resolution and a positive scale. Before a page is
    // loaded there is neither, and the drag is ignored.
    if (!job || dpis_.size() < 2 || !(imageScale_ > 0))
        return;
    const double ox = leadingNumber(texOffset[0]->text());
    const double oy = leadingNumber(texOffset[1]->text());
    // The moving page's offset is counted in the base page's resolution, as display_Paint does; a
    // different choice here would let the picture drift from the mouse.
    const int64_t r = dpis_[job->base == 1 ? 1 : 0];
    texOffset[0]->setText(decimalText(draggedOffset(ox, int64_t(x) - moveX, r, imageScale_)));
    texOffset[1]->setText(decimalText(draggedOffset(oy, int64_t(y) - moveY, r, imageScale_)));
    // The step is added to the number already in the field, so the start moves along with the
    // mouse. A press at 100 followed by moves to 104 and 109 adds 4 and then 5 pixels; with a
    // fixed start it would add 4 and then 9.
    moveX = x;
    moveY = y;
    display->update();
}

// ---- pages ----

std::vector<previewPage> windowOffset::getPageImages(int64_t page)
{
    std::vector<previewPage> pages(size_t(files.size()));
    // Cleared for each load, so that a file skipped below does not keep the resolution of an
    // earlier page.
    loadedDpis_.assign(size_t(files.size()), 0);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].isEmpty() || !checkImage->isChecked())
            continue;
        const previewFile loaded = loadPreviewFile(files[i], page);
        pages[size_t(i)] = loaded.page;
        loadedDpis_[size_t(i)] = loaded.dpi;
        // The longer file decides: 3 and 5 pages give 5. The count does not fall again, so it
        // survives switching the pictures off.
        pageCount_ = std::max(pageCount_, loaded.pageCount);
    }
    texLastpage->setText(QStringLiteral("/ ") + QString::number(pageCount_));
    return completePreviewPages(pages, QSizeF(std::trunc(rectDefault.width()), std::trunc(rectDefault.height())));
}

// Has to run after getPageImages, whose loadedDpis_ it takes over. With the pictures switched off
// the resolution still comes from the files, so offsets are converted as before.
std::vector<int64_t> windowOffset::getPageDpis(int64_t)
{
    std::vector<int64_t> found(size_t(files.size()), 0);
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A file just loaded gave its resolution then; the others are read
        // from their headers, never decoded again.
        if (checkImage->isChecked() && size_t(i) < loadedDpis_.size() && !files[i].isEmpty())
            found[size_t(i)] = loadedDpis_[size_t(i)];
        else
            found[size_t(i)] = previewFileDpi(files[i]);
    }
    return completePreviewDpis(found);
}

void windowOffset::pageOperation(int64_t page)
{
    // The two ends are treated differently: a page past the last is refused with a message and the
    // shown page stays, while a number below 1 becomes 1. An up arrow on page 1 therefore loads
    // page 1 again.
    if (page > pageCount_) {
        showMessage(this, QString::number(page) + QStringLiteral("ページはありません"),
                    MessageDialogUnity::GraphicsCaution);
        return;
    }
    if (page < 1)
        page = 1;
    texPage->setText(QString::number(page));
    pageChange(page);
}

void windowOffset::pageChange(int64_t page)
{
    wheel->setVisible(true);
    // Loading blocks the event loop, so the busy indicator has to be painted before it starts.
    QCoreApplication::processEvents();
    texPage->setText(QString::number(page));
    // The order matters: getPageDpis uses resolutions found by getPageImages, and getJustRate uses
    // the sizes in images_.
    images_ = getPageImages(page);
    dpis_ = getPageDpis(page);
    imageScale_ = getJustRate();
    // scaledPicture compares sizes alone. Without this reset a new page of the same size would
    // show the previous page's picture.
    scaled_ = {};
    display->update();
    wheel->setVisible(false);
    QCoreApplication::processEvents();
}

void windowOffset::arrowPage_Down()
{
    pageOperation(pageNumberFromText(texPage->text()) + 1);
}

void windowOffset::arrowPage_Up()
{
    pageOperation(pageNumberFromText(texPage->text()) - 1);
}

void windowOffset::texPage_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const int start = texPage->cursorPosition();
    texPage->setText(asciiDigits(texPage->text()));
    pageOperation(pageNumberFromText(texPage->text()));
    // setText puts the cursor at the end, so the old position is restored, cut to the new length:
    // position 3 in a field that now holds "1" becomes 1.
    texPage->setCursorPosition(std::min(start, int(texPage->text().size())));
}

bool windowOffset::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == texPage && event->type() == QEvent::KeyPress)
        texPage_KeyDown(static_cast<QKeyEvent *>(event)->key());
    // The key is not swallowed here; after the page change it goes on through the normal handling.
    return QDialog::eventFilter(watched, event);
}

void windowOffset::checkImage_Action()
{
    if (checkImage->isChecked()) {
        // Switching on starts again at page 1. Switching off keeps the page number and the page
        // controls, and the reload below then skips the files' pictures.
        texPage->setText(QStringLiteral("1"));
        canPage->setVisible(true);
    }
    pageChange(pageNumberFromText(texPage->text()));
    display->update();
}

void windowOffset::texImage_Click()
{
    checkImage->setChecked(!checkImage->isChecked());
}

// ---- preview ----

double windowOffset::getJustRate() const
{
    std::vector<QSizeF> sizes;
    for (const previewPage &page : images_)
        sizes.push_back(page.size);
    return offsetJustRate(display->width(), display->height(), sizes);
}

// Smooth scaling is slow, so the result is kept between paints and made again when the wanted size
// differs. Ignoring the aspect ratio yields exactly that size; otherwise the comparison could fail
// on each repaint. The returned reference lasts until scaled_ is reset or this entry is remade.
const QImage &windowOffset::scaledPicture(size_t index, QSize size)
{
    QImage &cached = scaled_[index];
    if (cached.size() != size)
        cached = images_[index].picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return cached;
}

void windowOffset::display_Paint(QPainter &painter)
{
    if (images_.size() < 2 || dpis_.size() < 2 || !job)
        return;
    const int cw = display->width();
    const int ch = display->height();
    const double s = imageScale_;
    painter.fillRect(display->rect(), QColor(200, 200, 200));

    // Width and height are taken separately, so the common area can be larger than either page:
    // 1000 x 1400 and 1200 x 900 give 1200 x 1400.
    const QSizeF common(std::max(images_[0].size.width(), images_[1].size.width()),
                        std::max(images_[0].size.height(), images_[1].size.height()));
    const int base = job->base == 1 ? 1 : 0;
    // The base comes first and the moving page last, so the moving one lies on top. A base of 1
    // gives {1, 0}; other values count as 0.
    const int order[2] = {base, 1 - base};
    QPointF shift[2];
    QString caption[2];
    for (int i = 0; i < 2; ++i) {
        caption[i] = (i == base ? QStringLiteral("ベース画像（") : QStringLiteral("移動対象（")) + versionNames[i] +
                     QStringLiteral("）");
        shift[i] = anchorShift(refPoint->value(), common, images_[size_t(i)].size, s);
        if (i != base) {
            const int64_t r = dpis_[size_t(base)];
            shift[i] += QPointF(offsetShift(leadingNumber(texOffset[0]->text()), r, s),
                                offsetShift(leadingNumber(texOffset[1]->text()), r, s));
        }
    }
    const auto pageRect = [&](int i) {
        const QSizeF drawn = images_[size_t(i)].size * s;
        // Pages are placed by their centres. A 1000 x 1400 page at scale 0.25 on a 700 x 550
        // canvas is drawn 250 x 350 with its corner at (225, 100) when it has no shift.
        const QPointF centre(cw / 2.0 + shift[i].x(), ch / 2.0 + shift[i].y());
        return QRectF(centre - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    };

    // Both white sheets go down before either picture. Drawn together with its picture, the moving
    // page's sheet would hide the base page.
    for (int i : order)
        painter.fillRect(pageRect(i), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i : order) {
        const QRectF target = pageRect(i);
        // Half opacity lets both pages show through where they overlap; it is set back afterwards
        // so that guides, frames and captions are solid.
        painter.setOpacity(0.5);
        // The cache needs whole pixels, while the target rectangle keeps its fractions. The
        // minimum of 1 prevents an empty picture at a very small scale.
        const QSize pixels(std::max(1, int(std::lround(target.width()))), std::max(1, int(std::lround(target.height()))));
        painter.drawImage(target, scaledPicture(size_t(i), pixels));
        painter.setOpacity(1);
    }

    // The guides come from the common area without the shifts, so they stand still while a page is
    // dragged.
    const guideBox guide = offsetGuideBox(cw, ch, s, common);
    painter.setPen(QColor(240, 240, 240));
    painter.drawLine(QPointF(guide.left, 0), QPointF(guide.left, ch));
    painter.drawLine(QPointF(guide.right, 0), QPointF(guide.right, ch));
    painter.drawLine(QPointF(0, guide.top), QPointF(cw, guide.top));
    painter.drawLine(QPointF(0, guide.bottom), QPointF(cw, guide.bottom));

    QFont font(houseFontFamily);
    setHouseFontSize(font, 10);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (int i : order) {
        // The frame runs 3 page pixels wide inside the page's edges.
        const QRectF target = pageRect(i);
        const double pen = 3 * s;
        const QColor colour = versionColours[i];
        painter.fillRect(QRectF(target.left(), target.top(), target.width(), pen), colour);
        painter.fillRect(QRectF(target.left(), target.bottom() - pen, target.width(), pen), colour);
        painter.fillRect(QRectF(target.left(), target.top(), pen, target.height()), colour);
        painter.fillRect(QRectF(target.right() - pen, target.top(), pen, target.height()), colour);
    }
    // The captions come after both frames, so that no page's frame covers one.
    for (int i : order) {
        const QColor colour = versionColours[i];
        const QPoint centre = captionCentre(i, shift[i], cw, ch, s, images_[size_t(i)].size);
        const QRectF box(centre.x() - 80, centre.y() - 10, 160, 20);
        painter.fillRect(box, colour);
        const double textHeight = metrics.height();
        // With a text height of 14 the baseline lies 20 - 3 = 17 pixels below the top of the 20
        // pixel box. Across, a caption 100 wide starts 30 pixels in.
        const int baseline = int((20 - (20 - textHeight) / 2));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(box.left() + (160 - metrics.horizontalAdvance(caption[i])) / 2, box.top() + baseline),
                         caption[i]);
    }
}

jobRef openOffsetEditor(QWidget *parent, const jobRef &job, const QStringList &files)
{
    windowOffset window(parent);
    // Has to come before exec, because it brings in the job and loads the first page.
    window.constructor(job, files);
    window.exec();
    // The shared pointer is copied out before the window on this stack is destroyed, so the edited
    // job outlives it.
    return window.result;
}
