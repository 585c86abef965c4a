// One watch folder pass by pass, without a window: what is inspected, where
// both files end up and what is logged, with engines of scripted outcomes and
// the real filing.
#include "automation/watchPassSupport.h"

#include "automation/machineFolderClaim.h"
#include "shared/coreObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Tests that loop over cases call `SetUp` and `TearDown` themselves, inside the pair that
// GoogleTest runs around the whole test. The extra calls are harmless: the inner `SetUp` replaces
// the state of the outer one, and the outer `TearDown` resets pointers that are already empty.
class watchLoop : public watchPassTest {};

// Runs one pair through the whole chain under the four combinations of `leaveBefore` and
// `updateBefore`, then passes again to show that what was filed is not taken up a second time.
TEST_F(watchLoop, successSavesPrintsFilesAndLogsOnce)
{
    struct filingCase {
        const char *what;
        bool leaveBefore, updateBefore;
        QStringList oldFolder;
    };
    const filingCase cases[] = {
        {"plain: the old file goes, the new one with it", false, false, {}},
        {"keep the old file", true, false, {"old.pdf"}},
        {"file the new version", false, true, {"new.pdf"}},
        {"keep both", true, true, {"new.pdf", "old.pdf"}},
    };
    for (const filingCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        jobRef job = addJob();
        job->matchType = jobObject::matchNumber;
        job->matchNumberType = jobObject::fromTail;
        job->matchNumberValue = 3;
        job->leaveBefore = c.leaveBefore;
        job->updateBefore = c.updateBefore;
        // The two files bear different names, so the listing of 旧版 afterwards tells which of them
        // was kept there.
        put(QStringLiteral("W/旧版/old.pdf"), "old version");
        put(QStringLiteral("W/新版/new.pdf"), "new version");
        runner->scripts[0].pages = 3;
        pass();

        ASSERT_EQ(runner->engines.size(), 1u);
        const scriptedEngine &engine = *runner->engines[0];
        // The order matters as much as the set: output comes after the run, and filing comes last,
        // once both files are no longer needed for saving or printing.
        EXPECT_EQ(engine.calls, (QStringList{"standby", "run", "save", "print", "adjustLater"}));
        // Three scripted pages are saved as the zero-based numbers 0, 1 and 2.
        EXPECT_EQ(engine.savedPages, (std::vector<int64_t>{0, 1, 2}));
        ASSERT_TRUE(engine.savedWith);
        EXPECT_EQ(engine.savedWith->savePath, saveFolder());
        // The engine worked on the work copies and was told the listed paths.
        EXPECT_EQ(QFileInfo(engine.inputfiles[1]).absolutePath(), workFolder(QStringLiteral("新版")));
        // Index 1 of both lists is the new file. `inputfiles` points into the work folder, while
        // `inputPaths` keeps the place where the file was found.
        EXPECT_EQ(engine.inputPaths[1], QDir::toNativeSeparators(path(QStringLiteral("W/新版/new.pdf"))));
        EXPECT_EQ(logMessages(), (QStringList{"[new] 検版完了"}));
        EXPECT_FALSE(core()->logs.back()->error);
        EXPECT_TRUE(core()->logs.back()->output);
        EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), c.oldFolder);
        EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("W/エラー"))));
        // Nothing is left for the next pass to find or to put back.
        EXPECT_TRUE(filesIn(QStringLiteral("W/._TEMP/testmachine/新版")).isEmpty());
        if (c.updateBefore) {
            EXPECT_EQ(read(QStringLiteral("W/旧版/new.pdf")), "new version");
        }
        pass();
        EXPECT_EQ(runner->engines.size(), 1u) << "a filed file was inspected again";
        // The runner outlives the case. Without this the next case would find the engine of this
        // one at index 0 and a count of two.
        runner->engines.clear();
        TearDown();
    }
}

