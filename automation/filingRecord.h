#pragma once

#include "engine/runFiling.h"
#include "shared/logObject.h"

#include <QString>

#include <functional>
#include <vector>

// What a filing is about to do and the entry that tells its outcome, kept in
// this machine's work folder of a watch folder from just before the filing
// until the entry is in the log file. A server killed in between finds it at
// its next pass, before the work folder is touched, and finishes the filing or
// takes it back and logs the outcome once (recover()). Once the filing is done
// the record says so before the entry is logged: from then on it only stands
// for the entry, and no file of the filing is touched again.
struct filingRecord {
    // The job's filing options.
    bool stockEnabled = false;
    bool leaveBefore = false;
    bool updateBefore = false;
    // The inputs' names in the work folders "旧版" and "新版".
    QString oldName;
    QString newName;
    runFiling::filingNames names;   // with the old file's identity, unknown in a record of an earlier version
    bool filed = false;             // every step of the filing is done
    // The entry to log once the filing is done: job, message, and the date
    // text of the moment before the filing, which the entry's own date is not
    // before.
    QString job;
    QString message;
    QString date;

    // The record's name inside the machine folder.
    static inline const QString fileName = QStringLiteral(".filing");

    static filingRecord of(const runFiling &filing, const QString &job, const QString &message,
                           const QString &date);

    // Written and synced under a temporary name beside it, then put in place
    // in one step, so that the name holds a whole record or none.
    bool write(const QString &machineFolder) const;
    // none: no record; unreadable: cut short as it was written (not one of
    // ours); unread: a look at it or a read of it gave no answer, `failure`
    // holding the errno.
    enum class found { none, whole, unreadable, unread };
    static found read(const QString &machineFolder, filingRecord &record, int *failure = nullptr);
    // Removes the record, and what a write cut short left beside it.
    static bool drop(const QString &machineFolder);

    // What recover() did with a record it found.
    enum class recovery {
        none,        // there was none, or it could not be read: the filing had not started
        finished,    // the pair is filed whole and its entry logged (or in the log's list)
        takenBack,   // the new input is back in the work folder "新版", to go back to "新版"
        stuck,       // the new input could be put neither in place nor back: it waits in "旧版" under
                     // a hidden name, or beside the old file under its own; or a file the filing must
                     // know of (the record itself) gave no answer: the record is kept and the work
                     // folder must stay as it is
        abandoned,   // the new input is nowhere to be found: the record is dropped, and that logged
    };
    // The red entry for a filing that left a file of the old file's name in
    // "旧版" (done beside it, or a replace refused); empty when it left none.
    static QString keptOldFileEntry(const runFiling &filing);
    // Finishes or takes back the filing that the machine folder's record
    // names, in the watch folder `watch` with the work folders "旧版" and
    // "新版" and the job's stock folder, and appends its entry through
    // `logEntry` unless `logs` holds it already; a file of the old file's name
    // that is not the file inspected, or that a record without the old file's
    // identity cannot tell from it, is left and logged as an error. The record
    // is dropped once nothing of it is left to do.
    // A stuck filing says which file holds it and why, in `held`.
    struct holdingFile {
        QString file;
        QString reason;
    };
    static recovery recover(const QString &watch, const QString &machineFolder, const QString &workOld,
                            const QString &workNew, const QString &stockPath, const std::vector<logRef> &logs,
                            const std::function<bool(const QString &job, const QString &message, bool error)> &logEntry,
                            holdingFile *held = nullptr);
};
