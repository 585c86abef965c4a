/*
 * Splits text at a character and expands number lists such as "1-3,5" into sorted, distinct
 * numbers. One bad field empties the whole list result.
 */
#include "textParsers.h"

#include <algorithm>
#include <optional>

QStringList splitCharacters(const QString &text, const QString &separator)
{
    // Works on whole code points, so surrogate pairs stay together. A separator that is not
    // exactly one character splits nothing.
    const QList<uint> separatorChars = separator.toUcs4();
    const bool splits = separatorChars.size() == 1;
    const uint cut = splits ? separatorChars.front() : 0;
    QStringList pieces;
    QString piece;
    for (const uint ch : text.toUcs4()) {
        if (splits && ch == cut) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece.append(QString::fromUcs4(reinterpret_cast<const char32_t *>(&ch), 1));
        }
    }
    // An empty last piece is dropped but inner ones stay: "a,,b," gives "a", "" and "b".
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

namespace {

// A field of ASCII digits (empty counts as 0); none above the limit.
std::optional<int64_t> fieldNumber(QStringView field)
{
    int64_t value = 0;
    for (const QChar ch : field) {
        value = value * 10 + (ch.unicode() - u'0');
        // Checked after each digit, so a long run of digits stops growing the value early.
        if (value > numberListLimit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::vector<int64_t> parseNumberList(const QString &text)
{
    QString list = text;
    // Accepts the Japanese long mark and comma as dash and comma.
    list.replace(u'ー', u'-').replace(u'、', u',');
    if (list.isEmpty())
        return {};
    // fieldNumber() subtracts '0' unchecked and relies on this filter.
    for (const QChar ch : list) {
        if (!((ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u','))
            return {};
    }

    std::vector<int64_t> numbers;
    for (const QStringView field : QStringView(list).split(u',', Qt::KeepEmptyParts)) {
        const qsizetype dash = field.indexOf(u'-');
        if (dash < 0) {
            const auto number = fieldNumber(field);
            if (!number)
                return {};
            numbers.push_back(*number);
            continue;
        }
        if (field.indexOf(u'-', dash + 1) >= 0)
            return {};
        // A missing bound counts as 0: "5-" fails here because 0 is not above 5, while "-5" yields
        // 0 to 5 and fails the check for numbers below 1. "3-3" is refused too.
        const auto from = fieldNumber(field.left(dash));
        const auto to = fieldNumber(field.mid(dash + 1));
        if (!from || !to || *to <= *from)
            return {};
        for (int64_t n = *from; n <= *to; ++n)
            numbers.push_back(n);
    }
    // Sorting brings the smallest number to the front for the check and puts duplicates side by
    // side for unique(): "3,1-4" becomes 1, 2, 3, 4.
    std::sort(numbers.begin(), numbers.end());
    if (numbers.empty() || numbers.front() < 1)
        return {};
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