// Both pages are scripted with 0 differences, so `differenceSave` drops the save and print steps.
// Filing, the completion entry and the stock copies still happen.
TEST_F(watchLoop, stockCopiesAreMadeAndDifferencesOnlySkipsOutputOfAnUnchangedDocument)
{
    jobRef job = addJob();
    job->stockEnabled = true;
    job->stockPath = stockFolder();
    job->differenceSave = true;
    putPair();
    runner->scripts[0].differences = {0, 0};
    runner->scripts[0].pages = 2;
    pass();
    ASSERT_EQ(runner->engines.size(), 1u);
    EXPECT_EQ(runner->engines[0]->calls, (QStringList{"standby", "run", "adjustLater"}));
    EXPECT_EQ(logMessages().last(), QStringLiteral("[page] 検版完了"));
    // The files are gathered one level down, whatever the subfolders in the stock folder are
    // called. Two are expected for one pair.
    QStringList stocked;
    for (const QFileInfo &item : QDir(stockFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        stocked += QDir(item.filePath()).entryList(QDir::Files);
    EXPECT_EQ(stocked.size(), 2) << stocked.join(u',').toStdString();
}

// Fails the chain at each of its steps in turn and expects the same end each time: the new file in
// エラー, the old one still in 旧版, and two log entries, the failure and then the renaming.
TEST_F(watchLoop, everyFailureEndsInTheErrorFolderWithItsMessage)
{
    struct failureCase {
        const char *what;
        inspectionScript script;
        bool noSetting;
        const char *message;
    };
    // Builds a default script, in which everything succeeds, and lets the case alter just the step
    // it is about.
    auto script = [](auto change) {
        inspectionScript s;
        change(s);
        return s;
    };
    // The case without a setting uses an all-successful script: the failure comes from
    // `scriptedEngine::save`, which gets a null setting. The last two cases script a failure
    // without a code and expect the general message.
    const failureCase cases[] = {
        {"inputs of two types", script([](inspectionScript &s) { s.standby = false, s.standbyCode = 27; }), false,
         "２つのファイル形式が一致しません"},
        {"cancelled in the run monitor", script([](inspectionScript &s) { s.commit = false, s.runCode = 14; }), false,
         "ユーザーキャンセルしました"},
        {"no save setting", inspectionScript(), true, "条件に一致する保存設定が見つかりませんでした"},
        {"save failed", script([](inspectionScript &s) { s.save = false, s.saveCode = 20; }), false,
         "検版結果ファイルの書き出しに失敗しました"},
        {"print failed", script([](inspectionScript &s) { s.print = false, s.printCode = 30; }), false,
         "印刷設定・もしくはプリンタに問題があるため印刷出来ませんでした"},
        {"old file not deleted", script([](inspectionScript &s) { s.file = false, s.fileCode = 51; }), false,
         "処理後、旧版ファイルの削除に失敗しました"},
        {"a failure without a code", script([](inspectionScript &s) { s.commit = false; }), false,
         "検版処理に失敗しました"},
        {"a standby without a code", script([](inspectionScript &s) { s.standby = false; }), false,
         "検版処理に失敗しました"},
    };
    for (const failureCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        jobRef job = addJob();
        if (c.noSetting)
            job->saves.clear();
        putPair();
        // An earlier failure of the same name keeps its file; this one takes a free name.
        put(QStringLiteral("W/エラー/page.pdf"), "earlier failure");
        runner->scripts = {c.script};
        pass();
        ASSERT_EQ(runner->engines.size(), 1u);
        // Guards the access to the last entry but one below, which would reach before the start of
        // a shorter log.
        ASSERT_GE(core()->logs.size(), 2u);
        // The failure is logged before the file is moved, so the notice about the taken name is
        // the last entry and the failure stands just in front of it.
        const logObject &failure = *core()->logs.end()[-2];
        EXPECT_EQ(failure.message, QStringLiteral("[page] ") + QString::fromUtf8(c.message));
        EXPECT_TRUE(failure.error);
        EXPECT_TRUE(failure.output);
        EXPECT_EQ(logMessages().last(),
                  QStringLiteral("[page.pdf] エラーフォルダに同じ名前のファイルがあるため「page(2).pdf」として移動しました"));
        EXPECT_TRUE(core()->logs.back()->output);
        EXPECT_EQ(filesIn(QStringLiteral("W/エラー")), (QStringList{"page(2).pdf", "page.pdf"}));
        EXPECT_EQ(read(QStringLiteral("W/エラー/page.pdf")), "earlier failure");
        EXPECT_EQ(read(QStringLiteral("W/エラー/page(2).pdf")), "new version");
        EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), QStringList{"page.pdf"}) << "the old file went";
        EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
        runner->engines.clear();
        TearDown();
    }
}

// The empty file has a counterpart, so its length alone holds it back. Neither file is logged,
// since waiting for a copy to finish is no error.
TEST_F(watchLoop, aFileStillGrowingOrEmptyIsLeftForALaterPass)
{
    addJob();
    putPair();
    put(QStringLiteral("W/新版/empty.pdf"), "");
    put(QStringLiteral("W/旧版/empty.pdf"), "old");
    // Grown after the first sample of the first pass.
    clock->onWait = [&](int n) {
        if (n == 1) {
            QFile file(path(QStringLiteral("W/新版/page.pdf")));
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("more");
        }
    };
    pass();
    EXPECT_TRUE(runner->engines.empty());
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), (QStringList{"empty.pdf", "page.pdf"}));
    EXPECT_EQ(logMessages(), QStringList());

    pass();
    ASSERT_EQ(runner->engines.size(), 1u) << "the settled file was not taken up";
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"empty.pdf"});
}

// Keeps one file empty and lets the other grow at every wait, so neither passes the size check,
// and moves the clock by whole minutes to cross the ten-minute limit.
TEST_F(watchLoop, aFileThatStaysEmptyOrKeepsGrowingIsToldOfOnceAfterTenMinutes)
{
    addJob();
    put(QStringLiteral("W/新版/empty.pdf"), "");
    put(QStringLiteral("W/旧版/empty.pdf"), "old");
    putPair(QStringLiteral("growing.pdf"));
    clock->onWait = [&](int) {
        QFile file(path(QStringLiteral("W/新版/growing.pdf")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("more");
    };
    const QStringList told = {
        QStringLiteral("[empty.pdf] ファイルサイズが0のまま10分以上経つため処理していません"),
        QStringLiteral("[growing.pdf] 10分以上ファイルサイズが変わり続けているため処理していません"),
    };
    // Passes for nine minutes are silent, as a copy under way is.
    for (int minute = 0; minute < 9; ++minute) {
        pass();
        clock->current = clock->current.addSecs(60);
    }
    EXPECT_EQ(logMessages(), QStringList());
    // These passes start at about 10, 11 and 12 minutes. The first is past the limit, and the
    // other two show that the message is not repeated, hence the count of exactly 1 for each file.
    for (int n = 0; n < 3; ++n) {
        clock->current = clock->current.addSecs(60);
        pass();
    }
    for (const QString &message : told)
        EXPECT_EQ(logMessages().count(message), 1) << message.toStdString() << "\n" << logMessages().join(u'\n').toStdString();
    EXPECT_TRUE(core()->logs.back()->output) << "the entry does not reach the log file";
    EXPECT_TRUE(runner->engines.empty());
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), (QStringList{"empty.pdf", "growing.pdf"}));
}

