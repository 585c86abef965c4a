/*
 * Stands in for the clock, the engine and the runner that a watch pass needs, and gives a test its
 * own folder tree and application state. `scriptedRunner` hands a script to each engine it makes,
 * and the engine notes the steps called on it and answers them from that script, while successful
 * filing falls through to the real `brenkObject` code. `fakeClock` moves its own time and calls
 * back into the test, which can change files in the middle of a pass. The pass logs through
 * `appendLog` into `core()->logs`, where the tests read the result. `SetUp` must run before any
 * helper that uses `root` or `core()`.
 */
#include "automation/watchPassSupport.h"

#include "shared/coreObject.h"
#include "shared/dateText.h"
#include "shared/fileTypeSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The counters and the time move on before events are processed, so a timer handler and `onWait`
// both see the time after the wait. A wait of 0.5 adds 500 ms.
void fakeClock::wait(double seconds)
{
    ++waits;
    waited += seconds;
    current = current.addMSecs(qint64(seconds * 1000));
    QCoreApplication::processEvents();
    if (onWait)
        onWait(waits);
}

void fakeClock::turn()
{
    ++turns;
    QCoreApplication::processEvents();
    if (onTurn)
        onTurn(turns);
}

namespace {

// Sets the engine's error only for a failure with a non-zero code. A code scripted beside a
// successful outcome therefore has no effect.
bool withCode(brenkObject &engine, bool outcome, int64_t code)
{
    if (!outcome && code != 0)
        engine.error = code;
    return outcome;
}

} // namespace

bool scriptedEngine::standby(bool)
{
    calls << QStringLiteral("standby");
    // A failed standby returns before the page count and the difference list are filled in.
    if (!script.standby)
        return withCode(*this, false, script.standbyCode);
    pageCount = script.pages;
    differentList = script.differences;
    return true;
}

saveRef scriptedEngine::getSaveObject(int64_t, int64_t)
{
    return job->saves.empty() ? nullptr : job->saves.front();
}

bool scriptedEngine::save(const saveRef &setting, const std::vector<int64_t> &pages, const QString &, int64_t)
{
    calls << QStringLiteral("save");
    savedPages = pages;
    savedWith = setting;
    // A save scripted to succeed still fails with 28 when the job has no setting, because
    // `getSaveObject` then returns null. A save scripted to fail keeps its own code.
    if (script.save && !setting) {
        error = 28;
        return false;
    }
    return withCode(*this, script.save, script.saveCode);
}

bool scriptedEngine::print(const saveRef &, bool, QWidget *)
{
    calls << QStringLiteral("print");
    return withCode(*this, script.print, script.printCode);
}

bool scriptedEngine::adjustLater(const QString &watchFolder)
{
    calls << QStringLiteral("adjustLater");
    // A scripted failure comes before a `filing` replacement, and that before the real filing,
    // which moves files on disk.
    if (!script.file)
        return withCode(*this, false, script.fileCode);
    if (script.filing)
        return script.filing(*this, watchFolder);
    return brenkObject::adjustLater(watchFolder);
}

brenkRef scriptedRunner::makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths)
{
    // The engines made so far pick the script: with two scripts, engines 0, 1 and 2 get scripts 0,
    // 1 and 1. Clearing `engines` starts again at script 0. `scripts` must not be empty, or
    // `size() - 1` wraps around.
    const inspectionScript &script = scripts[std::min(engines.size(), scripts.size() - 1)];
    auto engine = std::make_shared<scriptedEngine>(job, files, paths, script);
    engines.push_back(engine);
    return engine;
}

bool scriptedRunner::runInspection(const brenkRef &engine)
{
    // The cast holds because `makeEngine` creates nothing but `scriptedEngine` objects.
    auto *scripted = static_cast<scriptedEngine *>(engine.get());
    scripted->calls << QStringLiteral("run");
    // Runs before the outcome is returned, so a file changed here is already changed when the pass
    // handles a failure.
    if (scripted->script.duringRun)
        scripted->script.duringRun();
    return withCode(*engine, scripted->script.commit, scripted->script.runCode);
}

