#pragma once

#include "automation/watchClock.h"
#include "automation/watchPass.h"
#include "automation/watchRunner.h"
#include "shared/jobObject.h"
#include "ui/watch/logFileTrouble.h"

#include <QMainWindow>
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
// stop buttons with the watch timer that runs a watch pass at its ticks, the
// automatic-start countdown and the log file, which takes each entry to be kept
// as it is made and the whole list again when the window closes, which ends the
// program.
class windowWatch : public QMainWindow {
    Q_OBJECT
public:
    // The clock and the runner default to the real ones: the inspections run
    // in the run monitor over this window.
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
    // kept, and to the list, shown, and the entries grown too old dropped; an
    // error also goes to standard error. False when the entry was to go to the
    // log file and did not (told once in red until a write works again).
    bool appendLog(const QString &job, const QString &message, bool error, bool output);
    // The information line, repainted at once.
    void infoChange(const QString &text);
    void listJobUpdate();
    void listJobActivate() { listJobUpdate(); }
    void listLogUpdate();
    void removeLog();
    void controllsUpdate();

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

    std::shared_ptr<watchClock> clock;
    // The watch pass that the timer's ticks run, asked to stop by "停止".
    watchPass pass;
    bool inPass = false;
    bool closeRequested = false;
    bool closing = false;
    int64_t writeError = 0;
    logFileTrouble logFile;
    // The parsed date of each log entry, in step with the log (msecs since
    // the epoch; none for a date text that does not parse).
    std::vector<std::optional<qint64>> logDates;
    std::vector<anchored> anchors;

    QWidget *body = nullptr;
    QTimer *timerWatch = nullptr;
    QTimer *timerStart = nullptr;
    QFrame *titleBand = nullptr;
    LabelUnity *version = nullptr;
    CanvasUnity *banner = nullptr;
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
