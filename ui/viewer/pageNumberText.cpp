/*
 * Turns the text of a page field into a page number in three steps: halfWidthDigits normalises the
 * digits, leadingNumber reads the number at the front and saturatedPage makes it an integer. Text
 * without a number comes out as 0, which the caller has to handle.
 */
#include "ui/viewer/pageNumberText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace pageNumberText {

QString halfWidthDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    return result;
}

double leadingNumber(const QString &text)
{
    const std::string s = text.toStdString();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with a digit after it: "1e3x" reads as 1000, while "5e+" stops
    // before the e and reads as 5.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    // Only the checked decimal part reaches strtod, so no hexadecimal, "inf"
    // or "nan" spelling is read; overflow gives HUGE_VAL.
    return std::strtod(s.substr(start, i - start).c_str(), nullptr);
}

// Converting an out-of-range double to int64_t is undefined, so the bounds are tested before the
// cast. 2.9 gives 2 and -0.5 gives 0.
int64_t saturatedPage(double number)
{
    if (std::isnan(number))
        return 0;
    // 2^63 is exactly representable; everything from it on is out of range.
    constexpr double bound = 9223372036854775808.0;
    if (number >= bound)
        return std::numeric_limits<int64_t>::max();
    if (number <= -bound)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(number));
}

} // namespace pageNumberText
