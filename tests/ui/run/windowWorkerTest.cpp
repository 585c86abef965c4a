/*
 * Checks the window that runs an inspection page by page. Its constructor enters it as the
 * engine's panel, exec() calls run() for one page after another, and the engine reports back from
 * inside run() with messages, pictures and progress. Hooks called within these reports let a test
 * look at the window or press its button in the middle of a page. The outcome is read from two
 * places afterwards: commited in the window and error in the engine, where 14 is the user's
 * cancel. Most tests use a scripted engine; the last two use the real one with its worker
 * processes.
 */
#include "runTestSupport.h"

#include "engine/pagePairFixture.h"
#include "shared/coreObject.h"
#include "ui/controls/CanvasUnity.h"
#include "ui/controls/LabelUnity.h"
#include "ui/controls/PushButtonUnity.h"
#include "ui/run/progressWheel.h"
#include "ui/run/statusContainer.h"
#include "ui/run/windowWorker.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// An engine whose pages are scripted: each page reports as the real engine
// does (an empty status line and a refresh, both pictures, two polls), may
// fail with a code, and hands the test each poll so it can look or act.
class scriptedEngine : public brenkObject {
public:
    // Sets page count and progress itself, because standby() is not called for this engine. The
    // file list serves for both path arguments of the base class.
    scriptedEngine(int64_t pages, const QStringList &files)
        : brenkObject(std::make_shared<jobObject>(), files, files)
    {
        job->name = QStringLiteral("ジョブA");
        pageCount = pages;
        progress = std::make_shared<progressObject>(pages);
    }

    void run(int64_t page) override
    {
        // Noted before anything else, so a page that is cancelled or fails still counts as run.
        runs.push_back(page);
        // The page number must be set before the first refresh, which takes the page label and the
        // bar's value from it.
        progress->pageIndex = page;
        progress->pagePercent = 0;
        // Two null pictures clear the page before, so both panels show their wheels until the new
        // pictures arrive.
        pictures = {QImage(), QImage()};
        panelMessage(QString());
        panelUpdateAll();
        if (onStart)
            onStart(page);
        // One picture is wide and the other tall, and their colours differ, so a swapped or badly
        // fitted thumbnail can be told by its pixels.
        pictures[0] = QImage(200, 100, QImage::Format_RGB32);
        pictures[0].fill(Qt::red);
        panelUpdateImage(0);
        pictures[1] = QImage(100, 200, QImage::Format_RGB32);
        pictures[1].fill(Qt::blue);
        panelUpdateImage(1);
        panelMessage(QStringLiteral("差分を検出中..."));
        for (int64_t percent : {40, 80}) {
            progress->pagePercent = percent;
            panelUpdateAll();
            if (onPoll)
                onPoll(page, percent);
            // Tested after the hook, so a cancel made in the hook at 40 ends the page there,
            // without the poll at 80 and without reaching 100.
            if (userCancel() && !ignoresCancel)
                return;
        }
        progress->pagePercent = 100;
        panelUpdateAll();
        // A failing page still reports 100 percent first; the error is there only when run()
        // returns.
        if (page == failPage)
            error = failCode;
    }

    std::vector<int64_t> runs;
    // No page has the number -1, so by default none fails.
    int64_t failPage = -1;
    int64_t failCode = 0;
    // When set, the page runs to its end in spite of a cancel, as if the engine noticed it too
    // late.
    bool ignoresCancel = false;
    // Called after the old pictures are cleared and before the first new one is set.
    std::function<void(int64_t page)> onStart;
    std::function<void(int64_t page, int64_t percent)> onPoll;
};

class windowWorkerTest : public runWindowTest {
protected:
    // A real engine, prepared, on a generated TIFF pair of one changed area.
    brenkRef makeRealEngine(pairSpace space, uint32_t width, uint32_t height, const QRect &change)
    {
        const QString oldPath = inputPath(QStringLiteral("old.tif"));
        const QString newPath = inputPath(QStringLiteral("new.tif"));
        EXPECT_TRUE(writePagePair(oldPath, newPath, space, width, height, {change}, 72));
        auto engine = std::make_shared<brenkObject>(core()->samplePresets.at(0), QStringList{oldPath, newPath},
                                                    QStringList{oldPath, newPath});
        // An ASSERT cannot be used in a function that returns a value, so the callers test error
        // again before they go on.
        EXPECT_TRUE(engine->standby(false)) << engine->error;
        return engine;
    }

