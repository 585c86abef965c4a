// A stand-in for brenk_worker driven by a behaviour table, so the engine's
// handling of failing workers can be tested. The table is the file named by
// BRENK_FAKE_WORKER_TABLE; each line is "<band> <behaviour>,<behaviour>,...",
// the n-th behaviour serving the n-th start of that band (the last repeats);
// band "*" serves every band without a line of its own. Behaviours:
//   good       "percent|0|" at once, then white pictures of the band, "complete|"
//   error      "error|" and no result
//   none       "complete|" but the job file keeps only the parameters
//   baddigest  a result whose frame digest does not match
//   hang       prints nothing and never ends
//   late       "percent|30|", then prints nothing and never ends
//   linger     as good, then never ends
// Every start appends the process id to "<table>.<band>.starts".
#include "exchange/bandPicture.h"
#include "exchange/consoleSender.h"
#include "shared/waitSeconds.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

void printLine(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

QString behaviourFor(const QString &table, const QString &band, int start)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("error");
    QStringList chosen, fallback;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QStringList parts = QString::fromUtf8(raw).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (parts.size() != 2)
            continue;
        if (parts[0] == band)
            chosen = parts[1].split(u',');
        else if (parts[0] == QLatin1String("*"))
            fallback = parts[1].split(u',');
    }
    const QStringList &list = chosen.isEmpty() ? fallback : chosen;
    if (list.isEmpty())
        return QStringLiteral("error");
    return list.at(std::min<qsizetype>(start, list.size() - 1));
}

int countStart(const QString &table, const QString &band)
{
    QFile file(table + QStringLiteral(".") + band + QStringLiteral(".starts"));
    int earlier = 0;
    if (file.open(QIODevice::ReadOnly))
        earlier = int(file.readAll().count('\n'));
    file.close();
    if (file.open(QIODevice::Append))
        file.write(QByteArray::number(qint64(getpid())) + "\n");
    return earlier;
}

[[noreturn]] void hangForever()
{
    for (;;)
        QThread::sleep(60);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        printLine("error|");
        return 0;
    }
    const QString table = qEnvironmentVariable("BRENK_FAKE_WORKER_TABLE");
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("_split_(\\d+)\\.plist$")).match(args[1]);
    const QString band = match.hasMatch() ? match.captured(1) : QStringLiteral("?");
    const QString behaviour = behaviourFor(table, band, countStart(table, band));

    if (behaviour == QLatin1String("hang"))
        hangForever();
    if (behaviour == QLatin1String("late")) {
        printLine("percent|30|");
        hangForever();
    }
    if (behaviour == QLatin1String("error")) {
        printLine("percent|10|");
        printLine("error|");
        return 0;
    }
    if (behaviour == QLatin1String("none")) {
        printLine("complete|");
        return 0;
    }
    // A worker at work says so at once, as brenk_worker does, so only the
    // time it takes to be started counts as silence.
    printLine("percent|0|");
    consoleSender sender;
    sender.waitRoutine = workerWaitSeconds;
    sender.sendfile = args[1];
    if (!sender.importBeginParameter()) {
        printLine("error|");
        return 0;
    }
    const bandPicture white(int64_t(sender.pageSize->width), int64_t(sender.trimmingSize->height));
    if (!white.encodePng(sender.pointData) || !white.encodePng(sender.borderData)) {
        printLine("error|");
        return 0;
    }
    if (!sender.exportCommitParameter()) {
        printLine("error|");
        return 0;
    }
    if (behaviour == QLatin1String("baddigest")) {
        QFile file(args[1]);
        file.open(QIODevice::ReadOnly);
        QByteArray text = file.readAll();
        file.close();
        const QByteArray wrong = QByteArray(32, '\0').toBase64();
        text.replace(QRegularExpression(QStringLiteral("<border_hash>[^<]*</border_hash>")).match(QString::fromLatin1(text)).captured(0).toLatin1(),
                     "<border_hash>" + wrong + "</border_hash>");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        file.close();
    }
    printLine("complete|");
    if (behaviour == QLatin1String("linger"))
        hangForever();
    return 0;
}
