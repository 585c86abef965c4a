#include "output/leftPartFiles.h"

#include "output/resultFiles.h"
#include "shared/runningProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


int removeLeftPartFiles(const QString &folder)
{
    const QString owner = partFileOwner();
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".brenk-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString &name : names) {
        QString madeBy;
        int64_t pid = 0;
        if (!parsePartFileName(name, madeBy, pid) || madeBy != owner || runsThisProgram(pid))
            continue;
        const QString path = QDir(folder).filePath(name);
        // Only a file of its own: a link of such a name is not followed, nor removed.
        if (QFileInfo(path).isSymLink())
            continue;
        removed += QFile::remove(path) ? 1 : 0;
    }
    return removed;
}
