#include "settings/logEcho.h"

#include <cstdio>

QByteArray logEchoLine(const logObject &entry)
{
    QString line = entry.date + u' ';
    if (!entry.job.isEmpty())
        line += entry.job + QStringLiteral(": ");
    line += entry.message;
    // A name in a message may hold a line break; the journal keeps one line an entry.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line.toUtf8() + '\n';
}

void echoToStandardError(const logObject &entry)
{
    const QByteArray line = logEchoLine(entry);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
