#pragma once

#include "automation/machineFolderClaim.h"
#include "automation/watchClock.h"
#include "automation/watchNotices.h"
#include "automation/watchRunner.h"
#include "shared/jobObject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One watch pass over the jobs of the application state: for each watch
// folder its working layout, the listing of its new and old files, the pairs,
// the size check, the moves, the inspections through the runner and the error
// step. It needs no window: the main window gives it the clock, the runner,
// the log and whether a stop was asked, and calls watchOperation at its
// timer's ticks. What it has told the log once and the files it put back
// unjudged are kept from one pass to the next.
class watchPass {
public:
    // One log entry: the job's name, the message, the error flag and whether
    // the entry goes to the log file; false when it was to go there and did not.
    using logSink = std::function<bool(const QString &job, const QString &message, bool error, bool output)>;

    watchPass(std::shared_ptr<watchClock> clock, std::shared_ptr<watchRunner> runner, logSink log,
              std::function<bool()> stopAsked);

    // This machine's work folder name inside a watch folder's "._TEMP".
    QString machineKey;
    // What the claims of this machine's work folders held by others said, and
    // since when; a claim read back waits on the pass's clock.
    machineFolderClaim::sightings claimSightings;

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

    // One PDF or TIFF file of a listing.
    struct listedFile {
        QString name;
        QString date;   // its modification-date text
        QString path;
    };
    // The PDF and TIFF files of the old (index 0) or new (index 1) folder,
    // by the job's sort rule; under the same-name rule the old listing is
    // empty. What cannot be inspected is told of once and left out.
    std::vector<listedFile> listFiles(int index, const jobObject &job, const QString &folder);

private:
    // The folders of one watch folder W during one call.
    struct watchFolders {
        QString watch, oldFiles, newFiles, error, machine, work[3];
    };
    enum class pairEnd { next, stop };

    // The entry, unless the same message was the last one logged about `item`:
    // for what the loop meets again at every pass.
    void appendLogOnce(const QString &job, const QString &item, const QString &message, bool error, bool output);
    // The watch folders of a job for one pass: the job itself, or a copy for
    // each qualifying subfolder.
    std::vector<jobRef> targetsOf(const jobRef &job);
    // The new files of a target's watch folder that have a counterpart now,
    // found without touching the folder.
    QStringList pairedNewFiles(const jobObject &target) const;
    // Removes the part files this machine's cut-off saves left in the job's
    // save folders, at the first pass that finds each folder there.
    void sweepSaveFolders(const jobObject &job);
    bool folderSetUp(const jobObject &job, watchFolders &folders);
    // Puts a new file left in the work folder back; false when one is still there.
    bool recoverWorkFiles(const jobObject &job, const watchFolders &folders);
    bool emptyWorkFolders(const jobObject &job, const watchFolders &folders);
    bool returnNewFile(const jobObject &job, const watchFolders &folders, const QString &path);
    // Moves a file into "エラー" under its name, or a free one (logged) when that is taken.
    bool moveToErrorFolder(const jobObject &job, const watchFolders &folders, const QString &path);
    // The new file's counterpart, or empty; `link` tells that the item of the
    // new file's name in "旧版" is a link.
    QString findOldFile(const jobObject &job, const watchFolders &folders, const std::vector<listedFile> &oldList,
                        const QString &newName, bool &link);
    void noCounterpart(const jobObject &job, const watchFolders &folders, const QString &newPath);
    // A paired new file that is not yet settled; logged once when it stays so long.
    void unsettledFile(const jobObject &job, const QString &newPath);
    // Waits up to half a second for a moved or copied item, only while it is not there.
    bool itemArrived(const QString &path);
    // `seen` is what the size check saw of the new file, null when it did not pass.
    pairEnd inspectPair(const jobRef &job, const watchFolders &folders, const QString &oldPath,
                        const QString &newPath, const settledFile *seen);
    // The pause after a pair, then the look at the stop.
    pairEnd pauseAfterPair();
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
    logSink appendLog;
    std::function<bool()> stopAsked;
    // The size check made as the pass began, of every watch folder's paired
    // new files at once: those it passed, and all it looked at.
    settledFiles passSettled;
    QSet<QString> passChecked;
    // The listed paths of the new files put back unjudged whose entry is in
    // the log; a file leaves it once it is judged.
    QSet<QString> unjudgedLogged;
    // The save folders whose part files were looked at in this run.
    QSet<QString> sweptSaveFolders;
    // What appendLogOnce has told, and the files found still being written.
    watchNotices notices;
};
