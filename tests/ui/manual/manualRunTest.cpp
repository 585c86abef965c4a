/*
 * Presses the manual window's action button and follows the run through the slot check, the
 * engine's preparation, the monitor and the viewer. The click returns only when the run is over,
 * so whatever has to happen during it is armed beforehand with whenShown, whose timers fire inside
 * the modal event loops. Replacing makeEngine lets a test count the engines or change one before
 * it starts. Each outcome is read from the collected messages, the working flag and the files left
 * in the slots.
 */
#include "manualTestSupport.h"

#include "engine/brenkError.h"
#include "engine/workerEngine.h"
#include "shared/coreObject.h"
#include "ui/controls/PopupUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/manual/dropContainer.h"
#include "ui/preset/presetContainer.h"
#include "ui/run/windowWorker.h"
#include "ui/viewer/windowDisplay.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

class manualRunTest : public manualTest {
protected:
    // The pending actions capture locals of the test body by reference, and those are gone by now,
    // so the timers are deleted before anything else is torn down.
    void TearDown() override
    {
        // A wait that never saw its window must not act in a later test.
        waits.reset();
        manualTest::TearDown();
    }

    // Runs the action once on the first visible top-level window of the
    // class, from the event loop of whatever modal wait is running then.
    template <class T>
    void whenShown(std::function<void(T *)> action)
    {
        // Owned by waits, so a wait that is still pending can be cancelled from TearDown.
        auto *timer = new QTimer(waits.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<T *>(widget); window && window->isVisible()) {
                    // Stopped before the action runs: an action that enters an event loop would
                    // otherwise be started again by the next tick.
                    timer->stop();
                    timer->deleteLater();
                    action(window);
                    return;
                }
            }
        });
        timer->start();
    }

    std::unique_ptr<QObject> waits = std::make_unique<QObject>();
};

// SHA-256 of the whole file, or an empty array if it cannot be opened. Comparing the values from
// before and after a run shows whether the content changed.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Matches by meta-object name, so subclasses count too; windows that exist but are hidden do not.
bool anyVisible(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(className))
            return true;
    return false;
}

