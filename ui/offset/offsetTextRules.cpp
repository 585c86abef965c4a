/*
 * Cleans typed number text and converts between text and numbers independently of the user's
 * locale. pageNumberFromText builds on leadingNumber, and both clean-up functions share one pair
 * of character tables.
 */
#include "ui/offset/offsetTextRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The two strings match position by position, and asciiDigits needs the ten digits to stay first
// and in order.
const QString wideForms = QStringLiteral("０１２３４５６７８９－ー−．");
const QString asciiForms = QStringLiteral("0123456789---.");

} // namespace

cleanedOffsetText cleanOffsetText(const QString &text, int cursor)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        const qsizetype wide = wideForms.indexOf(c);
        if (wide >= 0)
            c = asciiForms.at(wide);
        if (asciiForms.contains(c))
            kept.append(c);
    }
    return {kept, std::clamp(cursor, 0, int(kept.size()))};
}

double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    // The C locale's reading, whatever the user's locale; it overflows to infinity.
    const double value = QLocale::c().toDouble(match.captured(0));
    if (std::isinf(value))
        return value < 0 ? -DBL_MAX : DBL_MAX;
    return value;
}

QString decimalText(double value)
{
    // Negative zero compares equal to 0, so it is written without a sign.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString asciiDigits(QString text)
{
    for (int d = 0; d < 10; ++d)
        text.replace(wideForms.at(d), asciiForms.at(d));
    return text;
}

int64_t pageNumberFromText(const QString &text)
{
    // The limit lies below the int64_t maximum of about 9.22e18, and clamping comes before the
    // cast because an out-of-range cast is undefined.
    constexpr double limit = 1e18;
    const double value = std::trunc(leadingNumber(text));
    return int64_t(std::clamp(value, -limit, limit));
}