// Changes the middle one of three files at different moments and expects the other two to be
// inspected without it. The third case keeps the length, so a comparison of sizes alone would miss
// it.
TEST_F(watchLoop, aBatchIsCheckedInOneSetOfSamplesAndAFileChangedMeanwhileWaitsForTheNextPass)
{
    struct batchCase {
        const char *what;
        bool duringCheck;   // else while the pair before it is inspected
        bool grow;          // else only touched, at the same length
    };
    const batchCase cases[] = {
        {"grown during the check", true, true},
        {"grown after the check, before its turn", false, true},
        {"rewritten at the same length after the check", false, false},
    };
    for (const batchCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A new clock starts its count at 0, on which `n == 3` and the total of waits below
        // depend. It also drops the `onWait` of the case before, which refers to variables that no
        // longer exist. It has to be in place before the pass is built.
        clock = std::make_shared<fakeClock>();
        // Sorting by name puts a.pdf first, so b.pdf can still be changed while a.pdf is being
        // inspected.
        addJob()->sortRule = jobObject::sortByName;
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf"}) {
            put(QStringLiteral("W/旧版/") + QString::fromUtf8(name), "old version");
            // An age of 60 seconds makes sure that setting the time to now really changes it. A
            // file written just before could end up with nearly the same time.
            put(QStringLiteral("W/新版/") + QString::fromUtf8(name), "new version", 60);
        }
        auto change = [&] {
            const QString file = path(QStringLiteral("W/新版/b.pdf"));
            if (c.grow) {
                QFile grown(file);
                ASSERT_TRUE(grown.open(QIODevice::Append));
                grown.write("more");
            } else {
                QFile touched(file);
                ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
                touched.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
            }
        };
        if (c.duringCheck) {
            clock->onWait = [&](int n) {
                // The third of six waits lies in the middle of the check, with samples both before
                // and after the change.
                if (n == 3)
                    change();
            };
        } else {
            // The first engine, the one for a.pdf, makes the change during its run. Later engines
            // get the plain second script, so b.pdf is not altered again in the next pass.
            inspectionScript first;
            first.duringRun = change;
            runner->scripts = {first, inspectionScript()};
        }
        pass();
        QStringList inspected;
        for (const auto &engine : runner->engines)
            inspected << QFileInfo(engine->inputPaths[1]).fileName();
        EXPECT_EQ(inspected, (QStringList{"a.pdf", "c.pdf"}));
        // Three pairs cost the six samples of one check and the pause after each pair inspected.
        EXPECT_EQ(clock->waits, 6 + 2);
        EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"b.pdf"});
        EXPECT_EQ(logMessages(), (QStringList{"[a] 検版完了", "[c] 検版完了"}));

        clock->onWait = nullptr;
        pass();
        ASSERT_EQ(runner->engines.size(), 3u) << "the settled file was not taken up";
        // The engines of the first pass are still in the list, so the third one belongs to b.pdf.
        EXPECT_EQ(QFileInfo(runner->engines[2]->inputPaths[1]).fileName(), QStringLiteral("b.pdf"));
        EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
        runner->engines.clear();
        TearDown();
    }
}

