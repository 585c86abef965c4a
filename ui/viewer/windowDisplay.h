#pragma once

#include "engine/brenkObject.h"
#include "output/resultPrintOperation.h"
#include "ui/viewer/viewerOutput.h"

#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <QSet>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class BevelButtonUnity;
class LabelUnity;
class PopupUnity;
class QFrame;
class QKeyEvent;
class QListWidget;
class QScrollBar;
class QWheelEvent;
class RadioButtonUnity;
class TextFieldDrag;
class UpDownArrowsUnity;
class displayCanvas;
class houseMenuItem;
class progressWheel;

// The result viewer: one finished inspection page by page, as any of its four
// page layers (unmarked or marked, old or new version), at a rate of the zoom
// table, with a page list, timed alternation of the versions, saving and
// printing of the marked result. It owns the engine from its construction
// until it closes, when it calls the engine's destructor.
class windowDisplay : public QMainWindow {
    Q_OBJECT
public:
    // Takes the finished engine and opens: the first page is on screen when
    // the constructor returns. The caller shows the window.
    explicit windowDisplay(brenkRef engine, QWidget *parent = nullptr);
    ~windowDisplay() override;

    // Shows the window application-modal and waits until it has closed.
    void runModal();

    // The engine, none once the window has closed.
    const brenkRef &engine() const { return brenk; }

    // The page layers of the shown page: index 2 x kind + version.
    const std::vector<QImage> &pageLayers() const { return shapes; }
    int64_t shownPage() const { return visiblePage; }
    double rate() const { return shapeScale; }
    QPointF centre() const { return offset; }
    // The layer the canvas draws: 2 x (selected kind) + (version down).
    int layerIndex() const;
    bool isBuilding() const { return building; }

    // The controls, for the menus' owner and for tests.
    QListWidget *listPage = nullptr;
    QScrollBar *scrollHeight = nullptr;
    QScrollBar *scrollWidth = nullptr;
    displayCanvas *display = nullptr;
    std::array<BevelButtonUnity *, 2> btnImage{};
    PopupUnity *popRate = nullptr;
    std::array<LabelUnity *, 2> texOther{};
    std::array<RadioButtonUnity *, 2> radioType{};
    TextFieldDrag *texPage = nullptr;
    UpDownArrowsUnity *arrowPage = nullptr;
    LabelUnity *texLastpage = nullptr;
    std::array<LabelUnity *, 2> texType{};
    progressWheel *wheel = nullptr;
    BevelButtonUnity *btnAuto = nullptr;
    QFrame *Rectangle1 = nullptr;
    QTimer *autoTimer = nullptr;
    QFrame *Rectangle3 = nullptr;

    // Page operations.
    void pageChange(int64_t page);
    void pageOperation(int64_t page);
    void scaleChange(int row);
    double getJustRate() const;
    // Fits the shown page to the canvas as it is now and selects the rate's row.
    void fitPage();
    void displayScroll(int x, int y);
    void listPageUpdate(bool show);

    // Menu commands.
    bool _menuItem_save_Action();
    bool _menuItem_print_Action();
    bool _menuItem_before_Action();
    bool _menuItem_after_Action();
    bool _menuItem_change_Action();
    bool _menuItem_zoomFit_Action();
    bool _menuItem_zoomIn_Action();
    bool _menuItem_zoomOut_Action();
    bool _menuItem_diff_Action();
    bool _menuItem_origin_Action();
    bool _menuItem_close_Action();
    bool _menuItem_pageUp_Action();
    bool _menuItem_pageDown_Action();
    bool _menuItem_autochange_Action();
    bool _menuitem_pageList_Action();

signals:
    // The window has closed and released the engine.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void Event_Resized();
    void Event_Close();
    void Event_Activate();
    void placeControls();

    // Builds the four layers of a page; False, with the message shown, when
    // one of its result pictures cannot be read.
    bool getPageShapes(int64_t page, std::vector<QImage> &layers, QSizeF &common);

    void listPage_Change();
    void scrollWidth_ValueChanged();
    void scrollHeight_ValueChanged();
    bool display_MouseDown(int x, int y);
    void display_MouseUp();
    void display_MouseEnter();
    void watchMenusClosing(houseMenuItem *entry);
    void display_MouseWheel(QWheelEvent *event);
    void display_KeyDown(QKeyEvent *event);
    void display_KeyUp(QKeyEvent *event);
    bool texPage_KeyDown(QKeyEvent *event);
    bool texPage_ShortcutOverride(QKeyEvent *event);
    void arrowPage_Up();
    void arrowPage_Down();
    void arrowStep(int64_t target);
    void btnImage_Action(int index);
    void btnAuto_Action();
    void autoTimer_Action();
    void popRate_Change();
    void repaintDisplay();
    void stopAlternation();
    bool pointerOverCanvas() const;
    bool windowCursorSet() const;
    bool keyHeld(int key) const { return heldKeys.contains(key); }
    int versionShown() const;
    void menuPageStep(void (UpDownArrowsUnity::*press)());

    brenkRef brenk;
    std::vector<QImage> shapes;
    QSizeF rectPage;
    bool pageShown = false;
    QPointF offset;
    double shapeScale = 0;
    // The canvas size of the last fit.
    QSize fittedCanvas;
    bool changing = false;
    bool keySpace = false;
    QPointF dragPoint;
    QPointF dragOffset;
    struct range {
        int64_t left = 0, right = 0, top = 0, bottom = 0;
    } rectRange;
    bool arrowChanging = false;
    // The page the arrows asked for last; nothing but the arrows changes it.
    int64_t arrowPress = 0;
    bool working = false;
    int64_t visiblePage = 0;
    // Kept from the first print until the window closes: its dialog opens on
    // the printer and choices of the last print.
    std::unique_ptr<resultPrintOperation> print;

    // A page is being built: navigation waits, a close is carried out after.
    bool building = false;
    bool closePending = false;
    bool closedDown = false;
    // Where the pointer stood when a menu of the window's bar last closed,
    // until it next leaves the canvas.
    QPoint menuClosedAt;
    bool menuClosed = false;
    // Keys held down, from the key events of the canvas and the page field.
    QSet<int> heldKeys;
};
