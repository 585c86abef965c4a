#pragma once

#include "shared/jobObject.h"
#include "ui/watch/watchClock.h"
#include "ui/watch/watchNotices.h"
#include "ui/watch/watchRunner.h"

#include <QMainWindow>
#include <QSet>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BevelButtonUnity;
class CanvasUnity;
class LabelUnity;
class ListUnity;
class PushButtonUnity;
class QFrame;
class QTimer;
class busyWheel;
class settingsIO;

// The server's main window: the job list, the processing log, the watch and
// stop buttons with the watch loop behind them, the automatic-start countdown
// and the log file, which takes each entry to be kept as it is made and the whole
// list again when the window closes, which ends the program.
class windowWatch : public QMainWindow {
    Q_OBJECT
public:
    // The clock and the runner default to the real ones.
    explicit windowWatch(std::shared_ptr<watchClock> clock = nullptr, std::shared_ptr<watchRunner> runner = nullptr);
    ~windowWatch() override;

    // Closes the open watch window (or, with none, ends the event loop) on
    // SIGTERM and SIGINT, as its close box does.
    static void closeOnQuitSignals();
    // The open watch window, or null.
    static windowWatch *openWindow();

    bool userOperated = false;
    int64_t startTimerValue = 0;
    int64_t watchTimerState = 0;
    int64_t watchTimerValue = 0;
    // The key below was made from the machine id, as no network card gave an
    // address (declared first: the key's making sets it).
    bool machineKeyFromMachineId = false;
    // This machine's work folder name inside a watch folder's "._TEMP".
    QString machineKey;
    // Makes the settings store of the log writes (tests give their own).
    std::function<std::unique_ptr<settingsIO>()> makeStore;

    // A watch pass is under way (it may have been asked to stop).
    bool passRunning() const { return inPass; }
    // A close waits for the running pass to end.
    bool closeDeferred() const { return closeRequested; }
    // The outcome of the log write at close: 0, or the settings store's code.
    int64_t logWriteError() const { return writeError; }

    // Controls.
    QTimer *watchTimer() const { return timerWatch; }
    QTimer *startTimer() const { return timerStart; }
    QFrame *rectTitle() const { return titleBand; }
    LabelUnity *texVersion() const { return version; }
    CanvasUnity *canTitle() const { return banner; }
    ListUnity *sorter(int index) const { return sorters[index == 0 ? 0 : 1]; }
    PushButtonUnity *btnSelf() const { return selfButton; }
    BevelButtonUnity *btnRun() const { return runButton; }
    BevelButtonUnity *btnStop() const { return stopButton; }
    CanvasUnity *canJobs() const { return jobsIcon; }
    PushButtonUnity *btnJobs() const { return jobsButton; }
    LabelUnity *texOther(int index) const;
    QFrame *Separators(int index) const;
    busyWheel *wheel() const { return wheelControl; }
    ListUnity *listJob() const { return jobList; }
    ListUnity *listLog() const { return logList; }
    LabelUnity *texInfo() const { return info; }
    PushButtonUnity *btnStart() const { return startButton; }

    // Handlers.
    void watchTimer_Action();
    void btnSelf_Action();
    void btnRun_Action();
    void btnStop_Action();
    void btnJobs_Action();
    void btnStart_Action();
    void startTimer_Action();
    bool _menuItem_info_Action();
    bool _menuItem_self_Action();
    bool _menuItem_job_Action();
    bool _menuItem_config_Action();
    void Event_EnableMenuItems();

    // One log entry: appended to the log, to the log file when it is to be
    // kept, and to the list, shown, and the entries grown too old dropped.
    void appendLog(const QString &job, const QString &message, bool error, bool output);
    // The entry, unless the same message was the last one logged about `item`:
    // for what the loop meets again at every pass.
    void appendLogOnce(const QString &job, const QString &item, const QString &message, bool error, bool output);
    // The information line, repainted at once.
    void infoChange(const QString &text);
    void listJobUpdate();
    void listJobActivate() { listJobUpdate(); }
    void listLogUpdate();
    void removeLog();
    void controllsUpdate();

    // The watch loop.
    void watchOperation();
    void brenkOperation(const jobRef &job);
    // Whether the file at the path is there, not empty and of a steady length.
    bool capacityCheck(const QString &path);
    // What the size check saw of a file at its last sample.
    struct settledFile {
        qint64 size = 0;
        qint64 modified = 0;   // msecs since the epoch
    };
    using settledFiles = QHash<QString, settledFile>;
    // The size check of many files at once, with one set of samples and waits
    // for all of them: the files among `paths` that passed it.
    settledFiles sampleSizes(const QStringList &paths);

signals:
    // A watch pass is about to begin, or has ended.
    void passBegun();
    void passEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct anchored {
        QWidget *widget;
        QRect design;
        bool left, right, bottom;
    };
    // The folders of one watch folder W during one call.
    struct watchFolders {
        QString watch, oldFiles, newFiles, error, machine, work[3];
    };
    enum class pairEnd { next, stop };

