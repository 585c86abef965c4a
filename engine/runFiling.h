#pragma once

#include "engine/fileIdentity.h"
#include "shared/fileItems.h"
#include "shared/jobObject.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>

// Filing of the two inputs after a completed run, as the job says: dated copies
// of both in the stock folder, the old file removed from the watch folder's
// "旧版" folder, the new file moved there. Filing never loses a version: a file
// is only deleted once its successor is in place, and a failed step leaves both
// inputs where they were. Whether two paths name one file is asked of the file
// system, never read off the names: a volume that ignores letter case finds
// "ABC.pdf" under "abc.pdf", and filing keeps both files and fails where it
// cannot tell. The file operations are virtual so that a test can make any of
// them fail.
//
// Every name a file waits under is chosen before anything is filed (names()),
// and hidden of a fixed length whatever the file's own name, so that a record
// of them lets a filing cut short by a kill be finished or taken back
// (resume()).
class runFiling {
public:
    virtual ~runFiling() = default;

    jobRef job;              // stockEnabled, stockPath, stockIndexEnabled, stockIndex, leaveBefore, updateBefore
    QString oldInput;        // the old input (a copy of the file in "旧版", with that file's name)
    QString newInput;        // the new input itself, moved into "旧版" when the job says so
    QString fileName;        // the base input's name without its extension
    QString fileExtension;   // the base input's extension with its dot, in its own case
    QDate date;              // the filing date; the current date when not set
    int64_t error = 0;       // 12, 51 or 8 after a failed filing

    using fileIdentity = ::fileIdentity;
    // The old file in "旧版" as it was when it was copied for the inspection:
    // the filing removes or replaces only that file, so an old version the
    // operator puts there meanwhile stays. When unknown it is taken as the
    // filing starts. Where the file system keeps file numbers and change
    // times for good, those tell the old file without a read; elsewhere a
    // file of its size and date is the old file only with the bytes of
    // `oldInput`, while that copy is there. When its look gave no answer
    // (unread), the numbers of a file found later never stand in for it:
    // the bytes of `oldInput` alone tell it, and without them the file stays.
    fileIdentity oldFileSeen;

    // The names a filing uses, fixed before it starts. The stock names are set
    // only with stock copies; all are names within their folders.
    struct filingNames {
        QString stockFolder;      // the file stock folder, as the file system names it
        QString stockCopies[2];   // the dated names of the old (0) and new (1) copies
        QString stockWaiting[2];  // the hidden names the copies are written under
        QString waiting;          // the hidden name the new file waits under in "旧版"
        QString aside;            // the hidden name a file of the new input's name is kept under in "旧版"
        // The old file in "旧版" as the inspection found it: only that file is
        // ever removed or replaced there, so a later file of its name stays.
        fileIdentity oldFile;
    };
    filingNames names;

    // Chooses the names of a filing into `watchFolder`: the stock folder chain
    // (made where missing), the running number and the hidden names, and the
    // old file's identity (oldFileSeen, or the file there now). False with
    // `error` 12 when the stock folder cannot be used.
    bool chooseNames(const QString &watchFolder);

    // Files the inputs for a watch folder: True when every step the job asks
    // for is done; False with `error` set at the first step that fails. The
    // names are chosen afresh, and `beforeFiling` is told them before anything
    // is filed.
    bool adjustLater(const QString &watchFolder, const std::function<void(const runFiling &)> &beforeFiling = {});

    // Finishes a filing with the chosen `names` that was cut short at any
    // point: a step found done is not made again, a copy or a move found half
    // made is made afresh. When a step fails what was made is taken back: the
    // new input is where it was before the filing, the old file in "旧版"
    // unless it was replaced already, and no copy of this filing stays in the
    // stock folder. False with `error` set then. A file in "旧版" or the stock
    // folder that is not the one the filing meant is never removed or replaced.
    bool resume(const QString &watchFolder);

    // Whether the filing left a file of the old file's name in "旧版" that it
    // was to remove or replace: one that is not the file inspected, or one it
    // cannot tell from it (a record of an earlier version names no old file,
    // or a look at it or a read of it or of the inspected copy gave no answer,
    // `keptReason` saying why). A removal that leaves it is done all the same;
    // a replace is refused.
    enum class keptFile { none, another, unconfirmed, unread };
    keptFile oldFileKept = keptFile::none;
    QString keptReason;