// Tells an unreadable file that is perhaps half copied from one that is really broken. With codes
// 18 and 19 the pass looks at how recently the file was written and whether it changed during the
// run; code 14, a cancel, is final at once, however new the file is.
TEST_F(watchLoop, anUnreadableFileStillBeingWrittenGoesBackUnjudgedAndAnUnchangedOneEndsInTheErrorFolder)
{
    struct unreadableCase {
        const char *what;
        int64_t code;
        int age;             // seconds before the clock's time that the new file was last written
        bool writtenOn;      // the copy goes on writing into the moved file during the run
        bool judgedAtOnce;
    };
    const unreadableCase cases[] = {
        {"written on after the check", 18, 3600, true, false},
        {"written a moment ago", 19, 10, false, false},
        {"written long ago", 18, 3600, false, true},
        {"cancelled, however new", 14, 10, false, true},
    };
    const QString postponed = QStringLiteral("[page.pdf] 書き込み中のファイルのため新版フォルダに戻しました");
    for (const unreadableCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        clock = std::make_shared<fakeClock>();
        addJob();
        putPair();
        QFile written(path(QStringLiteral("W/新版/page.pdf")));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        // The time is set against the fake clock, because that is the clock by which the pass
        // judges the age. The age argument of `put` would count from the system time instead.
        ASSERT_TRUE(written.setFileTime(clock->current.addSecs(-c.age), QFileDevice::FileModificationTime));
        written.close();
        inspectionScript failing;
        failing.commit = false;
        failing.runCode = c.code;
        if (c.writtenOn) {
            // The pass has moved the new file into the work folder by now, so the writer that goes
            // on is imitated there and not in 新版.
            failing.duringRun = [&] {
                QFile moved(workFolder(QStringLiteral("新版/page.pdf")));
                ASSERT_TRUE(moved.open(QIODevice::Append));
                moved.write(" and the rest");
            };
        }
        runner->scripts = {failing};
        pass();
        ASSERT_EQ(runner->engines.size(), 1u);
        // A case that is judged at once ends here, so it has to clear the engines and call
        // `TearDown` itself before it goes on.
        if (c.judgedAtOnce) {
            EXPECT_EQ(filesIn(QStringLiteral("W/エラー")), QStringList{"page.pdf"});
            EXPECT_FALSE(logMessages().contains(postponed));
            runner->engines.clear();
            TearDown();
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("W/エラー/page.pdf"))));
        EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"page.pdf"});
        // Compared by its beginning, since the first case has added text to the file during the
        // run.
        EXPECT_TRUE(read(QStringLiteral("W/新版/page.pdf")).startsWith("new version"));
        EXPECT_EQ(logMessages(), (QStringList{postponed}));
        EXPECT_FALSE(core()->logs.back()->error);

        // Still unreadable and still recent: back again, without a second entry.
        if (c.writtenOn)
            runner->scripts[0].duringRun = nullptr;
        else
            clock->current = clock->current.addSecs(20);
        // In the second case the file was 10 seconds old at the start. With the waits of the first
        // pass and the 20 seconds added it is about 34 seconds old here, still below a minute, so
        // it goes back once more.
        if (!c.writtenOn) {
            pass();
            ASSERT_EQ(runner->engines.size(), 2u);
            EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"page.pdf"});
            EXPECT_EQ(logMessages().count(postponed), 1);
        }
        // Unchanged for more than a minute: judged.
        clock->current = clock->current.addSecs(60);
        pass();
        EXPECT_EQ(filesIn(QStringLiteral("W/エラー")), QStringList{"page.pdf"});
        EXPECT_TRUE(logMessages().last().startsWith(QStringLiteral("[page] "))) << logMessages().last().toStdString();
        EXPECT_TRUE(core()->logs.back()->error);
        EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), QStringList{"page.pdf"});
        runner->engines.clear();
        TearDown();
    }
}

// Calls the check directly, without a job, and uses the number of waits to show how far it got:
// six for a settled file, none for a missing one, fewer when a sample differs.
TEST_F(watchLoop, sizeCheckSamplesSixTimesAgainstTheFirstLength)
{
    put(QStringLiteral("file.pdf"), "12345");
    const QString file = path(QStringLiteral("file.pdf"));
    EXPECT_TRUE(watcher().capacityCheck(file));
    EXPECT_EQ(clock->waits, 6);

    // Callbacks get the running count, so it is set back before each check that relies on its
    // number.
    clock->waits = 0;
    EXPECT_FALSE(watcher().capacityCheck(path(QStringLiteral("missing.pdf"))));
    EXPECT_EQ(clock->waits, 0);

    // Grown before the third sample, after two waits.
    clock->onWait = [&](int n) {
        if (n == 2)
            put(QStringLiteral("file.pdf"), "123456");
    };
    EXPECT_FALSE(watcher().capacityCheck(file));
    // The check gives up at the first sample that differs and does not use up its six waits.
    EXPECT_EQ(clock->waits, 2);

    // A length that changes and comes back by the next sample passes.
    clock->waits = 0;
    // The file has 6 bytes here, left by the step above. The first wait makes it 7, so the second
    // sample differs and the check ends before the second wait could bring back the 6.
    clock->onWait = [&](int n) {
        if (n == 1)
            put(QStringLiteral("file.pdf"), "1234567");
        if (n == 2)
            put(QStringLiteral("file.pdf"), "123456");
    };
    EXPECT_FALSE(watcher().capacityCheck(file)) << "the second sample differs from the first";
}

