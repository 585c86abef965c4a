#include "shared/runningProgram.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <signal.h>

namespace {

// The program's name as the system keeps it for every process, readable by
// every user (the path of another user's program is not).
QByteArray commandOf(const QString &process)
{
    QFile file(QStringLiteral("/proc/") + process + QStringLiteral("/comm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

bool runsThisProgram(int64_t pid)
{
    if (pid <= 0 || pid != int64_t(pid_t(pid)))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QByteArray own = commandOf(QStringLiteral("self"));
    const QByteArray other = commandOf(QString::number(pid));
    return own.isEmpty() || other.isEmpty() || own == other;
}
