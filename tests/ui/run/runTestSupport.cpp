/*
 * Writes input files below a test's own folder and counts, through /proc, the direct child
 * processes of this program whose name starts with brenk_worker.
 */
#include "runTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

QString runWindowTest::writeFile(const QString &relativePath, const QByteArray &content) const
{
    const QString path = QDir(root->path()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

int liveChildWorkers()
{
    int count = 0;
    const QString self = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        // A process can end between the listing and this open, and many entries of /proc are no
        // processes at all; both are passed over.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...: the name may hold blanks, so read after its ")".
        const QString text = QString::fromLocal8Bit(stat.readAll());
        // The name may itself hold brackets: in "7 (a) b) S 3" the last ")" gives the name "a) b".
        const qsizetype close = text.lastIndexOf(u')');
        const qsizetype open = text.indexOf(u'(');
        if (close < 0 || open < 0)
            continue;
        const QString name = text.mid(open + 1, close - open - 1);
        // Skipping the bracket and the blank makes item 0 the state and item 1 the parent's pid.
        const QStringList rest = text.mid(close + 2).split(u' ');
        // A zombie has ended already; it only waits to be reaped.
        if (rest.size() > 1 && rest.at(1) == self && name.startsWith(QStringLiteral("brenk_worker")) &&
            rest.at(0) != QStringLiteral("Z"))
            ++count;
    }
    return count;
}
