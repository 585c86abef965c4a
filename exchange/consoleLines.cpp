/*
 * Joins deliveries of console bytes into lines and takes a progress number or an outcome flag from
 * each line it knows. An unfinished tail waits in consoleBuffer until the next delivery completes
 * it, finishConsoleText handles it, or reset drops it.
 */
#include "exchange/consoleLines.h"

#include "shared/nodeObject.h"

#include <QString>

#include <cstring>

namespace {

bool startsWithNoCase(const QByteArray &text, const char *lowerPrefix)
{
    // Only the text is lowered, so the prefix must be given in lower case.
    const qsizetype n = qsizetype(std::strlen(lowerPrefix));
    return text.size() >= n && text.left(n).toLower() == lowerPrefix;
}

} // namespace

void consoleLines::reset()
{
    sendComplete = false;
    sendError = false;
    // A piece of a line left by an earlier worker never joins the next one's first line.
    consoleBuffer.clear();
}

void consoleLines::receiveConsoleText(const QByteArray &text)
{
    consoleBuffer.append(text);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = consoleBuffer.indexOf('\n', start);
        if (end < 0)
            break;
        handleConsoleLine(consoleBuffer.mid(start, end - start));
        start = end + 1;
    }
    // After "perc" and then "ent|40|\ncom", one line has been handled and "com" stays for the next
    // delivery.
    consoleBuffer.remove(0, start);
}

void consoleLines::finishConsoleText()
{
    if (!consoleBuffer.isEmpty())
        handleConsoleLine(consoleBuffer);
    consoleBuffer.clear();
}

void consoleLines::handleConsoleLine(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    if (startsWithNoCase(line, "percent|")) {
        percent = leadingInteger(QString::fromLatin1(line.mid(8)));
        return;
    }
    const qsizetype bar = line.indexOf('|');
    // A line without a bar counts as a word itself; unknown words change nothing.
    const QByteArray word = (bar < 0 ? line : line.left(bar)).toLower();
    if (word == "complete")
        sendComplete = true;
    else if (word == "error")
        sendError = true;
}
