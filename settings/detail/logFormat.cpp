#include "settings/detail/settingsDetail.h"

#include "shared/dateText.h"

namespace settingsDetail {

namespace {

// A field may hold a file name, and a line break in it would break or forge a line.
QByteArray fieldText(QString text)
{
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text.toUtf8();
}

} // namespace

QByteArray logLineText(const logObject &entry)
{
    return fieldText(entry.date) + ',' + fieldText(entry.job) + ',' + fieldText(entry.message) + ',' +
           convertValue(entry.error, flagToText).toString().toLatin1() + "\r\n";
}

bool buildLogText(const std::vector<logRef> &logs, QByteArray &text)
{
    QByteArray lines;
    for (const logRef &entry : logs) {
        if (!entry)
            return false;
        if (entry->output)
            lines += logLineText(*entry);
    }
    text = lines;
    return true;
}

std::optional<logLine> splitLogLine(QStringView line)
{
    // An empty last field is dropped, so "date,job,message,0," still reads.
    if (line.endsWith(u','))
        line.chop(1);
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    const qsizetype last = line.lastIndexOf(u',');
    if (second < 0 || last <= second)
        return std::nullopt;
    logLine split;
    split.date = line.left(first).toString();
    split.job = line.mid(first + 1, second - first - 1).toString();
    split.message = line.mid(second + 1, last - second - 1).toString();
    split.error = convertValue(line.mid(last + 1).toString(), textToFlag).toBool();
    return split;
}

int64_t ageInDays(const QDateTime &date, const QDateTime &now)
{
    // Both are counted as wall-clock readings, so a change of the clock's offset does not move an age.
    const auto clock = [](const QDateTime &t) {
        return QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
    };
    const int64_t seconds = clock(now) - clock(date);
    constexpr int64_t day = 24 * 3600;
    return seconds >= 0 ? seconds / day : -((-seconds + day - 1) / day);
}

std::vector<logRef> readLogText(const QByteArray &text, int64_t keepDays, const QDateTime &now)
{
    const QString whole = QString::fromUtf8(text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text);
    QStringView rest = whole;
    std::vector<logRef> entries;
    while (!rest.isEmpty()) {
        // A line ends at CR LF, LF or a lone CR.
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n')
            ++end;
        // Every line the server writes ends with its line ending: text after the last one
        // is a line cut short by a write that never finished, and is passed over.
        if (end == rest.size())
            break;
        const QStringView line = rest.left(end);
        qsizetype next = end;
        if (end + 1 < rest.size() && rest[end] == u'\r' && rest[end + 1] == u'\n')
            next = end + 2;
        else
            next = end + 1;
        rest = rest.mid(next);

        if (line.isEmpty())
            continue;
        const std::optional<logLine> split = splitLogLine(line);
        if (!split)
            continue;
        const std::optional<QDateTime> date = parseDateString(split->date);
        if (!date)
            continue;
        if (ageInDays(*date, now) > keepDays)
            continue;
        auto entry = std::make_shared<logObject>();
        entry->date = split->date;
        entry->job = split->job;
        entry->message = split->message;
        entry->error = split->error;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace settingsDetail
