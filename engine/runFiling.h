#pragma once

#include "shared/jobObject.h"

#include <QDate>
#include <QString>

#include <cstdint>

// Filing of the two inputs after a completed run, as the job says: dated copies
// of both in the stock folder, the old file removed from the watch folder's
// "旧版" folder, the new file moved there. Filing never loses a version: a file
// is only deleted once its successor is in place, and a failed step leaves both
// inputs where they were. The file operations are virtual so that a test can
// make any of them fail.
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

    // Files the inputs for a watch folder: True when every step the job asks
    // for is done; False with `error` set at the first step that fails.
    bool adjustLater(const QString &watchFolder);

    // The folder that the last stock copies went into (empty before).
    const QString &stockFolder() const { return fileStockFolder; }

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

private:
    bool stockCopies();
    bool stockChain(QString &folder);
    bool oldFolderReady(const QString &oldFolder);
    bool removeOldFile(const QString &oldFolder);
    // Moves the new input into "旧版" under its name; with `keepDisplaced` a file
    // of that name is kept aside under a hidden name, given in `displaced`.
    bool moveNewFile(const QString &oldFolder, bool keepDisplaced, QString &placed, QString &displaced);

    QString fileStockFolder;
};