// Uses a pass of its own on a real `watchClock`, since waits on the fake clock take no time and a
// writer in another thread could not get a write in between two samples.
TEST_F(watchLoop, sizeCheckOnTheRealClockSeesAWriterStillAtWork)
{
    watchPass real(std::make_shared<watchClock>(), runner,   // the server's own clock
                   [](const QString &, const QString &, bool, bool) { return true; }, [] { return false; });
    put(QStringLiteral("slow.pdf"), "start");
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        QFile file(path(QStringLiteral("slow.pdf")));
        if (!file.open(QIODevice::Append))
            return;
        // Writing every 200 ms puts growth between samples that are half a second apart. The flush
        // is needed for the new length to show on disk and not just in the buffer of `QFile`.
        while (writing) {
            file.write("more");
            file.flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // The result is kept and tested after the writer has been joined, so the thread is finished
    // before the second check, which needs a file that no longer changes.
    const bool settledWhileWritten = real.capacityCheck(path(QStringLiteral("slow.pdf")));
    writing = false;
    writer.join();
    EXPECT_FALSE(settledWhileWritten);
    EXPECT_TRUE(real.capacityCheck(path(QStringLiteral("slow.pdf")))) << "a finished file never settles";
}

// Starts with two new files that an earlier run left in the work folder. One can go back to 新版;
// the other finds its name taken there and goes to エラー, so neither copy overwrites the other.
TEST_F(watchLoop, aNewFileLeftInTheWorkFolderIsPutBackBeforeItIsEmptied)
{
    addJob();
    // A run cut short: the new file lies in the work folder, its old file in 旧版.
    put(QStringLiteral("W/._TEMP/testmachine/新版/left.pdf"), "left new");
    put(QStringLiteral("W/旧版/left.pdf"), "old");
    // Another one whose name came again meanwhile waits in エラー.
    put(QStringLiteral("W/._TEMP/testmachine/新版/again.pdf"), "first new");
    // This file has no counterpart in 旧版, so it makes no engine, and the single engine expected
    // below must belong to left.pdf.
    put(QStringLiteral("W/新版/again.pdf"), "second new");
    runner->scripts[0].commit = false;   // nothing is filed, so the folders show the recovery
    runner->scripts[0].runCode = 14;
    pass();
    EXPECT_TRUE(logMessages().contains(QStringLiteral("[left.pdf] 作業フォルダに残っていた新版ファイルを新版フォルダに戻しました")));
    EXPECT_TRUE(logMessages().contains(QStringLiteral("[again.pdf] 作業フォルダに残っていた新版ファイルをエラーフォルダに移動しました")));
    EXPECT_EQ(read(QStringLiteral("W/エラー/again.pdf")), "first new");
    // The returned file was inspected in the same pass.
    ASSERT_EQ(runner->engines.size(), 1u);
    EXPECT_TRUE(runner->engines[0]->inputPaths[1].endsWith(QStringLiteral("新版/left.pdf")));
}

// The new file must not get lost when its counterpart turns out to be impossible to copy: no
// engine is made, and the file is back in 新版 with its content when the pass ends.
TEST_F(watchLoop, anOldFileThatCannotBeCopiedLeavesTheNewFileInTheWatchFolder)
{
    addJob();
    put(QStringLiteral("W/新版/page.pdf"), "new version");
    // The same-name rule takes whatever bears the name; a folder is no file to copy.
    QDir().mkpath(path(QStringLiteral("W/旧版/page.pdf")));
    pass();
    EXPECT_TRUE(runner->engines.empty());
    // The 3.0 seconds are the six waits of the size check, and 0.5 is the most that may be spent
    // on the copy. The tiny rest allows for rounding in the sum.
    EXPECT_LE(clock->waited, 3.0 + 0.5 + 1e-9) << "the missing copy was waited for longer than half a second";
    EXPECT_EQ(read(QStringLiteral("W/新版/page.pdf")), "new version");
    // The file returns by the same route as one left over from a run cut short, so the message is
    // the same.
    EXPECT_TRUE(logMessages().contains(QStringLiteral("[page.pdf] 作業フォルダに残っていた新版ファイルを新版フォルダに戻しました")));
}

// Without a counterpart the file stays where it is. With `moveBefore` it becomes the old version
// for a later file of that name. Both happen without a log entry and without an engine.
TEST_F(watchLoop, noCounterpartStaysOrMovesIntoTheOldFolder)
{
    jobRef job = addJob();
    put(QStringLiteral("W/新版/alone.pdf"), "alone");
    pass();
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"alone.pdf"});

    job->moveBefore = true;
    job->matchType = jobObject::matchSymbol;
    job->matchSymbolValue = QStringLiteral("#");   // not in the name: the same-name rule
    pass();
    EXPECT_TRUE(filesIn(QStringLiteral("W/新版")).isEmpty());
    EXPECT_EQ(filesIn(QStringLiteral("W/旧版")), QStringList{"alone.pdf"});
    EXPECT_EQ(logMessages(), QStringList());
    EXPECT_TRUE(runner->engines.empty());
}

// Sets up five jobs, of which three have a missing folder that matters. The print-only job and the
// disabled one point to the same missing place but must stay silent.
TEST_F(watchLoop, folderChecksReportTheFirstMissingFolderOfEachJobAtEveryPass)
{
    jobRef missingWatch = addJob(QStringLiteral("監視なし"), path(QStringLiteral("nowhere")));
    jobRef missingSave = addJob(QStringLiteral("保存なし"));
    missingSave->saves[0]->savePath = path(QStringLiteral("nowhere"));
    // Copied after the path was changed, so this setting names the missing folder too. With
    // `saveEnabled` off nothing would be written there, and the path is not reported.
    auto printOnly = std::make_shared<saveObject>(*missingSave->saves[0]);
    printOnly->saveEnabled = false;
    jobRef onlyPrints = addJob(QStringLiteral("印刷だけ"));
    onlyPrints->saves = {printOnly};
    jobRef missingStock = addJob(QStringLiteral("ストックなし"));
    missingStock->stockEnabled = true;
    missingStock->stockPath = path(QStringLiteral("nowhere"));
    jobRef disabled = addJob(QStringLiteral("無効"), path(QStringLiteral("nowhere")));
    disabled->enabled = false;
    pass();
    pass();
    const QStringList once = {"監視フォルダが見つかりません", "保存フォルダが見つかりませんでした",
                              "ストックフォルダが見つかりませんでした"};
    // Two passes give the three messages twice, in the order of the jobs. Unlike the notices about
    // files, these are repeated for as long as the folder is missing.
    EXPECT_EQ(logMessages(), once + once);
    EXPECT_EQ(logJobs().mid(0, 3), (QStringList{"監視なし", "保存なし", "ストックなし"}));
    for (const logRef &entry : core()->logs)
        EXPECT_FALSE(entry->output) << entry->message.toStdString();
}

