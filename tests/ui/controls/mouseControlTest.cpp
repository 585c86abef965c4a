/*
 * Feeds mouse, Leave and focus events to LabelUnity and TextFieldDrag and compares the signals
 * they raise. Most tests send synthetic events straight to a hidden widget through play(), so the
 * script alone fixes the order and no Enter or Leave slips in from Qt. The last test uses a shown
 * window instead and lets Qt route the events, which checks that the order assumed in the scripts
 * also holds for a real drag.
 */
#include "ui/controls/LabelUnity.h"
#include "ui/controls/TextFieldDrag.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// `button` is the one that caused the event and `held` the state after it, as Qt reports them: a
// press has the left button in both, a release has it only in `button`, and a drag move only in
// `held`.
void sendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Plays a script on a widget 100 x 20 at the origin: p press, r release
// inside, R release outside, i / o move inside / outside with the button
// held, m move inside without a button, l Leave, e Enter, f focus lost.
void play(QWidget *w, const char *script)
{
    const QPoint inside(10, 10);
    const QPoint outside(150, 10);
    // Letters without a case are skipped silently, so a mistyped script still runs, with fewer
    // events.
    for (const char *c = script; *c; ++c) {
        switch (*c) {
        case 'p': sendMouse(w, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton); break;
        case 'r': sendMouse(w, QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton); break;
        case 'R': sendMouse(w, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton); break;
        case 'i': sendMouse(w, QEvent::MouseMove, inside + QPoint(1, 0), Qt::NoButton, Qt::LeftButton); break;
        case 'o': sendMouse(w, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton); break;
        case 'm': sendMouse(w, QEvent::MouseMove, inside + QPoint(2, 1), Qt::NoButton, Qt::NoButton); break;
        case 'l': {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(w, &leave);
            break;
        }
        case 'e': {
            QEnterEvent enter{QPointF(inside), QPointF(inside), QPointF(w->mapToGlobal(inside))};
            QApplication::sendEvent(w, &enter);
            break;
        }
        case 'f': {
            QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(w, &lost);
            break;
        }
        }
    }
}

} // namespace

TEST(LabelUnity, opensTransparentInHouseFont)
{
    QWidget window;
    auto *label = new LabelUnity(&window);
    // Set first so that the check below proves open() clears it; a plain widget starts with it
    // off.
    label->setAutoFillBackground(true);
    label->open();
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->font().pixelSize(), 11);
}

