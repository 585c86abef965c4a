/*
 * Converts flags, dates and numbers to and from the text form used by the settings store, and
 * compares element names. The functions keep no state and do not call one another.
 */
#include "settings/detail/settingsDetail.h"

#include "shared/booleanDigit.h"
#include "shared/dateText.h"

#include <charconv>

namespace settingsDetail {

QVariant convertValue(const QVariant &value, int64_t type)
{
    switch (type) {
    case flagToText:
        return booleanDigit(value.toBool());
    case dateToText: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return {};
        return dateString(date);
    }
    case textToFlag:
        return value.toString() == QLatin1String("1");
    case textToDate: {
        QString text = value.toString();
        // Both separators are accepted, since the patterns below know only dashes.
        text.replace(u'/', u'-');
        QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Text without a time reads as midnight of that day.
        if (!date.isValid())
            date = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!date.isValid())
            return {};
        return date;
    }
    default:
        return {};
    }
}

QString integerText(int64_t value)
{
    // The longest value takes 20 characters, a minus sign and 19 digits, so the conversion cannot
    // run out of room. No terminator is written; the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString realText(double value)
{
    // Fixed notation at its shortest exact length; a double needs at most about 330 characters.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool sameName(const char *name, const char *expected)
{
    for (; *name && *expected; ++name, ++expected) {
        char a = *name;
        char b = *expected;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    // True only when both names ended together: "save" against "save_size" stops at the underscore
    // and is false.
    return *name == *expected;
}

} // namespace settingsDetail