// Replaces one level of the working layout at a time by a link to a folder outside. Following it
// would let the pass empty or fill a folder that is not its own, so the job is skipped and the
// target must keep its one file.
TEST_F(watchLoop, linksInTheWorkingLayoutSkipTheJobAndLeadNowhere)
{
    for (const char *link : {"W/._TEMP", "W/._TEMP/testmachine", "W/._TEMP/testmachine/新版", "W/エラー"}) {
        SCOPED_TRACE(link);
        SetUp();
        addJob();
        putPair();
        QDir().mkpath(path(QStringLiteral("elsewhere")));
        put(QStringLiteral("elsewhere/keep.pdf"), "not ours");
        // Makes the levels above the link as real folders, so the link under test is the single
        // one in the path.
        QDir().mkpath(QFileInfo(path(QString::fromUtf8(link))).absolutePath());
        ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QString::fromUtf8(link))));
        pass();
        EXPECT_EQ(logMessages().last(), QStringLiteral("監視フォルダの作業フォルダを用意出来ませんでした"));
        EXPECT_TRUE(runner->engines.empty());
        EXPECT_EQ(filesIn(QStringLiteral("elsewhere")), QStringList{"keep.pdf"});
        EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"page.pdf"});
        TearDown();
    }
}

TEST_F(watchLoop, aLinkedCounterpartIsNotRead)
{
    addJob();
    put(QStringLiteral("W/新版/page.pdf"), "new");
    put(QStringLiteral("secret.pdf"), "secret");
    // `put` has made just 新版 so far, and the link needs an existing folder to lie in.
    QDir().mkpath(path(QStringLiteral("W/旧版")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("secret.pdf")), path(QStringLiteral("W/旧版/page.pdf"))));
    pass();
    EXPECT_TRUE(runner->engines.empty());
    EXPECT_EQ(logMessages().last(), QStringLiteral("[page.pdf] リンクのため処理しませんでした"));
    // The new file stays in place; neither it nor the target of the link reaches an engine.
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"page.pdf"});
}

// Covers the claim on a machine folder from both sides: while another holder has it nothing in it
// may be touched, and after the release the usual recovery of leftover files applies.
TEST_F(watchLoop, aMachineFolderHeldByAnotherServerIsLeftAloneAndToldOnce)
{
    addJob();
    putPair();
    // Another server of this machine key has a pair in hand.
    put(QStringLiteral("W/._TEMP/testmachine/新版/inflight.pdf"), "in flight");
    // Keeps the claim until `drop` is called further down, so the passes in between meet a held
    // folder.
    machineFolderClaim other;
    ASSERT_EQ(other.take(path(QStringLiteral("W/._TEMP/testmachine"))), machineFolderClaim::taken);
    pass();
    pass();
    EXPECT_TRUE(runner->engines.empty());
    EXPECT_EQ(read(QStringLiteral("W/._TEMP/testmachine/新版/inflight.pdf")), "in flight")
        << "the other server's work file was taken from under it";
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"page.pdf"});
    // Two passes ran into the claim, but one entry is expected.
    const QStringList held = logMessages().filter(QStringLiteral("を別の検版サーバー"));
    ASSERT_EQ(held.size(), 1) << logMessages().join(u'\n').toStdString();
    EXPECT_TRUE(held[0].startsWith(QStringLiteral("作業フォルダ「._TEMP/testmachine」を別の検版サーバー（")));
    // The message names the holder with its process id. Both claims live in this test process, so
    // the id is this process's own.
    EXPECT_TRUE(held[0].contains(QStringLiteral(" / ") + QString::number(QCoreApplication::applicationPid()) +
                                 QStringLiteral("）")))
        << held[0].toStdString();
    EXPECT_TRUE(core()->logs.back()->error);
    EXPECT_TRUE(core()->logs.back()->output);

    // A server of another key works beside it.
    machineKey = QStringLiteral("othermachine");
    pass();
    ASSERT_EQ(runner->engines.size(), 1u);
    EXPECT_EQ(logMessages().last(), QStringLiteral("[page] 検版完了"));

    // Once the holder is gone its folder is this server's again, and what it left is put back.
    other.drop();
    machineKey = QStringLiteral("testmachine");
    // inflight.pdf has no counterpart in 旧版, so it is put back but not inspected. The notice about
    // the holder still counts one.
    pass();
    EXPECT_TRUE(logMessages().contains(
        QStringLiteral("[inflight.pdf] 作業フォルダに残っていた新版ファイルを新版フォルダに戻しました")));
    EXPECT_EQ(logMessages().filter(QStringLiteral("を別の検版サーバー")).size(), 1);
}

