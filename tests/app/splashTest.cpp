#include "app/singleInstanceLock.h"
#include "app/splashLoader.h"
#include "app/windowSplash.h"
#include "app/App.h"
#include "appFixture.h"

#include "settings/settingsIO.h"
#include "shared/coreObject.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/ListUnity.h"
#include "ui/watch/windowWatch.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(windowSplash, opensBorderlessLoadsWithItsStatusLinesThenHandsOverToTheMainWindow)
{
    appDataFixture data;
    QPointer<QWidget> main;
    windowSplash::setMainWindowMaker([&main] {
        main = new QWidget;
        main->setAttribute(Qt::WA_DeleteOnClose);
        return main.data();
    });
    QPointer<windowSplash> splash = windowSplash::windowSplashImplicit();
    ASSERT_TRUE(splash);
    // While the first splash exists, a further call must hand back that same object.
    EXPECT_EQ(windowSplash::windowSplashImplicit(), splash.data()) << "a second window was made";
    QStringList shown;
    QObject::connect(splash, &windowSplash::infoChanged, [&](const QString &line) {
        // Each line must be on the label while its step runs.
        EXPECT_EQ(splash->texInfo()->text(), line);
        shown << line;
    });

    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->size(), QSize(600, 320));
    EXPECT_EQ(splash->minimumSize(), splash->maximumSize());
    EXPECT_EQ(splash->texVersion()->text(), QStringLiteral("version 2.2.8"));
    EXPECT_EQ(splash->texVersion()->parentWidget(), splash->canTitle());
    EXPECT_EQ(splash->texInfo()->font().pixelSize(), 10);
    EXPECT_EQ(splash->texInfo()->font().family(), QStringLiteral("メイリオ"));
    EXPECT_FALSE(splash->canTitle()->backdrop().isNull());
    EXPECT_FALSE(splash->windowIcon().isNull()) << "the icon file beside the program was not used";
    // The event loop has not run since the splash was made, so the single-shot timer is still
    // pending and no loading step has started.
    EXPECT_EQ(splash->phase, 0);
    EXPECT_TRUE(splash->initalize()->isActive() && splash->initalize()->isSingleShot());

    // Closing it before the hand-over (a window manager's Alt+F4) must not end the start.
    splash->close();
    // The pointer is tested first because a close that deleted the window would leave the QPointer
    // null.
    EXPECT_TRUE(splash && splash->isVisible());

    // qWaitFor runs the event loop, which lets the timer fire; the splash deleting itself is the
    // sign that the hand-over happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash; }, 5000)) << "no hand-over";
    // Comparing whole lists catches a missing, repeated or reordered line, and also one sent
    // before the slot was connected.
    EXPECT_EQ(shown, splashLoader::statusLines());
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    delete main.data();
    // The maker holds a reference to the local `main`, so it must not outlive this test.
    windowSplash::setMainWindowMaker(nullptr);
}

TEST(windowWatch, closingWritesTheLogFileAndGivesTheLockBack)
{
    appDataFixture data;
    QDir().mkpath(data.dataFolder());
    auto entry = std::make_shared<logObject>();
    entry->job = QStringLiteral("週刊誌");
    entry->message = QStringLiteral("検版が完了しました");
    // The entry has to be in core() before the window is built, because the list is expected to
    // show it straight away.
    core()->logs.push_back(entry);
    appMutex() = singleInstanceLock::atPath(QDir(data.location()).filePath(singleInstanceLock::name));
    ASSERT_TRUE(appMutex()->TryEnter());

    installWatchServices();
    QPointer<windowWatch> window = new windowWatch;
    window->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(window->texVersion()->text(), QStringLiteral("version 2.2.8"));
    ASSERT_EQ(window->listLog()->topLevelItemCount(), 1);
    EXPECT_EQ(window->listLog()->topLevelItem(0)->text(2), entry->message);
    EXPECT_FALSE(window->canTitle()->backdrop().isNull()) << "the banner picture did not reach the window";
    window->show();
    window->close();

    // No event loop runs between close() and this check, so the lock must be released within the
    // close itself.
    EXPECT_FALSE(appMutex()->isHeld());
    std::vector<logRef> written;
    // Reading into a fresh vector proves the entry came from the file and not from core()'s
    // memory.
    ASSERT_TRUE(settingsIO().logInput(written, core()->config, QString()));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->message, entry->message);
    appMutex().reset();
}