    std::shared_ptr<scriptedEngine> makeEngine(int64_t pages)
    {
        // The files exist but hold just one byte; the scripted run() does not read them.
        const QStringList files = {writeFile(QStringLiteral("in/old.pdf")), writeFile(QStringLiteral("in/new.pdf"))};
        return std::make_shared<scriptedEngine>(pages, files);
    }
};

bool showsPicture(statusContainer *panel)
{
    // Both must hold, as the wheel could still be shown over a picture.
    return panel->canImage()->picture() && !panel->wheel()->isVisibleTo(panel);
}

} // namespace

TEST_F(windowWorkerTest, ThreePagesRunInOrderWithPageLabelProgressAndThumbnails)
{
    auto engine = makeEngine(3);
    windowWorker monitor(engine);
    EXPECT_EQ(engine->panel.get(), &monitor);
    EXPECT_EQ(monitor.texPreset()->text(), QStringLiteral("ジョブA"));
    EXPECT_EQ(monitor.beforeContainer()->title(), QStringLiteral("旧版"));
    EXPECT_EQ(monitor.afterContainer()->texName()->text(), QStringLiteral("new.pdf"));
    // The bar counts 100 steps a page, so three pages make 300.
    EXPECT_EQ(monitor.statusBar()->maximum(), 300);

    QStringList labels;
    std::vector<int> values;
    std::vector<bool> waitingAtStart, shownAtPoll;
    // Runs inside run(), when the window should have dropped the pictures of the page before and
    // gone back to waiting.
    engine->onStart = [&](int64_t) {
        waitingAtStart.push_back(!monitor.beforeContainer()->canImage()->picture() &&
                                 monitor.beforeContainer()->wheel()->isVisibleTo(monitor.beforeContainer()) &&
                                 !monitor.afterContainer()->canImage()->picture());
        EXPECT_TRUE(monitor.texInfo()->text().isEmpty());
    };
    engine->onPoll = [&](int64_t, int64_t) {
        labels << monitor.texPage()->text();
        values.push_back(monitor.statusBar()->value());
        shownAtPoll.push_back(showsPicture(monitor.beforeContainer()) && showsPicture(monitor.afterContainer()));
        EXPECT_EQ(monitor.texInfo()->text(), QStringLiteral("差分を検出中..."));
        EXPECT_EQ(monitor.beforeContainer()->texPath()->text(), engine->inputPaths.at(0));
    };
    monitor.exec();

    EXPECT_TRUE(monitor.commited);
    EXPECT_EQ(monitor.result(), engine);
    EXPECT_EQ(engine->runs, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("ページ：1 / 3"), QStringLiteral("ページ：1 / 3"),
                                   QStringLiteral("ページ：2 / 3"), QStringLiteral("ページ：2 / 3"),
                                   QStringLiteral("ページ：3 / 3"), QStringLiteral("ページ：3 / 3")}));
    // Each value is page * 100 + percent: page index 1 at 40 percent gives 140.
    EXPECT_EQ(values, (std::vector<int>{40, 80, 140, 180, 240, 280}));
    EXPECT_EQ(monitor.statusBar()->value(), 300);
    EXPECT_EQ(waitingAtStart, (std::vector<bool>{true, true, true}));
    // Two polls on each of three pages make six entries.
    EXPECT_EQ(shownAtPoll, std::vector<bool>(6, true));
    // The thumbnails are fitted whole: 200 x 100 into 125 x 125 is 125 x 62.
    const QImage before = *monitor.beforeContainer()->canImage()->picture();
    EXPECT_EQ(before.size(), QSize(125, 125));
    // The picture's 62 rows start at (125 - 62) / 2 = 31, so the centre is red and row 10 lies in
    // the transparent strip above.
    EXPECT_EQ(before.pixelColor(62, 62), QColor(Qt::red));
    EXPECT_EQ(before.pixelColor(62, 10).alpha(), 0);
}