// On a share whose locks cannot be trusted (sshfs) the claim is read back
// after a wait on the pass's clock, with the event loop running: a timer
// fires and a "停止" pressed meanwhile takes no pair, in every watch folder.
TEST_F(watchLoop, aClaimReadBackOnAShareWithoutTrustedLocksWaitsWithTheEventLoopRunning)
{
    addJob(QStringLiteral("一"));
    addJob(QStringLiteral("二"), path(QStringLiteral("W2")));
    putPair();
    put(QStringLiteral("W2/旧版/b.pdf"), "old version");
    put(QStringLiteral("W2/新版/b.pdf"), "new version");
    // Makes the claim treat the locks as not shared, which brings on the read-back without a real
    // network share.
    watcher().claimSightings.locksShared = [](int) { return false; };
    // Reads the claim file itself: the first line has to end with this process's id and the fourth
    // has to be "held". The size test keeps a missing or half-written file from being indexed.
    const auto heldByThisServer = [&](const QString &watch) {
        QFile file(QDir(watch).filePath(QStringLiteral("._TEMP/testmachine/") + machineFolderClaim::fileName));
        const QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        return lines.size() > 3 && lines[0].endsWith(" / " + QByteArray::number(QCoreApplication::applicationPid())) &&
               lines[3] == "held";
    };
    // A timer of the window's that fires at every turn of the event loop.
    int firedInReadBack = 0;
    QTimer windowTimer;
    QObject::connect(&windowTimer, &QTimer::timeout, [&] {
        // Counts a firing only when a claim is held and no engine exists yet, which is the time
        // between taking the first claim and taking its pair.
        if (runner->engines.empty() && (heldByThisServer(watchFolder()) || heldByThisServer(path(QStringLiteral("W2")))))
            ++firedInReadBack;
    });
    windowTimer.start(0);
    // The waits while a folder's claim is held before its pair is taken.
    std::vector<double> readBacks;
    double waitedBefore = 0;
    clock->onWait = [&](int) {
        const size_t taken = runner->engines.size();
        // With no engine made, the wait belongs to W; with one made, to W2. The waits of the size
        // check are left out because no claim is held at that time.
        if ((taken == 0 && heldByThisServer(watchFolder())) || (taken == 1 && heldByThisServer(path(QStringLiteral("W2")))))
            readBacks.push_back(clock->waited - waitedBefore);
        // Updated at every wait, counted or not, so that the difference taken above is the length
        // of a single wait and not the sum of several.
        waitedBefore = clock->waited;
    };
    pass();
    EXPECT_EQ(readBacks, (std::vector<double>{0.5, 0.5}));
    EXPECT_GE(firedInReadBack, 1) << "no timer fired while the claim was read back";
    ASSERT_EQ(runner->engines.size(), 2u);

    // 停止 pressed while the claim is read back.
    putPair(QStringLiteral("c.pdf"));
    // The count of engines has to start again at zero, since the check below is that this pass
    // makes none.
    runner->engines.clear();
    // Raises the stop in the first wait that sees the claim held, before c.pdf has been moved.
    clock->onWait = [&](int) {
        if (heldByThisServer(watchFolder()))
            stopAsked = true;
    };
    pass();
    EXPECT_TRUE(runner->engines.empty()) << "a pair was taken after the stop";
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"c.pdf"});
    EXPECT_FALSE(heldByThisServer(watchFolder())) << "the claim was not let go";
    EXPECT_TRUE(logMessages().filter(QStringLiteral("を別の検版サーバー")).isEmpty());
}

