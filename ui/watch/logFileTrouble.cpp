/*
 * Turns the outcomes of log file writes into one message per run of failures. afterAppend keeps
 * the failing flag and asks message for the text, which finds the reason by looking at the folder
 * and the file as they are now as well as at the code.
 */
#include "ui/watch/logFileTrouble.h"

#include "automation/watchMessages.h"
#include "settings/settingsIO.h"
#include "shared/coreObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString logFileTrouble::afterAppend(bool written, int64_t code)
{
    if (written) {
        failingNow = false;
        return {};
    }
    if (failingNow)
        return {};
    failingNow = true;
    return message(code);
}

QString logFileTrouble::message(int64_t code)
{
    const QString folder = core() ? core()->applicationDateFolder() : QString();
    const QString file = QDir(folder).filePath(QString::fromLatin1(settingsIO::logFileName));
    QString reason = watchMessages::logFileWriteFailed;
    // The folder is judged before the file: with an empty folder the file path would be relative
    // to the working directory.
    if (code == settingsIO::errorNoPlace || folder.isEmpty() || !QFileInfo(folder).isDir()) {
        reason = watchMessages::logFileNoDataFolder;
    } else if (QFileInfo(file).isDir()) {
        reason = watchMessages::logFileIsFolder;
    } else {
        // The file, or the folder it is to be made in.
        const QString place = QFileInfo::exists(file) ? file : folder;
        // access asks for the real user id; when writing is permitted, the general reason set
        // above stays.
        if (::access(QFile::encodeName(place).constData(), W_OK) != 0)
            reason = watchMessages::logFileNotPermitted;
    }
    return watchMessages::logFileUnwritable(QDir::toNativeSeparators(file), reason);
}
