/*
 * Shows the result of an inspection page by page, as four layers of one size: two kinds of picture
 * for each of two versions. pageChange loads a page through getPageShapes, fitPage picks its rate,
 * and repaintDisplay hands the layer chosen by layerIndex to the canvas. Zoom, scroll bars and
 * Space drags all work on rectRange and offset, and `changing` marks updates made from code. Page
 * loading handles events, so `building` turns away page requests that arrive meanwhile and puts
 * off a close. Event_Close gives up the engine, after which brenk is null.
 */
#include "ui/viewer/windowDisplay.h"

#include "ui/controls/BevelButtonUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/RadioButtonUnity.h"
#include "ui/controls/TextFieldDrag.h"
#include "ui/controls/UpDownArrowsUnity.h"
#include "ui/controls/houseControl.h"
#include "ui/menus/houseMenuBar.h"
#include "ui/menus/menuDisplay_macintosh.h"
#include "ui/menus/menuDisplay_windows.h"
#include "platform/font/houseFont.h"
#include "ui/viewer/displayCanvas.h"
#include "ui/viewer/pageListDelegate.h"
#include "ui/viewer/pageNumberText.h"
#include "ui/run/progressWheel.h"
#include "ui/viewer/viewerZoom.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QAction>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int designWidth = 920;
constexpr int designHeight = 600;
constexpr int listWidth = 100;
// One notch of a mouse wheel without pixel deltas scrolls this far.
constexpr int wheelNotchPixels = 40;

QFrame *separatorBar(QWidget *parent)
{
    auto *bar = new QFrame(parent);
    bar->setAutoFillBackground(true);
    bar->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgb(204, 204, 204);"));
    return bar;
}

} // namespace

// The order matters: Layout makes the central widget that CreateControls fills, and Event_Open
// comes last because it loads page 1 through the finished controls.
windowDisplay::windowDisplay(brenkRef engine, QWidget *parent) : QMainWindow(parent), brenk(std::move(engine))
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    openHouseControls(this);
    popRate->size(2);
    for (LabelUnity *label : texOther)
        label->size(2);
    for (LabelUnity *label : texType)
        label->size(2);
    texPage->size(0);
    Event_Open();
}

windowDisplay::~windowDisplay()
{
    // A window destroyed without being closed still releases the engine.
    if (brenk) {
        autoTimer->stop();
        brenk->destructor();
        brenk.reset();
    }
}

