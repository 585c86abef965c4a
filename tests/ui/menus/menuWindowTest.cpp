/*
 * Checks how shared menu bars behave once they are installed on windows. One bar object can serve
 * several windows: install puts it on a window, bind ties an entry to a handler for that window
 * alone, and the active window decides whose handler runs. Tests that send keys first wait for
 * real activation, and the replacement test delivers deferred deletions by hand because no event
 * loop does it there. The two window classes record close attempts, by which the quit entry is
 * judged.
 */
#include "ui/menus/menuDefault_macintosh.h"
#include "ui/menus/menuSelf_macintosh.h"
#include "ui/menus/menuSelf_windows.h"
#include "ui/menus/menuWatch_windows.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <set>

namespace {

// The keys of every live action the window's menu bars reach.
QStringList liveShortcuts(QWidget *window)
{
    // This is a list and not a set, because a key that is live twice must show up twice. Submenus
    // are followed through each action's own menu.
    QStringList keys;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (!a->shortcut().isEmpty())
                keys << a->shortcut().toString();
            if (a->menu())
                walk(a->menu()->actions());
        }
    };
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        walk(bar->actions());
    return keys;
}

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    // Activation may be granted by the window system later, so the result comes from waiting, not
    // from the call.
    return QTest::qWaitForWindowActive(window);
}

class closeCounter : public QWidget {
public:
    // The counter belongs to the test, so several windows can add to the same one.
    int *closes;
    explicit closeCounter(int *counter) : closes(counter) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++*closes;
        QWidget::closeEvent(event);
    }
};

// A window that refuses to close while it is busy, as the main window does
// during a pass, and closes once its work is done.
class busyWindow : public QWidget {
public:
    bool busy = true;
    int attempts = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++attempts;
        if (busy)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

} // namespace

TEST(menuWindows, quitLeavesTheModalWindowOpenWhileAWindowBelowItRefusesToClose)
{
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "the window below is busy" : "the window below is idle");
        busyWindow below;
        below.busy = busy;
        houseMenuBar::install(&below, getMenuSelf_macintosh());
        below.show();
        int modalCloses = 0;
        closeCounter modal(&modalCloses);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);

        // Quit asks the window below first. If it refuses, closing stops there and the modal
        // window is not asked at all: attempts 1 and modalCloses 0 when busy, 1 and 1 when idle.
        getMenuSelf_macintosh()->Lookup("FileQuit")->action()->trigger();
        EXPECT_EQ(below.attempts, 1);
        // Closing the modal window (a run monitor) would cancel the work the
        // busy window waits for; an idle one lets every window close.
        EXPECT_EQ(modalCloses, busy ? 0 : 1);
        EXPECT_EQ(modal.isVisible(), busy);
        modal.hide();
    }
}

TEST(menuWindows, replacingABarLeavesOneSetOfLiveShortcuts)
{
    struct {
        const char *name;
        std::function<QWidget *()> make;
    } cases[] = {
        {"main window", [] { return new QMainWindow; }},
        {"window with a layout", [] {
             auto *w = new QWidget;
             new QVBoxLayout(w);
             return w;
         }},
        {"plain window", [] { return new QWidget; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.make());
        // Both bars have Ctrl+W, so a first bar still reachable would give that key twice and
        // bring the edit keys besides.
        houseMenuBar::install(window.get(), getMenuSelf_macintosh());   // the layout's bar
        houseMenuBar::install(window.get(), getMenuSelf_windows());     // the open bar
        houseMenuBar::install(window.get(), getMenuSelf_windows());     // activation: same bar again
        EXPECT_EQ(houseMenuBar::carriedBy(window.get()), getMenuSelf_windows());
        const QStringList keys = liveShortcuts(window.get());
        EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()).size(), static_cast<size_t>(keys.size()))
            << keys.join(' ').toStdString();
        // The count is checked before the deferred deletions are sent, so a replaced bar has to
        // lose its keys at once and not only when its widget is destroyed.
        EXPECT_EQ(keys.size(), 3) << "Ctrl+W, Ctrl+J and Ctrl+S only";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->findChildren<QMenuBar *>().size(), 1);

        houseMenuBar::install(window.get(), nullptr);   // a dialog takes its bar off
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(houseMenuBar::carriedBy(window.get()), nullptr);
        EXPECT_TRUE(liveShortcuts(window.get()).isEmpty());
        EXPECT_TRUE(getMenuSelf_windows()->carriers().empty());
    }
}