TEST_F(windowWorkerTest, AFailedPageEndsTheRunUncommittedAndRunsNoFurtherPage)
{
    struct row {
        const char *name;
        int64_t pages;
        int64_t failPage;
        std::vector<int64_t> runs;
    };
    // Page numbers start at 0. With three pages and a failure on page 1, page 2 must not start.
    const row rows[] = {
        {"second of three fails", 3, 1, {0, 1}},
        {"only page fails", 1, 0, {0}},
        {"last page fails", 2, 1, {0, 1}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        auto engine = makeEngine(r.pages);
        engine->failPage = r.failPage;
        engine->failCode = 19;
        windowWorker monitor(engine);
        monitor.exec();
        EXPECT_FALSE(monitor.commited);
        EXPECT_EQ(engine->runs, r.runs);
        // The code has to come through the monitor unchanged.
        EXPECT_EQ(engine->error, 19);
    }
}

TEST_F(windowWorkerTest, CancelDuringAPageClosesAtOnceAndLaterReportsChangeNothing)
{
    // In the second case the only page is finished after the cancel, so all pages are done, and
    // the run must still count as cancelled.
    for (bool engineFinishesThePage : {false, true}) {
        SCOPED_TRACE(engineFinishesThePage ? "engine finishes the cancelled last page" : "engine stops");
        auto engine = makeEngine(engineFinishesThePage ? 1 : 3);
        engine->ignoresCancel = engineFinishesThePage;
        windowWorker *seen = nullptr;
        windowWorker monitor(engine);
        seen = &monitor;
        engine->onPoll = [&](int64_t, int64_t percent) {
            // An engine that ignores the cancel polls again at 80; the click belongs to the first
            // poll alone.
            if (percent != 40)
                return;
            // The click comes while run() is still on the stack: the window must be finished and
            // hidden at once, although exec() has not returned yet.
            QTest::mouseClick(seen->btnClose(), Qt::LeftButton);
            EXPECT_TRUE(seen->isFinished());
            EXPECT_FALSE(seen->isVisible());
            EXPECT_EQ(engine->error, 14);
            const QString page = seen->texPage()->text();
            // Stands for reports that an engine still sends after the cancel; a finished monitor
            // must ignore both the text and the refresh.
            seen->message(QStringLiteral("後の行"));
            seen->updateAll();
            EXPECT_NE(seen->texInfo()->text(), QStringLiteral("後の行"));
            EXPECT_EQ(seen->texPage()->text(), page);
        };
        monitor.exec();
        EXPECT_FALSE(monitor.commited);
        EXPECT_EQ(engine->runs, (std::vector<int64_t>{0}));
        // Still 14 after the page has run on to its end, so finishing does not wipe out the
        // cancel.
        EXPECT_EQ(engine->error, 14);
        EXPECT_EQ(engine->errorMessage(), QStringLiteral("ユーザーキャンセルしました"));
    }
}

TEST_F(windowWorkerTest, TheWindowManagersCloseIsTheCancelAndKeysPressNothing)
{
    struct row {
        const char *name;
        std::function<void(windowWorker &)> act;
        bool cancels;
    };
    // A close request counts as a cancel, whether it comes through close() or as a bare event.
    // Escape and Return must leave the run going to its last page.
    const row rows[] = {
        {"window manager", [](windowWorker &w) { w.close(); }, true},
        {"close event", [](windowWorker &w) {
             QCloseEvent event;
             QCoreApplication::sendEvent(&w, &event);
         }, true},
        {"Escape", [](windowWorker &w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"Return", [](windowWorker &w) { QTest::keyClick(&w, Qt::Key_Return); }, false},
    };
    for (const row &r : rows) {
        for (bool betweenPages : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (betweenPages ? " between pages" : " during a page"));
            auto engine = makeEngine(3);
            windowWorker monitor(engine);
            if (betweenPages) {
                // The hook only queues the action, which then runs from the event loop and not
                // inside the page's own report.
                engine->onStart = [&](int64_t page) {
                    // Leave page 0 alone; act while the timer waits for page 1.
                    if (page == 0)
                        QTimer::singleShot(20, &monitor, [&] { r.act(monitor); });
                };
            } else {
                engine->onPoll = [&](int64_t page, int64_t percent) {
                    if (page == 0 && percent == 40)
                        r.act(monitor);
                };
            }
            monitor.exec();
            if (r.cancels) {
                EXPECT_FALSE(monitor.commited);
                EXPECT_EQ(engine->error, 14);
                // The same for both moments: during page 0 the page is broken off, and between
                // pages page 1 is never started.
                EXPECT_EQ(engine->runs, (std::vector<int64_t>{0}));
            } else {
                EXPECT_TRUE(monitor.commited) << "a key ended the run";
                EXPECT_EQ(engine->error, 0);
                EXPECT_EQ(engine->runs, (std::vector<int64_t>{0, 1, 2}));
            }
        }
    }
}

TEST_F(windowWorkerTest, TheEngineLinkEmptiesWhenTheMonitorGoes)
{
    // Held outside the block, so the engine outlives its monitor.
    auto engine = makeEngine(1);
    {
        windowWorker monitor(engine);
        monitor.exec();
        EXPECT_TRUE(monitor.commited);
    }
    EXPECT_FALSE(engine->panel);
    // The engine goes on to report into nothing rather than into a freed window.
    engine->run(0);

}

TEST_F(windowWorkerTest, RealInspectionRunsThroughTheMonitor)
{
    auto engine = makeRealEngine(pairSpace::rgb, 240, 160, QRect(40, 40, 30, 20));
    ASSERT_EQ(engine->error, 0);

    windowWorker monitor(engine);
    QStringList lines;
    QTimer sampler;
    // Runs only when the event loop gets a turn, so short-lived lines can be missed. Repeats of
    // the same line are left out.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QString line = monitor.texInfo()->text();
        if (lines.isEmpty() || lines.last() != line)
            lines << line;
    });
    sampler.start(1);
    monitor.exec();

    EXPECT_TRUE(monitor.commited) << engine->error << " " << engine->errorMessage().toStdString();
    EXPECT_EQ(monitor.texPage()->text(), QStringLiteral("ページ：1 / 1"));
    EXPECT_EQ(monitor.statusBar()->maximum(), 100);
    EXPECT_EQ(monitor.statusBar()->value(), 100);
    EXPECT_TRUE(showsPicture(monitor.beforeContainer()));
    EXPECT_TRUE(showsPicture(monitor.afterContainer()));
    EXPECT_EQ(monitor.afterContainer()->texPath()->text(), inputPath(QStringLiteral("new.tif")));
    // One of the two lines is enough, as the sampler may miss either of them.
    EXPECT_TRUE(lines.contains(QStringLiteral("old.tif と new.tif の差分を検出中...")) ||
                lines.contains(QStringLiteral("old.tif と new.tif の検査結果の作成中...")))
        << lines.join(u'|').toStdString();
    // The generated pair differs in one rectangle, which must give exactly one entry.
    EXPECT_EQ(engine->differentList.size(), 1u);
}