void windowDisplay::Layout()
{
    houseMenuBar::install(this, getMenuDisplay_macintosh());
    auto *content = new QWidget(this);
    content->setMinimumSize(designWidth, designHeight);
    content->setMaximumSize(32000, 32000);
    setCentralWidget(content);
    // The content's resize events reach eventFilter, which lays the controls out again; no Qt
    // layout manages them.
    content->installEventFilter(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
}

void windowDisplay::CreateControls()
{
    QWidget *content = centralWidget();

    listPage = new QListWidget(content);
    listPage->setObjectName(QStringLiteral("listPage"));
    listPage->setItemDelegate(new pageListDelegate(listPage));
    listPage->setSelectionMode(QAbstractItemView::SingleSelection);
    listPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listPage->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listPage->setUniformItemSizes(true);
    listPage->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont listFont = listPage->font();
    setHouseFontSize(listFont, 12);
    listPage->setFont(listFont);
    connect(listPage, &QListWidget::itemSelectionChanged, this, &windowDisplay::listPage_Change);

    // A range of 0 to 0 means that the axis does not scroll, which other methods test as maximum()
    // != 0. Without tracking, dragging a slider reports its value only on release.
    for (QScrollBar **bar : {&scrollHeight, &scrollWidth}) {
        *bar = new QScrollBar(bar == &scrollHeight ? Qt::Vertical : Qt::Horizontal, content);
        (*bar)->setRange(0, 0);
        (*bar)->setSingleStep(1);
        (*bar)->setPageStep(20);
        (*bar)->setTracking(false);
    }
    scrollHeight->setObjectName(QStringLiteral("scrollHeight"));
    scrollWidth->setObjectName(QStringLiteral("scrollWidth"));
    connect(scrollHeight, &QScrollBar::valueChanged, this, &windowDisplay::scrollHeight_ValueChanged);
    connect(scrollWidth, &QScrollBar::valueChanged, this, &windowDisplay::scrollWidth_ValueChanged);

    display = new displayCanvas(content);
    display->setObjectName(QStringLiteral("display"));
    // The result tells the canvas whether the press begins a drag, which it does only in Space's
    // drag mode.
    display->MouseDown = [this](int x, int y) { return display_MouseDown(x, y); };
    display->MouseDrag = [this](int x, int y) { displayScroll(x, y); };
    display->MouseUp = [this] { display_MouseUp(); };
    // Leaving clears menuClosed, so that the next real entry gives the canvas the focus again.
    display->MouseExit = [this] {
        menuClosed = false;
        display_MouseUp();
    };
    display->MouseEnter = [this] { display_MouseEnter(); };
    display->MouseWheel = [this](QWheelEvent *event) { display_MouseWheel(event); };
    display->KeyDown = [this](QKeyEvent *event) { display_KeyDown(event); };
    display->KeyUp = [this](QKeyEvent *event) { display_KeyUp(event); };

    const char *versionCaptions[] = {"旧版", "新版"};
    for (int i = 0; i < 2; ++i) {
        btnImage[i] = new BevelButtonUnity(content);
        btnImage[i]->setObjectName(QStringLiteral("btnImage%1").arg(i));
        btnImage[i]->setText(QString::fromUtf8(versionCaptions[i]));
        btnImage[i]->setFocusPolicy(Qt::NoFocus);
        connect(btnImage[i], &BevelButtonUnity::Action, this, [this, i] { btnImage_Action(i); });
    }

    popRate = new PopupUnity(content);
    popRate->setObjectName(QStringLiteral("popRate"));
    connect(popRate, &QComboBox::currentIndexChanged, this, &windowDisplay::popRate_Change);

    const char *otherCaptions[] = {"表示サイズ", "表示ページ"};
    const char *typeCaptions[] = {"オリジナル", "検版結果"};
    for (int i = 0; i < 2; ++i) {
        texOther[i] = new LabelUnity(content);
        texOther[i]->setObjectName(QStringLiteral("texOther%1").arg(i));
        texOther[i]->setText(QString::fromUtf8(otherCaptions[i]));
        radioType[i] = new RadioButtonUnity(content);
        radioType[i]->setObjectName(QStringLiteral("radioType%1").arg(i));
        connect(radioType[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                repaintDisplay();
        });
        texType[i] = new LabelUnity(content);
        texType[i]->setObjectName(QStringLiteral("texType%1").arg(i));
        texType[i]->setText(QString::fromUtf8(typeCaptions[i]));
        connect(texType[i], &LabelUnity::Click, this, [this, i] { radioType[i]->setChecked(true); });
        texType[i]->captionOf(radioType[i]);
    }
    // This already raises repaintDisplay, so the canvas must exist by now. shapes is still empty,
    // so only the background is set.
    radioType[1]->setChecked(true);

    texPage = new TextFieldDrag(content);
    texPage->setObjectName(QStringLiteral("texPage"));
    texPage->setText(QStringLiteral("1"));
    texPage->MouseDown = [this](int x, int y) { return display_MouseDown(x, y); };
    connect(texPage, &TextFieldDrag::MouseDrag, this, &windowDisplay::displayScroll);
    texPage->installEventFilter(this);

    arrowPage = new UpDownArrowsUnity(content);
    arrowPage->setObjectName(QStringLiteral("arrowPage"));
    connect(arrowPage, &UpDownArrowsUnity::Up, this, &windowDisplay::arrowPage_Up);
    connect(arrowPage, &UpDownArrowsUnity::Down, this, &windowDisplay::arrowPage_Down);

    texLastpage = new LabelUnity(content);
    texLastpage->setObjectName(QStringLiteral("texLastpage"));
    texLastpage->setText(QStringLiteral("/ 1"));

    wheel = new progressWheel(content);
    wheel->setObjectName(QStringLiteral("wheel"));

    btnAuto = new BevelButtonUnity(content);
    btnAuto->setObjectName(QStringLiteral("btnAuto"));
    btnAuto->setText(QStringLiteral("表示切替（自動）"));
    btnAuto->setFocusPolicy(Qt::NoFocus);
    connect(btnAuto, &BevelButtonUnity::Action, this, &windowDisplay::btnAuto_Action);

    Rectangle1 = separatorBar(content);
    autoTimer = new QTimer(this);
    autoTimer->setInterval(500);
    connect(autoTimer, &QTimer::timeout, this, &windowDisplay::autoTimer_Action);
    Rectangle3 = separatorBar(content);

    // Names and paths shown here come from outside; none is read as markup.
    for (QLabel *label : {texOther[0], texOther[1], texType[0], texType[1], texLastpage})
        label->setTextFormat(Qt::PlainText);

    setTabOrder(listPage, scrollWidth);
    setTabOrder(scrollWidth, scrollHeight);
    setTabOrder(scrollHeight, texPage);
    placeControls();
}

// Whether the list is enabled doubles as whether it is shown: a disabled list is parked at x =
// -100 and the canvas takes its place. At 920 x 600 the canvas gets 805 x 515 at (100, 70) with
// the list and 905 x 515 at (0, 70) without it.
void windowDisplay::placeControls()
{
    QWidget *content = centralWidget();
    const int w = std::max(content->width(), designWidth);
    const int h = std::max(content->height(), designHeight);
    const int left = listPage->isEnabled() ? listWidth : 0;
    listPage->setGeometry(listPage->isEnabled() ? 0 : -listWidth, 70, listWidth, h - 70);
    display->setGeometry(left, 70, w - 15 - left, h - 85);
    scrollWidth->setGeometry(left, h - 15, w - 15 - left, 15);
    scrollHeight->setGeometry(w - 15, 70, 15, h - 85);
    wheel->setGeometry(w - 27, 6, 20, 20);

    btnImage[0]->setGeometry(20, 30, 120, 30);
    btnImage[1]->setGeometry(145, 30, 120, 30);
    popRate->setGeometry(450, 37, 80, 20);
    texOther[0]->setGeometry(455, 15, 80, 20);
    radioType[0]->setGeometry(24, 6, radioType[0]->isOpened() ? 15 : 16, 20);
    radioType[1]->setGeometry(116, 6, radioType[1]->isOpened() ? 15 : 16, 20);
    texOther[1]->setGeometry(560, 15, 80, 20);
    texPage->setGeometry(571, 37, 40, 22);
    arrowPage->setGeometry(551, 36, 18, 23);
    texLastpage->setGeometry(619, 38, 50, 20);
    texType[0]->setGeometry(45, 6, 65, 20);
    texType[1]->setGeometry(138, 6, 60, 20);
    btnAuto->setGeometry(284, 30, 120, 30);
    Rectangle1->setGeometry(425, 12, 3, 50);
    Rectangle3->setGeometry(273, 30, 3, 30);
}

void windowDisplay::AddMenuHandlers()
{
    const std::pair<const char *, bool (windowDisplay::*)()> bindings[] = {
        {"menuItem_save", &windowDisplay::_menuItem_save_Action},
        {"menuItem_print", &windowDisplay::_menuItem_print_Action},
        {"menuItem_before", &windowDisplay::_menuItem_before_Action},
        {"menuItem_after", &windowDisplay::_menuItem_after_Action},
        {"menuItem_change", &windowDisplay::_menuItem_change_Action},
        {"menuItem_zoomFit", &windowDisplay::_menuItem_zoomFit_Action},
        {"menuItem_zoomIn", &windowDisplay::_menuItem_zoomIn_Action},
        {"menuItem_zoomOut", &windowDisplay::_menuItem_zoomOut_Action},
        {"menuItem_diff", &windowDisplay::_menuItem_diff_Action},
        {"menuItem_origin", &windowDisplay::_menuItem_origin_Action},
        {"menuItem_close", &windowDisplay::_menuItem_close_Action},
        {"menuItem_pageUp", &windowDisplay::_menuItem_pageUp_Action},
        {"menuItem_pageDown", &windowDisplay::_menuItem_pageDown_Action},
        {"menuItem_autochange", &windowDisplay::_menuItem_autochange_Action},
        {"menuitem_pageList", &windowDisplay::_menuitem_pageList_Action},
    };
    for (const auto &[name, handler] : bindings)
        houseMenuBar::bind(this, QString::fromUtf8(name), [this, handler] { (this->*handler)(); });
}

// Prepares the window and then loads page 1. The rate rows and the checked version button come
// before pageChange, which selects the fitted row in the popup and paints the layer of that
// version.
void windowDisplay::Event_Open()
{
    houseMenuBar::install(this, getMenuDisplay_windows());
    watchMenusClosing(getMenuDisplay_windows());
    // "Ctrl++" as typed needs Shift on most keyboards: the key under "+" and
    // the keypad's plus and minus zoom too.
    if (houseMenuBar *bar = houseMenuBar::carriedBy(this)) {
        // setShortcuts replaces an action's whole list, so the plain Ctrl++ and Ctrl+- are listed
        // here again.
        const std::pair<const char *, QList<QKeySequence>> zoomKeys[] = {
            {"menuItem_zoomIn",
             {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+=")),
              QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus)}},
            {"menuItem_zoomOut",
             {QKeySequence(QStringLiteral("Ctrl+-")), QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Minus)}},
        };
        for (const auto &[name, keys] : zoomKeys)
            if (houseMenuItem *show = bar->Child(QStringLiteral("ShowMenu")))
                if (houseMenuItem *entry = show->Child(QString::fromUtf8(name)))
                    entry->action()->setShortcuts(keys);
    }
    // The first fit is made for the maximised window; it is shown so by the caller.
    if (QScreen *screen = this->screen())
        resize(screen->availableGeometry().size().expandedTo(minimumSizeHint()));
    setWindowState(windowState() | Qt::WindowMaximized);

    // Rows filled from code neither select nor raise the change.
    {
        // QComboBox selects row 0 by itself when the first item goes in; the blocker hides that,
        // and -1 leaves no rate chosen until fitPage picks one.
        const QSignalBlocker blocker(popRate);
        for (double rate : viewerZoom::rates())
            popRate->addItem(viewerZoom::rateText(rate));
        popRate->setCurrentIndex(-1);
    }
    const QString oldName = brenk->inputfiles.size() > 0 ? QFileInfo(brenk->inputfiles.at(0)).fileName() : QString();
    const QString newName = brenk->inputfiles.size() > 1 ? QFileInfo(brenk->inputfiles.at(1)).fileName() : QString();
    setWindowTitle(QStringLiteral("検査結果（ 旧版：") + oldName + QStringLiteral(" / 新版：") + newName +
                   QStringLiteral(" ）"));
    texLastpage->setText(QStringLiteral("/ ") + QString::number(brenk->pageCount));
    texPage->dragEnable = true;
    if (brenk->pageCount == 1) {
        arrowPage->setEnabled(false);
        texPage->setEnabled(false);
        display->setFocus();
    }
    listPageUpdate(brenk->pageCount > 1);
    // Without a job, or with any base but 1, the window opens on version 0.
    const int base = brenk->job && brenk->job->base == 1 ? 1 : 0;
    btnImage[base]->setChecked(true);
    pageChange(1);
    repaintDisplay();
}