TEST(menuWindows, shortcutsRunTheActiveWindowsHandlers)
{
    QMainWindow first, second;
    int firstCloses = 0, secondCloses = 0, jobs = 0;
    for (QMainWindow *w : {&first, &second})
        houseMenuBar::install(w, getMenuDefault_macintosh());
    // Both windows carry the same bar, so its one close entry now has two handlers.
    houseMenuBar::bind(&first, "menuItem_close", [&] { ++firstCloses; });
    houseMenuBar::bind(&second, "menuItem_close", [&] { ++secondCloses; });

    ASSERT_TRUE(showActive(&second));
    QTest::keyClick(&second, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(secondCloses, 1);
    EXPECT_EQ(firstCloses, 0) << "a shared entry ran the handler of a window that is not active";
    second.close();

    QMainWindow self;
    houseMenuBar::install(&self, getMenuSelf_windows());
    houseMenuBar::bind(&self, "menuItem_job", [&] { ++jobs; });
    ASSERT_TRUE(showActive(&self));
    QTest::keyClick(&self, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(jobs, 1);
    QTest::keyClick(&self, Qt::Key_S, Qt::ControlModifier);   // stock: bound to nothing, disabled
    EXPECT_EQ(jobs, 1);
    EXPECT_FALSE(getMenuSelf_windows()->Lookup("menuItem_stock")->Enabled());
}

TEST(menuWindows, enablingFollowsHandlersThenTheWindowsOwnCode)
{
    QMainWindow window;
    houseMenuBar *bar = getMenuWatch_windows();
    houseMenuBar::install(&window, bar);
    houseMenuBar::bind(&window, "menuItem_self", [] {});
    houseMenuBar::bind(&window, "menuItem_job", [] {});
    QStringList seen;
    houseMenuBar::setEnableMenuItems(&window, [&] {
        // The window's own code runs after the automatic enabling and can overrule it.
        seen << (bar->Lookup("menuItem_job")->Enabled() ? "job on" : "job off");
        bar->Lookup("menuItem_job")->setEnabled(false);
    });
    // The signal is sent by hand in place of opening the menu. The automatic step first enables
    // menuItem_job because it has a handler, which the callback records, and then the callback
    // turns it off.
    emit bar->Child("WindowMenu")->menu()->aboutToShow();
    EXPECT_EQ(seen, QStringList({"job on"}));

    // Entries without a handler are off, as menuItem_info and menuItem_config show, but the menu,
    // the separator and the quit item stay on without one. menuItem_job has a handler and is off
    // only through the callback above.
    struct {
        const char *name;
        bool enabled;
    } cases[] = {
        {"FileMenu", true},       {"menuItem_info", false}, {"separator1", true},
        {"FileQuit", true},       {"menuItem_self", true},  {"menuItem_config", false},
        {"menuItem_job", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bar->Lookup(c.name)->Enabled(), c.enabled) << c.name;
}

TEST(menuWindows, quitClosesEveryWindowAndEditActsOnTheFocusedText)
{
    int closes = 0;
    closeCounter a(&closes), b(&closes);
    houseMenuBar::install(&a, getMenuSelf_macintosh());
    auto *field = new QLineEdit(QStringLiteral("検版"), &a);
    ASSERT_TRUE(showActive(&a));
    b.show();
    field->setFocus();
    // With nothing selected beforehand, the selected text found later can only come from the menu
    // action.
    field->deselect();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // No menu is opened here, so the enabling step is called directly. Select all has no handler
    // bound and works on the widget with the focus.
    getMenuSelf_macintosh()->enableMenuItems(&a);
    EXPECT_TRUE(getMenuSelf_macintosh()->Lookup("EditSelectAll")->Enabled());
    getMenuSelf_macintosh()->Lookup("EditSelectAll")->action()->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("検版"));

    // The second window carries no menu bar, yet it must be closed too.
    getMenuSelf_macintosh()->Lookup("FileQuit")->action()->trigger();
    EXPECT_EQ(closes, 2) << "quitting must close every window so that each one's close handling runs";
}