    void Layout();
    void CreateControls();
    void Event_Open();
    void Event_Activate();
    void place(QWidget *widget, int x, int y, int width, int height, bool left, bool right, bool bottom);
    void relayout();
    void sizeLogColumns();
    // Watching, as the menu handlers and the two window buttons see it.
    bool watchingOrInPass() const;
    void setButtonsForState();
    std::unique_ptr<settingsIO> logStore() const;

    // The watch folders of a job for one pass: the job itself, or a copy for
    // each qualifying subfolder.
    std::vector<jobRef> targetsOf(const jobRef &job);
    // The new files of a target's watch folder that have a counterpart now,
    // found without touching the folder.
    QStringList pairedNewFiles(const jobObject &target) const;
    bool folderSetUp(const jobObject &job, watchFolders &folders);
    // Puts a new file left in the work folder back; false when one is still there.
    bool recoverWorkFiles(const jobObject &job, const watchFolders &folders);
    bool emptyWorkFolders(const jobObject &job, const watchFolders &folders);
    bool returnNewFile(const jobObject &job, const watchFolders &folders, const QString &path);
    // Moves a file into "エラー" under its name, or a free one (logged) when that is taken.
    bool moveToErrorFolder(const jobObject &job, const watchFolders &folders, const QString &path);
    void fillSorter(int index, const jobObject &job, const QString &folder);
    // The new file's counterpart, or empty; `link` tells that the item of the
    // new file's name in "旧版" is a link.
    QString findOldFile(const jobObject &job, const watchFolders &folders, const QString &newName, bool &link);
    void noCounterpart(const jobObject &job, const watchFolders &folders, const QString &newPath);
    // A paired new file that is not yet settled; logged once when it stays so long.
    void unsettledFile(const jobObject &job, const QString &newPath);
    // Waits up to half a second for a moved or copied item, only while it is not there.
    bool itemArrived(const QString &path);
    // `seen` is what the size check saw of the new file, null when it did not pass.
    pairEnd inspectPair(const jobRef &job, const watchFolders &folders, const QString &oldPath,
                        const QString &newPath, const settledFile *seen);
    void errorStep(const jobObject &job, const watchFolders &folders, brenkObject &engine,
                   const QString &newFile);
    // Whether the new work file or the old file has changed since it was
    // looked at, or was written within the last minute.
    bool stillBeingWritten(const QString &workNew, const settledFile &newSeen, const QString &oldPath,
                           const settledFile &oldSeen) const;
    // Puts a new file that is not judged yet back into "新版", telling so
    // once for the file; false when it cannot go back.
    bool putBackUnjudged(const jobObject &job, const watchFolders &folders, const QString &workNew,
                         const QString &listedPath);

    std::shared_ptr<watchClock> clock;
    std::shared_ptr<watchRunner> runner;
    bool inPass = false;
    // The size check made as the pass began, of every watch folder's paired
    // new files at once: those it passed, and all it looked at.
    settledFiles passSettled;
    QSet<QString> passChecked;
    // The listed paths of the new files put back unjudged whose entry is in
    // the log; a file leaves it once it is judged.
    QSet<QString> unjudgedLogged;
    bool closeRequested = false;
    bool closing = false;
    int64_t writeError = 0;
    // The parsed date of each log entry, in step with the log (msecs since
    // the epoch; none for a date text that does not parse).
    std::vector<std::optional<qint64>> logDates;
    // What appendLogOnce has told, and the files found still being written.
    watchNotices notices;
    std::vector<anchored> anchors;

    QWidget *body = nullptr;
    QTimer *timerWatch = nullptr;
    QTimer *timerStart = nullptr;
    QFrame *titleBand = nullptr;
    LabelUnity *version = nullptr;
    CanvasUnity *banner = nullptr;
    ListUnity *sorters[2] = {};
    PushButtonUnity *selfButton = nullptr;
    BevelButtonUnity *runButton = nullptr;
    BevelButtonUnity *stopButton = nullptr;
    CanvasUnity *jobsIcon = nullptr;
    PushButtonUnity *jobsButton = nullptr;
    LabelUnity *headings[4] = {};   // 29 to 32
    QFrame *lines[4] = {};
    busyWheel *wheelControl = nullptr;
    ListUnity *jobList = nullptr;
    ListUnity *logList = nullptr;
    LabelUnity *info = nullptr;
    PushButtonUnity *startButton = nullptr;
};