TEST_F(windowWorkerTest, CancelWhileRealWorkersCompareEndsThemWithCode14)
{
    // A much larger pair than in the test before gives the workers more to do, and so the watcher
    // more time to find them alive.
    auto engine = makeRealEngine(pairSpace::cmyk, 2400, 2400, QRect(400, 400, 300, 200));
    ASSERT_EQ(engine->error, 0);

    windowWorker monitor(engine);
    int workersAtCancel = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Ticks can still arrive after the click. Without this return they would overwrite the
        // count, possibly with 0, and click again.
        if (monitor.isFinished())
            return;
        // The workers start as the page is loaded, before "の差分を検出中..."
        // is shown; cancel once they run.
        workersAtCancel = liveChildWorkers();
        if (workersAtCancel == 0)
            return;
        QTest::mouseClick(monitor.btnClose(), Qt::LeftButton);
    });
    watcher.start(1);
    monitor.exec();
    watcher.stop();

    EXPECT_FALSE(monitor.commited);
    EXPECT_EQ(engine->error, 14);
    // Shows that the cancel really met running workers and did not come before their start.
    EXPECT_GT(workersAtCancel, 0);
    // Counted as soon as exec() has returned, so the workers must have ended by then; ended ones
    // not yet reaped do not count.
    EXPECT_EQ(liveChildWorkers(), 0);
}