    // A resumed filing that cannot look at or read a file it must know of
    // (which version is under the old name, where the new input is) ends
    // held: neither finished nor taken back, `heldFile` and `heldReason`
    // saying which file and why, everything as it was before the resume.
    bool held = false;
    QString heldFile;
    QString heldReason;

    // A hidden name of fixed length: "." + "brenk-" + 16 hex digits + `suffix`.
    static QString hiddenName(const QString &suffix);

    // The folder that the last stock copies went into (empty before).
    const QString &stockFolder() const { return names.stockFolder; }

    // A name of the stock chain built from an outside file name: empty, "." and
    // ".." become "_", so no component leaves its parent.
    static QString safeComponent(const QString &name);
    // "yyyy-MM-dd(n)旧版.ext" or "…新版.ext".
    static QString stockCopyName(const QDate &date, int64_t number, bool newVersion, const QString &extension);

protected:
    // A copy with the source's modification time; never replaces an item.
    virtual bool copyFile(const QString &from, const QString &to);
    // A move that never replaces an item; across file systems a copy and a delete.
    virtual bool renameFile(const QString &from, const QString &to);
    // Replaces `to` by `from` in one step (both in one folder).
    virtual bool replaceFile(const QString &from, const QString &to);
    virtual bool removeFile(const QString &path);
    virtual bool makeFolder(const QString &path);

    // What the file system answers about a path: whether something is there,
    // its device and file number, and whether the path's own name is an entry
    // of its folder (on a volume that ignores letter case "abc.pdf" is found
    // through the entry "ABC.pdf"). False when it gives no answer.
    struct itemIdentity {
        bool present = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool listed = false;
    };
    virtual bool identify(const QString &path, itemIdentity &identity);

    // Opens a file for reading, never through a link: a descriptor, or -1
    // with errno set.
    virtual int openForReading(const QString &path);

private:
    // Set while a filing cut short is resumed.
    bool resumed = false;
    // A resumed filing stops, held by a file it got no answer about: false.
    bool holdFor(const QString &path, const QString &reason);

    enum class likeness { different, same, unsure };
    // Different only when the file system says so: a missing item, or two
    // entries of their own names with their own file numbers.
    likeness compareItems(const QString &a, const QString &b);

    bool fileInputs(const QString &watchFolder, bool resuming);
    bool stockCopies(bool resuming);
    // Drops this filing's stock copies, made or half made.
    void dropStockCopies();
    bool stockChain(QString &folder);
    bool oldFolderReady(const QString &oldFolder);
    // Deletes the old file from "旧版", never when it is the file just `placed`
    // there, nor a file of its name that is not the old file.
    bool removeOldFile(const QString &oldFolder, const QString &placed);
    // Whether `path` holds the old file, so that removing or replacing it is
    // this filing's step, which must follow at once: of its size and date,
    // and the same file by the numbers of a file system that keeps them, or
    // of its bytes where the inspected copy is there to tell. A file read is
    // the old file only while the name still holds it after the read. A look
    // or a read that fails proves nothing: tried again, then `unread`, with
    // `keptReason`. `absent` when nothing is under the name.
    enum class verdict { old, another, unconfirmed, unread, absent };
    verdict judgeOldFile(const QString &path);
    verdict judgeOnce(const QString &path, QString &reason);
    // Notes, for the log to tell, a file under the old file's name that is not
    // known to be the old file: it stays.
    void keepOtherFile(verdict found);
    // Whether `copy`, not a link, holds the bytes of `input`: a stock copy
    // found under its dated name is this filing's then (its date proves
    // nothing, as a share may not keep the date a program sets). Unread when
    // either could not be read, `reason` saying why.
    enum class copyIs { same, different, unread };
    copyIs isCopyOf(const QString &copy, const QString &input, QString *reason = nullptr);
    // Moves the new input into "旧版" under its name; with `keepDisplaced` a file
    // of that name is kept aside under a hidden name, given in `displaced`.
    // When `resuming`, a move found made is not made again.
    bool moveNewFile(const QString &oldFolder, bool keepDisplaced, bool resuming, QString &placed,
                     QString &displaced);
};