// Gives the job five places to look: two plain subfolders, a hidden one, a linked one and W
// itself. Just A and B may be watched, each with a work folder of its own.
TEST_F(watchLoop, subfolderJobsWatchEachVisibleSubfolderOnItsOwn)
{
    jobRef job = addJob();
    job->watchChild = true;
    for (const char *sub : {"A", "B", ".C"}) {
        put(QStringLiteral("W/%1/旧版/page.pdf").arg(QString::fromUtf8(sub)), "old");
        put(QStringLiteral("W/%1/新版/page.pdf").arg(QString::fromUtf8(sub)), "new");
    }
    // The target of the link has a 新版 folder, so it would look like a proper watch folder if the
    // link were followed.
    QDir().mkpath(path(QStringLiteral("D/新版")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("D")), path(QStringLiteral("W/linked"))));
    pass();
    QStringList inspected;
    for (const auto &engine : runner->engines)
        inspected << QDir(engine->inputPaths[1]).absolutePath().section(u'/', -3, -3);
    inspected.sort();
    EXPECT_EQ(inspected, (QStringList{"A", "B"}));
    for (const char *sub : {"A", "B"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("W/%1/._TEMP/testmachine/結果").arg(QString::fromUtf8(sub)))).isDir());
    EXPECT_EQ(filesIn(QStringLiteral("W/.C/新版")), QStringList{"page.pdf"});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("W/._TEMP"))) && QFileInfo::exists(path(QStringLiteral("W/新版/page.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("D/._TEMP")))) << "a linked subfolder was watched";
    // Six waits for one common check of both files and one pause for each of the two pairs. A
    // check per subfolder would make it 14.
    EXPECT_EQ(clock->waits, 6 + 2) << "a subfolder had a size check of its own";
    EXPECT_EQ(logJobs().last(), job->name);
}

// The job in the middle has no watch folder. Its message stands between the two completions, so
// the jobs report in their order although their files were checked together beforehand.
TEST_F(watchLoop, thePassChecksTheFilesOfAllJobsAtOnceAndReportsEachJobInItsTurn)
{
    addJob(QStringLiteral("一"));
    addJob(QStringLiteral("監視なし"), path(QStringLiteral("nowhere")));
    addJob(QStringLiteral("二"), path(QStringLiteral("W2")));
    putPair(QStringLiteral("a.pdf"));
    put(QStringLiteral("W2/旧版/b.pdf"), "old version");
    put(QStringLiteral("W2/新版/b.pdf"), "new version");
    pass();
    EXPECT_EQ(logMessages(), (QStringList{"[a] 検版完了", "監視フォルダが見つかりません", "[b] 検版完了"}));
    EXPECT_EQ(logJobs(), (QStringList{"一", "監視なし", "二"}));
    // One check of six waits serves both folders, and the two pairs add a pause each.
    EXPECT_EQ(clock->waits, 6 + 2);
}

// Raises the stop while the first pair is running. That pair is still saved, filed and logged, but
// neither the second file of the same job nor the next job is begun.
TEST_F(watchLoop, aStopAskedAfterAPairTakesNoFurtherFileOrJob)
{
    addJob(QStringLiteral("一"))->sortRule = jobObject::sortByName;
    addJob(QStringLiteral("二"), path(QStringLiteral("W2")));
    putPair(QStringLiteral("a.pdf"));
    putPair(QStringLiteral("b.pdf"));
    put(QStringLiteral("W2/旧版/c.pdf"), "old version");
    put(QStringLiteral("W2/新版/c.pdf"), "new version");
    // Has to be set before the pass, as the engine takes a copy of the script when it is made.
    runner->scripts[0].duringRun = [&] { stopAsked = true; };
    pass();
    ASSERT_EQ(runner->engines.size(), 1u);
    EXPECT_EQ(logMessages(), QStringList{"[a] 検版完了"}) << "the pair in hand was not finished";
    EXPECT_EQ(filesIn(QStringLiteral("W/新版")), QStringList{"b.pdf"});
    EXPECT_EQ(filesIn(QStringLiteral("W2/新版")), QStringList{"c.pdf"});
}

// The run monitor holds the main window for the whole inspection: the stop is
// pressed in the half-second pause that follows every pair, however it ended.
TEST_F(watchLoop, everyPairEndsInAHalfSecondPauseWhoseStopEndsThePass)
{
    struct pauseCase {
        const char *what;
        int64_t runCode;   // 0: inspected
        bool recent;       // the new file was written a moment ago
        QStringList left;  // in 新版 afterwards
        const char *error; // in エラー afterwards
    };
    const pauseCase cases[] = {
        {"inspected", 0, false, {"b.pdf"}, nullptr},
        {"failed", 14, false, {"b.pdf"}, "a.pdf"},
        {"put back unjudged", 19, true, {"a.pdf", "b.pdf"}, nullptr},
    };
    for (const pauseCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The pause is worked out from the total time waited, so the clock must start at zero in
        // each case.
        clock = std::make_shared<fakeClock>();
        addJob()->sortRule = jobObject::sortByName;
        putPair(QStringLiteral("a.pdf"));
        putPair(QStringLiteral("b.pdf"));
        if (c.recent) {
            QFile written(path(QStringLiteral("W/新版/a.pdf")));
            ASSERT_TRUE(written.open(QIODevice::ReadWrite));
            // Ten seconds old on the fake clock: recent enough for code 19 to send the file back
            // instead of to エラー.
            ASSERT_TRUE(written.setFileTime(clock->current.addSecs(-10), QFileDevice::FileModificationTime));
        }
        inspectionScript first;
        if (c.runCode != 0) {
            first.commit = false;
            first.runCode = c.runCode;
        }
        bool running = false;
        first.duringRun = [&] { running = true; };
        // The second script would inspect b.pdf if the stop were missed, and the count of engines
        // below would then be 2.
        runner->scripts = {first, inspectionScript()};
        double pause = 0;
        clock->onWait = [&](int) {
            // The first wait once the monitor has closed is the pause.
            if (running && !stopAsked) {
                // The total at this point is 3.5 seconds. Taking off the 3.0 of the size check
                // leaves the pause of 0.5.
                pause = clock->waited - 3.0;
                stopAsked = true;
            }
        };
        pass();
        EXPECT_DOUBLE_EQ(pause, 0.5);
        EXPECT_EQ(runner->engines.size(), 1u) << "the stop in the pause was not seen";
        // b.pdf stays in all three cases because of the stop, while a.pdf is back beside it only
        // when it was put back unjudged.
        EXPECT_EQ(filesIn(QStringLiteral("W/新版")), c.left);
        EXPECT_EQ(filesIn(QStringLiteral("W/エラー")), c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList());
        // The flag belongs to the fixture and is not reset by `SetUp`. Left on, it would stop the
        // pass of the next case.
        stopAsked = false;
        runner->engines.clear();
        TearDown();
    }
}

} // namespace
