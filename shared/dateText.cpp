#include "dateText.h"

#include <QFileInfo>
#include <QStringList>

QString dateString(const QDateTime &date)
{
    const QDate d = date.date();
    const QTime t = date.time();
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QString modificationDateString(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return dateString(info.lastModified());
}

namespace {

// The leading whole number of a field, 0 when it starts with no digit; a fraction is dropped.
int leadingNumber(const QString &field)
{
    int i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) {
        negative = field[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        value = value * 10 + (field[i].unicode() - u'0');
        if (value > 1000000)  // far beyond any date field; keeps the sum in range
            break;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

std::optional<QDateTime> parseDateString(const QString &text)
{
    QString unified = text;
    unified.replace(u' ', u'/').replace(u':', u'/');
    const QStringList fields = unified.split(u'/', Qt::KeepEmptyParts);
    if (fields.size() != 6)
        return std::nullopt;
    int values[6];
    for (int i = 0; i < 6; ++i) {
        if (fields[i].isEmpty())
            return std::nullopt;
        values[i] = leadingNumber(fields[i]);
    }
    const QDate date(values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}