TEST(LabelUnity, clickNeedsPressAndReleaseWithoutExit)
{
    struct {
        const char *script;
        int clicks;
        int exits;
        // Names the faulty behaviour that a failing row points to, not the expected one. In
        // "poirl" the move outside raises the first exit and spoils the click, the release back
        // inside therefore clicks nothing, and the Leave raises the second exit: 0 clicks, 2
        // exits.
        const char *breaks;
    } cases[] = {
        {"pr", 1, 0, "a plain click"},
        {"prr", 1, 0, "a second release clicks again"},
        {"ppr", 1, 0, "a repeated press yields more than one click"},
        {"plr", 0, 1, "a Leave during the press does not cancel the click"},
        {"poRl", 0, 1, "a drag off the label clicks it, or Qt's late Leave doubles MouseExit"},
        {"pRl", 0, 1, "a release outside the label clicks it"},
        {"poir", 0, 1, "dragging off and back still clicks"},
        {"poirl", 0, 2, "the real Leave after coming back is lost"},
        {"prl", 1, 1, "a Leave after the click is not raised"},
        {"lr", 0, 1, "a release after an exit clicks"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        // A new window and label for each script keep press state from carrying over. The window
        // is never shown, as sendEvent reaches hidden widgets too.
        QWidget window;
        auto *label = new LabelUnity(&window);
        label->setGeometry(0, 0, 100, 20);
        int clicks = 0, exits = 0;
        QObject::connect(label, &LabelUnity::Click, [&] { ++clicks; });
        QObject::connect(label, &LabelUnity::MouseExit, [&] { ++exits; });
        play(label, c.script);
        EXPECT_EQ(clicks, c.clicks) << c.breaks;
        EXPECT_EQ(exits, c.exits) << c.breaks;
    }
}

TEST(TextFieldDrag, reportsPressesMovesAndTheEndsOfADrag)
{
    // handler: 0 none, 1 answers false, 2 answers true. The log holds the
    // window's MouseDown calls and every signal, in order.
    struct {
        const char *name;
        bool dragEnable;
        int handler;
        const char *script;
        // The drag state, not the held button, decides between "drag" and "move". In "pimrm" the
        // first m has no button held and still logs "drag"; after r ends the drag, the second logs
        // "move". Leave and lost focus end a drag as well, and a handler that answers false does
        // not prevent one.
        QStringList log;
    } cases[] = {
        {"off: presses are claimed silently", false, 2, "pimr", {"move", "move", "up"}},
        {"on without handler", true, 0, "pimrm", {"drag", "drag", "up", "move"}},
        {"on, handler claims", true, 2, "pilm", {"down", "drag", "exit", "move"}},
        {"on, handler declines", true, 1, "pifm", {"down", "drag", "lost", "move"}},
        {"release without drag still raised", false, 0, "mr", {"move", "up"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *field = new TextFieldDrag(&window);
        field->setGeometry(0, 0, 100, 20);
        field->dragEnable = c.dragEnable;
        QStringList log;
        // Handler 0 leaves MouseDown unassigned, which is why its row logs nothing for the press.
        if (c.handler)
            field->MouseDown = [&, answer = c.handler == 2](int x, int y) {
                EXPECT_TRUE(field->isDragging()) << "draging must be set before the handler runs";
                // The handler receives the press position in the field's own coordinates, here the
                // `inside` point of play().
                EXPECT_EQ(QPoint(x, y), QPoint(10, 10));
                log << "down";
                return answer;
            };
        QObject::connect(field, &TextFieldDrag::MouseDrag, [&](int, int) { log << "drag"; });
        QObject::connect(field, &TextFieldDrag::MouseMove, [&](int, int) { log << "move"; });
        QObject::connect(field, &TextFieldDrag::MouseUp, [&](int, int) { log << "up"; });
        QObject::connect(field, &TextFieldDrag::MouseExit, [&] { log << "exit"; });
        QObject::connect(field, &TextFieldDrag::LostFocus, [&] { log << "lost"; });
        play(field, c.script);
        EXPECT_EQ(log, c.log);
    }
}

TEST(TextFieldDrag, dragCarriesMovePositionAndOutlivesDragEnableOff)
{
    QWidget window;
    auto *field = new TextFieldDrag(&window);
    field->setGeometry(0, 0, 100, 20);
    field->dragEnable = true;
    QList<QPoint> drags;
    QObject::connect(field, &TextFieldDrag::MouseDrag, [&](int x, int y) { drags << QPoint(x, y); });
    play(field, "p");
    // Switched off in mid-drag: the flag matters when the button goes down, and the moves below
    // must still report as drags.
    field->dragEnable = false;
    sendMouse(field, QEvent::MouseMove, QPoint(37, 4), Qt::NoButton, Qt::LeftButton);
    // A point left of and below the field is passed on unclamped, negative x included.
    sendMouse(field, QEvent::MouseMove, QPoint(-5, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, QList<QPoint>({QPoint(37, 4), QPoint(-5, 30)}));
    play(field, "r");
    EXPECT_FALSE(field->isDragging());
}

TEST(LabelUnity, realDragOffTheLabelNeverClicksIt)
{
    // Through the window, so Qt routes the events itself, with its mouse grab
    // and the Leave it sends only once the button is up.
    QWidget window;
    window.resize(300, 60);
    auto *label = new LabelUnity(&window);
    label->setGeometry(0, 0, 100, 20);
    // Gives the drag another widget to end on, since (160, 10) lies within its 150 to 249 range.
    auto *neighbour = new QWidget(&window);
    neighbour->setGeometry(150, 0, 100, 20);
    int clicks = 0, exits = 0;
    QObject::connect(label, &LabelUnity::Click, [&] { ++clicks; });
    QObject::connect(label, &LabelUnity::MouseExit, [&] { ++exits; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The native window handle exists only once the window has been shown. Its coordinates match
    // the label's, because the label sits at the origin.
    QWindow *handle = window.windowHandle();
    QTest::mouseMove(handle, QPoint(10, 10));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(10, 10));
    // Delivers what is still queued before the counters are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(exits, 0);

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(handle, QPoint(160, 10));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(160, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1) << "a drag off the label clicked it";
    // Leaving during the drag and the Leave that follows the release must together count as one
    // exit.
    EXPECT_EQ(exits, 1);
}