// Keeps the chosen rate and recomputes only the scroll ranges and the centre for the new canvas
// size; it does not fit the page again. A negative row means that no rate has been chosen yet.
void windowDisplay::Event_Resized()
{
    const int row = popRate->currentIndex();
    if (row < 0)
        return;
    // Setting the bars raises their value handlers; `changing` silences their repaints, so that
    // one repaint follows when both axes are done.
    changing = true;
    scaleChange(row);
    changing = false;
    repaintDisplay();
}

// Watches two objects: the content, whose resize drives the layout, and the page field, whose keys
// are filtered before the line edit sees them. Returning true keeps an event from the field.
bool windowDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        // The canvas must have its new size before the scroll ranges are computed from it.
        placeControls();
        Event_Resized();
    } else if (watched == texPage) {
        if (event->type() == QEvent::ShortcutOverride)
            return texPage_ShortcutOverride(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyPress)
            return texPage_KeyDown(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease)
            display_KeyUp(static_cast<QKeyEvent *>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

void windowDisplay::closeEvent(QCloseEvent *event)
{
    if (building) {
        // The page build goes on with the engine; the close follows it.
        closePending = true;
        event->ignore();
        return;
    }
    Event_Close();
    event->accept();
}

// Runs once, whichever way the close comes. It drops the pictures first, then the engine, and
// emits closed last, which ends the loop in runModal.
void windowDisplay::Event_Close()
{
    if (closedDown)
        return;
    closedDown = true;
    autoTimer->stop();
    print.reset();
    display->setView(QImage(), shapeScale, offset);
    display->dropScaled();
    // The vector keeps its length and only the images become null, which is why repaintDisplay
    // tests isNull as well as the size.
    for (auto layer = shapes.rbegin(); layer != shapes.rend(); ++layer)
        *layer = QImage();
    if (brenk) {
        brenk->destructor();
        brenk.reset();
    }
    emit closed();
}

void windowDisplay::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

void windowDisplay::Event_Activate()
{
    bringDialogOwnerToFront();
}

// Shows the window maximised and returns only after it has closed. The wait for exposure is given
// three seconds, so a platform that does not report it cannot hold the window up for good.
void windowDisplay::runModal()
{
    if (closedDown)
        return;
    setWindowModality(Qt::ApplicationModal);
    showMaximized();
    // The first page was fitted before the window had its place on the
    // screen; once it is shown maximised the page is fitted again to the
    // canvas the operator sees.
    const QDeadlineTimer deadline(3000);
    while (!closedDown && !(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    // Event_Resized keeps the old rate when the canvas changes size, so a page fitted to another
    // size needs its rate chosen anew here.
    if (!closedDown && !building && pageShown && display->size() != fittedCanvas) {
        fitPage();
        repaintDisplay();
    }
    QEventLoop loop;
    connect(this, &windowDisplay::closed, &loop, &QEventLoop::quit);
    // The window may have closed while events were handled above. Its signal then came before the
    // connection, and entering the loop would wait for good.
    if (!closedDown)
        loop.exec();
}

int windowDisplay::versionShown() const
{
    return btnImage[0]->isChecked() ? 0 : 1;
}

// Computes the place in shapes that getPageShapes fills: kind 1 with version 1 is 2 * 1 + 1 = 3.
// If either pair has no checked button the result is 0, so the index stays within the four layers.
int windowDisplay::layerIndex() const
{
    const int kind = radioType[1]->isChecked() ? 1 : radioType[0]->isChecked() ? 0 : -1;
    const int version = btnImage[0]->isChecked() ? 0 : btnImage[1]->isChecked() ? 1 : -1;
    return kind < 0 || version < 0 ? 0 : 2 * kind + version;
}

// Unless four layers are loaded and the chosen one has pixels, the canvas gets a null image and
// draws only the background. update() merely queues the paint, so repeated calls can merge into
// one.
void windowDisplay::repaintDisplay()
{
    const bool shown = shapes.size() == 4 && !shapes[layerIndex()].isNull();
    display->setView(shown ? shapes[layerIndex()] : QImage(), shapeScale, offset);
    display->update();
}

// ---- Pages ----

bool windowDisplay::getPageShapes(int64_t page, std::vector<QImage> &layers, QSizeF &common)
{
    // The header band depends only on the page: it is made once for its four layers.
    const QImage header = brenk->getHeaderPicture(page - 1);
    // The pictures are gathered here first and reach layers only when all four have been read, so
    // a failure leaves layers and common untouched. They go in by kind, then version, the order
    // layerIndex counts on.
    std::vector<QImage> joined;
    for (int64_t kind = 0; kind < 2; ++kind)
        for (int64_t version = 0; version < 2; ++version) {
            // Pages count from 1 in this window and from 0 in the engine.
            QImage picture = brenk->temporaryPictures(page - 1, kind, version);
            if (picture.isNull() || closedDown)
                return false;
            joined.push_back(brenk->combinePictures(header, picture));
            if (joined.back().isNull())
                return false;
            // Lets the wheel turn and input be taken in between two pictures; the engine is tested
            // again afterwards, before its next use.
            QCoreApplication::processEvents();
            if (!brenk)
                return false;
        }
    // The four layers share the largest width and height found, so that switching between them
    // keeps rate, scroll ranges and centre valid.
    int width = 0;
    int height = 0;
    for (const QImage &picture : joined) {
        width = std::max(width, picture.width());
        height = std::max(height, picture.height());
    }
    for (QImage &picture : joined) {
        if (picture.size() == QSize(width, height)) {
            picture.convertTo(QImage::Format_RGB32);
            layers.push_back(std::move(picture));
        } else {
            QImage layer(width, height, QImage::Format_RGB32);
            layer.fill(Qt::white);
            QPainter painter(&layer);
            // A smaller picture is centred across and set on the bottom edge: 1000 x 1400 in a
            // 1200 x 1500 layer goes to (100, 100).
            painter.drawImage(QPointF((width - picture.width()) / 2.0, height - picture.height()), picture);
            painter.end();
            layers.push_back(std::move(layer));
        }
        // Each joined picture goes as soon as its layer stands.
        picture = QImage();
    }
    common = QSizeF(width, height);
    return true;
}

// Loads and shows a page; requests during a build or after the close are dropped. The number is
// not checked against the page count here, which pageOperation does for typed numbers and arrow
// steps.
void windowDisplay::pageChange(int64_t page)
{
    if (building || closedDown || !brenk)
        return;
    // Must be set before events are handled below, or a second request could start a build inside
    // this one.
    building = true;
    wheel->show();
    // repaint() draws the wheel at once, where a queued update could be held back by the reading
    // that follows.
    wheel->repaint();
    QCoreApplication::processEvents();

    // The shown page's layers are released before the next page's are read.
    const int64_t previous = visiblePage;
    // The canvas shares the pixels of the layer it shows, so it has to let go before
    // shapes.clear() can free them.
    display->setView(QImage(), shapeScale, offset);
    display->dropScaled();
    shapes.clear();
    std::vector<QImage> layers;
    QSizeF common;
    bool built = getPageShapes(page, layers, common);
    if (!built && !closedDown) {
        viewerOutput::message()(this, QString::number(page) + QStringLiteral("ページの検査結果画像を読み込めません"),
                                QStringLiteral("検査結果"), false);
        // The page on screen stays: its layers are read again.
        layers.clear();
        // After a reread, page takes the previous number, so the field and visiblePage name the
        // page really on screen. If that fails too, or there was no earlier page, nothing is
        // shown.
        if (previous > 0 && previous != page && getPageShapes(previous, layers, common))
            page = previous;
        else
            layers.clear();
    }
    wheel->hide();

    if (!layers.empty() && !closedDown) {
        shapes = std::move(layers);
        // rectPage and pageShown must be set before fitPage, since scaleChange does nothing
        // without a page and computes from rectPage.
        rectPage = common;
        pageShown = true;
        texPage->setText(QString::number(page));
        visiblePage = page;
        fitPage();
    } else if (layers.empty()) {
        pageShown = false;
    }
    // Cleared before the close below, because closeEvent would otherwise put it off again.
    building = false;
    repaintDisplay();
    if (closePending) {
        closePending = false;
        close();
    }
}

// Chooses the fitting rate and applies it, leaving the repaint to the caller. `changing` keeps
// popRate_Change from scaling a second time and the scroll bars' handlers from repainting.
void windowDisplay::fitPage()
{
    shapeScale = getJustRate();
    changing = true;
    popRate->setCurrentIndex(viewerZoom::rowOf(shapeScale));
    offset = QPointF(0, 0);
    scaleChange(popRate->currentIndex());
    changing = false;
    // Remembered so that runModal can tell whether the canvas has changed size since this fit.
    fittedCanvas = display->size();
}

// Above the last page a message appears and the shown page stays; 0 and negative numbers lead to
// page 1.
void windowDisplay::pageOperation(int64_t page)
{
    if (building || !brenk)
        return;
    if (page > brenk->pageCount) {
        viewerOutput::message()(this, QString::number(page) + QStringLiteral("ページはありません"),
                                QStringLiteral("検査結果"), false);
        return;
    }
    page = std::max<int64_t>(page, 1);
    texPage->setText(QString::number(page));
    pageChange(page);
}

// ---- Zoom and scrolling ----

double windowDisplay::getJustRate() const
{
    return viewerZoom::justRate(rectPage.width(), rectPage.height(), display->width(), display->height());
}

// Applies a table row to both axes and leaves the repaint to the caller. applyRate gets the bars'
// old value and maximum, so the same relative place stays in view across the change.
void windowDisplay::scaleChange(int row)
{
    const auto &rates = viewerZoom::rates();
    if (!pageShown || row < 0 || row >= int(rates.size()))
        return;
    shapeScale = rates[size_t(row)];
    const viewerZoom::axis across = viewerZoom::applyRate(rectPage.width() * shapeScale, display->width(),
                                                          scrollWidth->value(), scrollWidth->maximum());
    const viewerZoom::axis down = viewerZoom::applyRate(rectPage.height() * shapeScale, display->height(),
                                                        scrollHeight->value(), scrollHeight->maximum());
    // The range comes first: setMaximum and setValue can raise scrollWidth_ValueChanged, which
    // computes the centre from rectRange.right.
    rectRange.left = across.low;
    rectRange.right = across.high;
    scrollWidth->setMaximum(across.maximum);
    scrollWidth->setValue(across.value);
    // Sets the centre even when the bar did not change and so raised nothing. A page that fits
    // takes the exact middle: on an 805 pixel canvas that is 402.5, where the handler would give
    // 402.
    offset.setX(across.fits ? across.offset : double(rectRange.right - scrollWidth->value()));
    rectRange.top = down.low;
    rectRange.bottom = down.high;
    scrollHeight->setMaximum(down.maximum);
    scrollHeight->setValue(down.value);
    offset.setY(down.fits ? down.offset : double(rectRange.bottom - scrollHeight->value()));
}

// Value 0 puts the centre at the right end of its range, which shows the page's left edge; with
// right = 500, a value of 600 moves the centre to -100.
void windowDisplay::scrollWidth_ValueChanged()
{
    offset.setX(double(rectRange.right - scrollWidth->value()));
    if (!changing)
        repaintDisplay();
}

void windowDisplay::scrollHeight_ValueChanged()
{
    offset.setY(double(rectRange.bottom - scrollHeight->value()));
    if (!changing)
        repaintDisplay();
}

// Moves the page with the pointer in drag mode. On an axis that scrolls, the bar is moved and its
// handler sets the centre; on the other the centre is set directly.
void windowDisplay::displayScroll(int x, int y)
{
    if (!keySpace)
        return;
    changing = true;
    display->setCursor(Qt::ClosedHandCursor);
    if (scrollWidth->maximum() != 0) {
        // The bar moves against the pointer: from x = 300 to 310 its value drops by 10 and the
        // page moves 10 to the right. dragPoint then follows, as each call adds only the step
        // since the last.
        scrollWidth->setValue(scrollWidth->value() - (x - int(dragPoint.x())));
        dragPoint.setX(x);
    } else {
        // Here the distance counts from the start of the drag, so dragPoint stays. For a page that
        // fits, left and right are equal, so the clamp holds it in the middle.
        offset.setX(std::clamp(dragOffset.x() + (x - dragPoint.x()), double(rectRange.left), double(rectRange.right)));
    }
    if (scrollHeight->maximum() != 0) {
        scrollHeight->setValue(scrollHeight->value() - (y - int(dragPoint.y())));
        dragPoint.setY(y);
    } else {
        offset.setY(std::clamp(dragOffset.y() + (y - dragPoint.y()), double(rectRange.top), double(rectRange.bottom)));
    }
    changing = false;
    repaintDisplay();
}

// Refuses the press outside drag mode, and the canvas then sends no drag or release for it.
// Otherwise it notes the starting pointer and centre for displayScroll.
bool windowDisplay::display_MouseDown(int x, int y)
{
    if (!keySpace)
        return false;
    dragOffset = offset;
    dragPoint = QPointF(x, y);
    return true;
}

// The closed hand sits on the canvas and the open hand on the window, so both are taken off.
void windowDisplay::display_MouseUp()
{
    display->unsetCursor();
    unsetCursor();
}

void windowDisplay::display_MouseEnter()
{
    // A menu that closes over the canvas leaves the pointer on it without the
    // pointer coming in: the focus stays where the menu's command left it, so
    // that after 編集 → すべてを選択 the page field's selection is typed over.
    if (menuClosed && QCursor::pos() == menuClosedAt)
        return;
    // Focus on entry lets the canvas see Space without a click first.
    display->setFocus();
}

// Walks the menu tree by recursion, since each submenu hides with its own signal. The pointer's
// place at that moment is what display_MouseEnter compares with.
void windowDisplay::watchMenusClosing(houseMenuItem *entry)
{
    if (QMenu *menu = entry->menu())
        connect(menu, &QMenu::aboutToHide, this, [this] {
            menuClosedAt = QCursor::pos();
            menuClosed = true;
        });
    for (int i = 0; i < entry->Count(); ++i)
        watchMenusClosing(entry->Item(i));
}

void windowDisplay::display_MouseWheel(QWheelEvent *event)
{
    // Pixel deltas where the device gives them; otherwise one notch (120
    // units) is a fixed distance, rolling towards the user moving down.
    QPoint step = -event->pixelDelta();
    // One notch rolled away from the user is 120 units: -120 * 40 / 120 = -40, so the bar's value
    // falls by 40 and the view moves towards the page's top.
    if (step.isNull())
        step = -event->angleDelta() * wheelNotchPixels / 120;
    if (scrollWidth->maximum() != 0)
        scrollWidth->setValue(scrollWidth->value() + step.x());
    if (scrollHeight->maximum() != 0)
        scrollHeight->setValue(scrollHeight->value() + step.y());
    repaintDisplay();
}

// ---- Keys and page navigation ----

bool windowDisplay::windowCursorSet() const
{
    // A window's cursor is never unset in Qt: unsetCursor leaves it the arrow.
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() != Qt::ArrowCursor;
}

// Asks for the pointer's present place, since a key event carries none. Row 0, where the canvas
// draws its grey line, does not count.
bool windowDisplay::pointerOverCanvas() const
{
    const QPoint at = display->mapFromGlobal(QCursor::pos());
    return at.x() >= 0 && at.x() <= display->width() && at.y() > 0 && at.y() <= display->height();
}

// Space held turns on drag mode even with the pointer elsewhere; only the open hand depends on the
// pointer being over the canvas.
void windowDisplay::display_KeyDown(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        heldKeys.insert(event->key());
    if (keyHeld(Qt::Key_Space)) {
        keySpace = true;
        if (pointerOverCanvas()) {
            if (!windowCursorSet())
                setCursor(Qt::OpenHandCursor);
        } else {
            unsetCursor();
        }
    } else {
        unsetCursor();
    }
}

void windowDisplay::display_KeyUp(QKeyEvent *event)
{
    // An auto-repeated release is no release: the key is still down.
    if (event->isAutoRepeat())
        return;
    // The release of any key, not only Space, ends drag mode and takes the hand away.
    heldKeys.remove(event->key());
    keySpace = false;
    unsetCursor();
}

// Decides which keys the page field gets: true swallows the key, false lets the line edit have it.
// With an editing or arrow key down the key passes; otherwise Space is swallowed and only a key
// whose text holds a digit goes through.
bool windowDisplay::texPage_KeyDown(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        heldKeys.insert(event->key());
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        if (keyHeld(key))
            return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // setText moves the caret to the end, so its place is saved here and restored below, cut
        // to the new length.
        const int caret = texPage->cursorPosition();
        texPage->setText(pageNumberText::halfWidthDigits(texPage->text()));
        // Text without a leading number reads as 0, which pageOperation turns into page 1.
        pageOperation(pageNumberText::saturatedPage(pageNumberText::leadingNumber(texPage->text())));
        texPage->setCursorPosition(std::min<int>(caret, int(texPage->text().size())));
    }
    if (keyHeld(Qt::Key_Space)) {
        if (pointerOverCanvas()) {
            if (!windowCursorSet())
                setCursor(Qt::OpenHandCursor);
            // Unlike in display_KeyDown, drag mode begins here only with the pointer over the
            // canvas.
            keySpace = true;
        } else {
            unsetCursor();
        }
        return true;
    }
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return !event->text().contains(digit);
}

bool windowDisplay::texPage_ShortcutOverride(QKeyEvent *event)
{
    // A line edit claims its editing keys (Ctrl+A, Ctrl+C, ...) before the
    // menu sees them, and the key-down rule then swallows them. The menu's
    // shortcuts come first: a key that is one of them is left to the menu,
    // whose Edit items act on the field's text; only the other keys reach the
    // field. The Edit items follow the focus, which may have come into the
    // field since the menus were last enabled.
    houseMenuBar *bar = houseMenuBar::carriedBy(this);
    if (!bar)
        return false;
    bar->enableMenuItems(this);
    if (!bar->enabledItemFor(QKeySequence(event->keyCombination())))
        return false;
    // An ignored override lets Qt offer the key to the menu's shortcuts, while returning true
    // keeps the line edit from claiming it.
    event->ignore();
    return true;
}

// Steps back from the number in the field; at 1 it does nothing. An empty field reads as 0, so -1
// is asked for and pageOperation makes it page 1.
void windowDisplay::arrowPage_Up()
{
    const double number = pageNumberText::leadingNumber(texPage->text());
    if (number != 1)
        arrowStep(pageNumberText::saturatedPage(number - 1));
    arrowChanging = false;
}

// There is no upper test here: one past the last page goes to pageOperation, which reports it.
void windowDisplay::arrowPage_Down()
{
    arrowStep(pageNumberText::saturatedPage(pageNumberText::leadingNumber(texPage->text()) + 1));
    arrowChanging = false;
}

void windowDisplay::arrowStep(int64_t target)
{
    // The arrows step from the number in the field, typed or shown. The page
    // asked for is kept also when it does not exist, so that holding an arrow
    // on the last page reports it once. A step during a page build is dropped
    // like every other request then, and so is not kept.
    if (building || target == arrowPress)
        return;
    pageOperation(target);
    arrowPress = target;
}

void windowDisplay::listPage_Change()
{
    const QList<QListWidgetItem *> selected = listPage->selectedItems();
    if (selected.isEmpty() || building)
        return;
    const int row = listPage->row(selected.constFirst());
    // A page whose number already stands in the field is not loaded again.
    if (texPage->text() == QString::number(row + 1))
        return;
    texPage->setText(QString::number(row + 1));
    pageChange(row + 1);
}

// Shows or hides the list through its enabled state, which placeControls reads; the layout is
// redone only when that state changes. Showing refills the rows from differentList, one count per
// row.
void windowDisplay::listPageUpdate(bool show)
{
    listPage->clear();
    if (show) {
        if (!listPage->isEnabled()) {
            listPage->setEnabled(true);
            placeControls();
        }
        for (int64_t count : brenk->differentList) {
            auto *item = new QListWidgetItem(QString(), listPage);
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(count));
            item->setSizeHint(QSize(listWidth - 4, pageListDelegate::rowHeight));
        }
    } else if (listPage->isEnabled()) {
        listPage->setEnabled(false);
        placeControls();
    }
}

// ---- Versions, layers and alternation ----

void windowDisplay::stopAlternation()
{
    // Button and timer change together, because the menu command reads the button to learn whether
    // the alternation runs.
    btnAuto->setChecked(false);
    autoTimer->stop();
}

// Shows one version and releases the other button. A press by the user or from a menu ends the
// alternation; one from autoTimer_Action does not, as `working` is set then.
void windowDisplay::btnImage_Action(int index)
{
    if (!working)
        stopAlternation();
    // Checked explicitly, so that pressing the version already shown cannot leave both buttons
    // off.
    btnImage[index]->setChecked(true);
    btnImage[1 - index]->setChecked(false);
    repaintDisplay();
}

void windowDisplay::btnAuto_Action()
{
    if (btnAuto->isChecked())
        autoTimer->start();
    else
        autoTimer->stop();
}

void windowDisplay::autoTimer_Action()
{
    // Holds only around the press below, so that the alternation does not stop itself.
    working = true;
    btnImage[btnImage[0]->isChecked() ? 1 : 0]->push();
    working = false;
}

void windowDisplay::popRate_Change()
{
    // While `changing` is set the new row comes from fitPage, which does the scaling itself.
    if (changing || popRate->currentIndex() < 0)
        return;
    changing = true;
    scaleChange(popRate->currentIndex());
    changing = false;
    repaintDisplay();
}

// ---- Menu commands ----

bool windowDisplay::_menuItem_before_Action()
{
    // Goes through the button, so the command ends the alternation just like a press.
    btnImage[0]->push();
    return true;
}

bool windowDisplay::_menuItem_after_Action()
{
    btnImage[1]->push();
    return true;
}

bool windowDisplay::_menuItem_change_Action()
{
    stopAlternation();
    btnImage[btnImage[0]->isChecked() ? 1 : 0]->push();
    return true;
}

bool windowDisplay::_menuItem_autochange_Action()
{
    if (btnAuto->isChecked()) {
        stopAlternation();
    } else {
        btnAuto->setChecked(true);
        autoTimer->start();
    }
    return true;
}

bool windowDisplay::_menuItem_origin_Action()
{
    radioType[0]->setChecked(true);
    return true;
}

bool windowDisplay::_menuItem_diff_Action()
{
    radioType[1]->setChecked(true);
    return true;
}

bool windowDisplay::_menuItem_zoomIn_Action()
{
    const int row = popRate->currentIndex();
    // Rows run from the largest rate down, so zooming in is one row up, and row 0, 300 %, is the
    // end. popRate_Change does the scaling.
    if (row > 0)
        popRate->setCurrentIndex(row - 1);
    return true;
}

bool windowDisplay::_menuItem_zoomOut_Action()
{
    const int row = popRate->currentIndex();
    if (row >= 0 && row < popRate->count() - 1)
        popRate->setCurrentIndex(row + 1);
    return true;
}

bool windowDisplay::_menuItem_zoomFit_Action()
{
    if (!pageShown)
        return true;
    shapeScale = getJustRate();
    popRate->setCurrentIndex(viewerZoom::rowOf(shapeScale));
    // The popup raises no change when the fitting row was already chosen, so the rate is applied
    // here in any case.
    scaleChange(popRate->currentIndex());
    repaintDisplay();
    return true;
}

bool windowDisplay::_menuItem_close_Action()
{
    // Goes through closeEvent, so a close during a build is put off here too.
    close();
    return true;
}

bool windowDisplay::_menuItem_pageUp_Action()
{
    menuPageStep(&UpDownArrowsUnity::changeUp);
    return true;
}

bool windowDisplay::_menuItem_pageDown_Action()
{
    menuPageStep(&UpDownArrowsUnity::changeDown);
    return true;
}

void windowDisplay::menuPageStep(void (UpDownArrowsUnity::*press)())
{
    // A step still under way takes the command; a single page has no steps.
    if (arrowChanging || !brenk || brenk->pageCount <= 1)
        return;
    // Set before the press, because arrowPage_Up and arrowPage_Down clear it when the step is
    // done.
    arrowChanging = true;
    (arrowPage->*press)();
}

bool windowDisplay::_menuitem_pageList_Action()
{
    if (!brenk)
        return true;
    listPageUpdate(!listPage->isEnabled());
    // Toggling moves the canvas's left edge by 100 pixels, so the scroll ranges are worked out
    // again at the same rate.
    Event_Resized();
    return true;
}
