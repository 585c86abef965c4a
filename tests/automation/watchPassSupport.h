#pragma once

#include "automation/watchClock.h"
#include "automation/watchPass.h"
#include "automation/watchRunner.h"
#include "engine/brenkObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A clock whose waits take no real time: each wait turns the event loop once,
// moves the time on and then runs `onWait` with the wait's number (from 1);
// each bare turn of the event loop runs `onTurn` alike. Its timers tick once
// an hour, so only the tests run the handlers.
class fakeClock : public watchClock {
public:
    QDateTime current = QDateTime(QDate(2026, 12, 31), QTime(12, 0), Qt::LocalTime);
    int waits = 0;
    double waited = 0;   // seconds
    int turns = 0;
    int tick = 3600 * 1000;
    std::function<void(int)> onWait;
    std::function<void(int)> onTurn;

    void wait(double seconds) override;
    void turn() override;
    QDateTime now() const override { return current; }
    int tickMilliseconds() const override { return tick; }
};

// What one scripted inspection does at each step; 0 as a code keeps the
// engine's code as it is.
struct inspectionScript {
    bool standby = true;
    int64_t standbyCode = 0;
    int64_t pages = 1;
    std::vector<int64_t> differences = {1};
    bool commit = true;
    int64_t runCode = 0;
    bool save = true;
    int64_t saveCode = 0;
    bool print = true;
    int64_t printCode = 0;
    bool file = true;
    int64_t fileCode = 0;
    // Runs while the run monitor would be shown.
    std::function<void()> duringRun;
    // Files in place of the real filing, when set.
    std::function<bool(brenkObject &engine, const QString &watchFolder)> filing;
};

// An engine of scripted outcomes whose filing is the real one.
class scriptedEngine : public brenkObject {
public:
    scriptedEngine(const jobRef &job, const QStringList &files, const QStringList &paths, inspectionScript s)
        : brenkObject(job, files, paths), script(std::move(s))
    {
    }
    inspectionScript script;
    QStringList calls;
    std::vector<int64_t> savedPages;
    saveRef savedWith;

    bool standby(bool copy) override;
    // The job's first setting, none without one.
    saveRef getSaveObject(int64_t page, int64_t lookup) override;
    bool save(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base) override;
    bool print(const saveRef &setting, bool flag, QWidget *parent) override;
    bool adjustLater(const QString &watchFolder) override;
};

// Makes scripted engines, each with the script of its turn (the last one
// again once the list is used up), and records them.
class scriptedRunner : public watchRunner {
public:
    std::vector<inspectionScript> scripts = {inspectionScript()};
    std::vector<std::shared_ptr<scriptedEngine>> engines;

    brenkRef makeEngine(const jobRef &job, const QStringList &files, const QStringList &paths) override;
    bool runInspection(const brenkRef &engine) override;
};

// A fresh application state on a temporary data folder, with a watch folder
// "W", a save folder and a stock folder beside it.
class watchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative) const;   // below the temporary root
    QString watchFolder() const { return path(QStringLiteral("W")); }
    QString saveFolder() const { return path(QStringLiteral("save")); }
    QString stockFolder() const { return path(QStringLiteral("stock")); }
    QString workFolder(const QString &name) const;  // W/._TEMP/<key>/<name>

    // An enabled job on W that saves into the save folder for any paper size.
    jobRef addJob(const QString &name = QStringLiteral("週刊誌"), const QString &watch = QString());
    // Writes a file below the root, making its folders; `age` seconds old.
    void put(const QString &relative, const QByteArray &bytes = "data", int age = 0);
    // A new file with its counterpart of the same name, in "新版" and "旧版" of W.
    void putPair(const QString &name = QStringLiteral("page.pdf"));
    // A file below the root, empty when it cannot be read.
    QByteArray read(const QString &relative) const;
    // The names in a folder below the root, sorted; "._TEMP" left out.
    QStringList filesIn(const QString &relative) const;
    QStringList logMessages() const;
    QStringList logJobs() const;
    // One entry in the application state's log, as the main window makes it.
    void appendLog(const QString &job, const QString &message, bool error, bool output);

    std::unique_ptr<QTemporaryDir> root;
    std::shared_ptr<fakeClock> clock = std::make_shared<fakeClock>();
    std::shared_ptr<scriptedRunner> runner = std::make_shared<scriptedRunner>();
};

// A watch pass over the folders, made at its first use with the clock and the
// runner of that moment, logging into the application state's log.
class watchPassTest : public watchFolderTest {
protected:
    void TearDown() override;

    watchPass &watcher();
    // One pass under `machineKey`.
    void pass();

    QString machineKey = QStringLiteral("testmachine");
    // What the pass is told when it asks whether to stop.
    bool stopAsked = false;
    std::unique_ptr<watchPass> made;
};