TEST_F(manualRunTest, AMissingFileIsAskedForNewFirstAndNothingRuns)
{
    // One path serves both slots, because only whether a slot is filled matters here.
    const QString file = inputPath(QStringLiteral("a.pdf"));
    struct slotCase {
        const char *name;
        bool oldFilled, newFilled;
        QString message;
    };
    // With both slots empty the new file is the one asked for, and only that one message appears;
    // the old file is asked for only once the new one is there.
    const std::vector<slotCase> cases = {
        {"both empty", false, false, QStringLiteral("新版ファイルを登録してください")},
        {"only the new file", false, true, QStringLiteral("旧版ファイルを登録してください")},
        {"only the old file", true, false, QStringLiteral("新版ファイルを登録してください")},
    };
    for (const slotCase &c : cases) {
        messages.clear();
        auto window = makeWindow();
        int engines = 0;
        // Counts the engines made; a count of 0 shows that the slot check comes before any engine
        // is built.
        window->makeEngine = [&](const jobRef &job, const QStringList &files, const QStringList &paths) {
            ++engines;
            return std::make_shared<brenkObject>(job, files, paths);
        };
        if (c.oldFilled)
            window->dropBefore->setFile(file);
        if (c.newFilled)
            window->dropAfter->setFile(file);
        window->btnAction->click();
        EXPECT_EQ(messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(engines, 0) << c.name;
        EXPECT_FALSE(window->working) << c.name;
    }
}

TEST_F(manualRunTest, AFailedPreparationShowsTheEnginesMessageWithoutAMonitor)
{
    const QStringList files = writePdfPair(1);
    auto window = makeWindow();
    window->dropBefore->setFile(files[0]);
    window->dropAfter->setFile(files[1]);
    // Removed only after it was registered, so the slots count as filled and the failure comes
    // from the engine's preparation instead of the slot check.
    ASSERT_TRUE(QFile::remove(files[0]));
    bool monitorShown = false;
    // Should a monitor appear after all, rejecting it keeps the click from blocking, and the test
    // fails on the flag instead of hanging.
    whenShown<windowWorker>([&](windowWorker *monitor) {
        monitorShown = true;
        monitor->reject();
    });
    window->btnAction->click();
    EXPECT_EQ(messages, QStringList{brenkErrorMessage(6)});
    EXPECT_FALSE(monitorShown);
    EXPECT_FALSE(window->working);
    EXPECT_EQ(window->dropBefore->file(), files[0]) << "the slots keep their files";
}

TEST_F(manualRunTest, AFailedPageAndACancelShowTheEnginesMessageAndOpenNoViewer)
{
    const QStringList files = writePdfPair(1);
    struct failCase {
        const char *name;
        QString program;   // the worker the engine starts
        bool cancel;
        int64_t code;
    };
    const std::vector<failCase> cases = {
        {"no worker program", QStringLiteral("/nonexistent/brenk_worker"), false, 53},
        {"the user cancels in the monitor", QString(), true, 14},
    };
    for (const failCase &c : cases) {
        messages.clear();
        auto window = makeWindow();
        // Only compared with null after the run, since the engine may already have been released
        // by then.
        brenkObject *made = nullptr;
        window->makeEngine = [&](const jobRef &job, const QStringList &f, const QStringList &paths) {
            auto engine = std::make_shared<workerEngine>(job, f, paths);
            engine->program = c.program;
            made = engine.get();
            return engine;
        };
        window->dropBefore->setFile(files[0]);
        window->dropAfter->setFile(files[1]);
        // Armed before the click, which blocks until the run ends. The case without a worker arms
        // nothing, so there the run has to end by itself.
        if (c.cancel)
            whenShown<windowWorker>([](windowWorker *monitor) { monitor->btnClose()->click(); });
        window->btnAction->click();
        ASSERT_NE(made, nullptr) << c.name;
        ASSERT_EQ(messages.size(), 1) << c.name;
        EXPECT_EQ(messages.first(), brenkErrorMessage(c.code)) << c.name;
        EXPECT_FALSE(anyVisible("windowDisplay")) << c.name;
        EXPECT_FALSE(window->working) << c.name;
    }
}

TEST_F(manualRunTest, ARunGoesThroughTheMonitorIntoTheViewerAndLeavesTheInputsAlone)
{
    const QStringList files = writePdfPair(2);
    const QByteArray oldDigest = digestOf(files[0]);
    const QByteArray newDigest = digestOf(files[1]);
    jobRef job = namedJob(QStringLiteral("週刊チラシ"), 10);
    // Switched on so that the false seen later in the viewer's job can only come from the run.
    job->differenceSave = true;
    job->pdfResolution = 72;
    job->moveBefore = true;
    core()->jobs = {job};

    auto window = makeWindow();
    // The row of the job put into the list above, as the name checked after the run confirms.
    window->popJob->setCurrentIndex(3);
    window->dropBefore->setFile(files[0]);
    window->dropAfter->setFile(files[1]);

    // A viewer left open from an earlier run is closed first.
    auto earlier = std::make_shared<workerEngine>(markingJob(), files, files);
    // Preparation comes first, as it is what makes pageCount usable for the loop that runs the
    // pages.
    ASSERT_TRUE(earlier->standby(false));
    for (int64_t page = 0; page < earlier->pageCount; ++page)
        earlier->run(page);
    ASSERT_EQ(earlier->error, 0);
    auto *leftOpen = new windowDisplay(earlier);
    leftOpen->show();
    // The run may delete this viewer when closing it; QPointer then turns null, where a raw
    // pointer would dangle.
    QPointer<windowDisplay> earlierViewer(leftOpen);

    bool monitorSeen = false;
    whenShown<windowWorker>([&](windowWorker *monitor) {
        monitorSeen = true;
        EXPECT_FALSE(earlierViewer && earlierViewer->isVisible()) << "closed before the run";
        EXPECT_TRUE(window->working);
        EXPECT_FALSE(monitor->isFinished());
    });
    QString viewerTitle;
    int64_t pages = 0;
    jobRef runJob;
    // The earlier viewer is visible at this moment, but the timer cannot fire until the click
    // enters an event loop. By then the run has to have closed the old viewer, or this action
    // would get the wrong one.
    whenShown<windowDisplay>([&](windowDisplay *viewer) {
        viewerTitle = viewer->windowTitle();
        pages = viewer->engine()->pageCount;
        runJob = viewer->engine()->job;
        EXPECT_FALSE(viewer->pageLayers().empty());
        window->btnAction->click();   // a second press while the viewer is up does nothing
        // Closing the viewer is what lets the first click return.
        viewer->close();
    });
    window->btnAction->click();

    EXPECT_TRUE(monitorSeen);
    EXPECT_EQ(viewerTitle, QStringLiteral("検査結果（ 旧版：旧版.pdf / 新版：新版.pdf ）"));
    EXPECT_EQ(pages, 2);
    ASSERT_NE(runJob, nullptr);
    EXPECT_EQ(runJob->name, QStringLiteral("週刊チラシ"));
    EXPECT_FALSE(runJob->differenceSave) << "the viewer skips no page for having no differences";
    // True here and false in the viewer's job: the run changed a copy, not the listed job.
    EXPECT_TRUE(core()->jobs.at(0)->differenceSave) << "the job list is untouched";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(window->working);
    EXPECT_EQ(digestOf(files[0]), oldDigest);
    EXPECT_EQ(digestOf(files[1]), newDigest);
    EXPECT_EQ(window->dropBefore->file(), files[0]);
    EXPECT_EQ(window->dropAfter->file(), files[1]);

    // An edit away from the chosen row: the run goes ahead under an empty name.
    window->preset->slidResponseDepth->setValue(window->preset->slidResponseDepth->value() + 1);
    ASSERT_EQ(window->popJob->currentIndex(), -1);
    // Cleared so that a second run without a viewer fails the null check instead of passing on the
    // first run's job.
    runJob.reset();
    whenShown<windowDisplay>([&](windowDisplay *viewer) {
        runJob = viewer->engine()->job;
        viewer->close();
    });
    window->btnAction->click();
    ASSERT_NE(runJob, nullptr);
    EXPECT_EQ(runJob->name, QString());
    // No event loop is running here, so objects waiting in deleteLater are deleted explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(manualRunTest, AWindowClosedDuringItsRunIsDeletedOnlyAfterTheRunReturns)
{
    const QStringList files = writePdfPair(1);
    // Released from its smart pointer because WA_DeleteOnClose makes the window delete itself; two
    // owners would delete it twice.
    auto *window = makeWindow().release();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->dropBefore->setFile(files[0]);
    window->dropAfter->setFile(files[1]);
    window->show();
    QPointer<windowSelf> guard(window);
    bool aliveAfterClose = false;
    whenShown<windowDisplay>([&](windowDisplay *viewer) {
        window->close();
        // Forces deletions that are already queued to happen now. If close() had queued the
        // window's own, guard would be null on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterClose = !guard.isNull();
        // The object still exists at this point, so openWindow has to go by the closed state and
        // not by mere existence.
        EXPECT_EQ(windowSelf::openWindow(), nullptr) << "a closed window is not reused";
        viewer->close();
    });
    window->btnAction->click();
    EXPECT_TRUE(aliveAfterClose);
    // The deletion put off during the run is carried out here, so window must not be used from
    // this line on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "deleted once the run has returned";
}

} // namespace