void watchFolderTest::SetUp()
{
    // A further call replaces the folder tree and the state, which the looping tests use for a
    // fresh start; `clock` and `runner` carry over unless the test resets them.
    root = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(root->isValid());
    coreObject::setApplicationDataLocation(path(QStringLiteral("data")));
    core() = std::make_shared<coreObject>();
    core()->config->logDate = 10;
    openFileTypesBuild();
    exportFileTypesBuild();
    for (const QString &folder : {watchFolder(), saveFolder(), stockFolder()})
        QDir().mkpath(folder);
}

void watchFolderTest::TearDown()
{
    core().reset();
    coreObject::setApplicationDataLocation(QString());
}

QString watchFolderTest::path(const QString &relative) const
{
    return QDir(root->path()).filePath(relative);
}

QString watchFolderTest::workFolder(const QString &name) const
{
    return QDir(watchFolder()).filePath(QStringLiteral("._TEMP/testmachine/") + name);
}

jobRef watchFolderTest::addJob(const QString &name, const QString &watch)
{
    auto job = std::make_shared<jobObject>();
    job->name = name;
    job->enabled = true;
    job->watchPath = watch.isEmpty() ? watchFolder() : watch;
    job->base = 1;
    auto save = std::make_shared<saveObject>();
    save->savePath = saveFolder();
    save->saveEnabled = true;
    save->size = core()->sizes.back();
    job->saves.push_back(save);
    core()->jobs.push_back(job);
    return job;
}

QByteArray watchFolderTest::read(const QString &relative) const
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void watchFolderTest::put(const QString &relative, const QByteArray &bytes, int age)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    out.write(bytes);
    out.close();
    // The age counts from the system time, not from `fakeClock::current`. A test that needs an age
    // on the fake clock sets the file time itself.
    if (age != 0) {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        touched.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    }
}

void watchFolderTest::putPair(const QString &name)
{
    put(QStringLiteral("W/旧版/") + name, "old version");
    put(QStringLiteral("W/新版/") + name, "new version");
}

QStringList watchFolderTest::filesIn(const QString &relative) const
{
    // Hidden and system entries are listed too, so a stray leftover shows up in a comparison. A
    // missing folder gives an empty list.
    QStringList names = QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                           QDir::NoDotAndDotDot,
                                                       QDir::Name);
    names.removeAll(QStringLiteral("._TEMP"));
    return names;
}

QStringList watchFolderTest::logMessages() const
{
    QStringList messages;
    for (const logRef &entry : core()->logs)
        messages << entry->message;
    return messages;
}

QStringList watchFolderTest::logJobs() const
{
    QStringList jobs;
    for (const logRef &entry : core()->logs)
        jobs << entry->job;
    return jobs;
}

void watchFolderTest::appendLog(const QString &job, const QString &message, bool error, bool output)
{
    auto entry = std::make_shared<logObject>();
    entry->date = dateString(clock->now());
    entry->job = job;
    entry->message = message;
    entry->error = error;
    entry->output = output;
    core()->logs.push_back(entry);
}

void watchPassTest::TearDown()
{
    // The pass goes first because its callbacks use this fixture and the log that the base class
    // releases. The next `watcher()` call builds a new pass with no memory of earlier ones.
    made.reset();
    watchFolderTest::TearDown();
}

watchPass &watchPassTest::watcher()
{
    // A test that swaps `clock` or `runner` must do so before the first call, or the pass keeps
    // the old object. Changing `onWait` or `scripts` later still works, since the objects are
    // shared.
    if (!made) {
        made = std::make_unique<watchPass>(
            clock, runner,
            [this](const QString &job, const QString &message, bool error, bool output) {
                appendLog(job, message, error, output);
                return true;
            },
            [this] { return stopAsked; });
    }
    return *made;
}

void watchPassTest::pass()
{
    watcher().machineKey = machineKey;
    watcher().watchOperation();
}
