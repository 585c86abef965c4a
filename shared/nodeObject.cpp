/*
 * Turns the text of an XML element's first child into typed values. The readers and the name test
 * go through wrapped(), which refuses an empty handle; a missing child reads as empty text, zero
 * or false.
 */
#include "shared/nodeObject.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

int64_t leadingInteger(QStringView text)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative)
        ++i;
    // Accumulate as a negative number so that the minimum fits too.
    int64_t value = 0;
    // Once the range is exceeded, the remaining digits are only skipped.
    bool saturated = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (saturated)
            continue;
        // Tests before multiplying, as signed overflow is undefined. With value
        // -922337203685477580, digit 8 passes and gives exactly the minimum, while digit 9
        // saturates.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            saturated = true;
            value = std::numeric_limits<int64_t>::min();
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so negating it would overflow.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
}

pugi::xml_node nodeObject::wrapped() const
{
    // pugixml answers calls on a null node with empty results, which would pass for real empty
    // text.
    if (!node)
        throw std::logic_error("nodeObject: no node");
    return node;
}

QString nodeObject::name() const
{
    return QString::fromUtf8(wrapped().name());
}

bool nodeObject::isNamed(const char *lowerName) const
{
    const char *own = wrapped().name();
    const size_t length = std::strlen(lowerName);
    if (std::strlen(own) != length)
        return false;
    // Only the element's own name is folded, so lowerName must already be in lower case.
    for (size_t i = 0; i < length; ++i) {
        char c = own[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerName[i])
            return false;
    }
    return true;
}

QString nodeObject::strValue() const
{
    // An element as first child has no value of its own and reads as empty text.
    return QString::fromUtf8(wrapped().first_child().value());
}

int64_t nodeObject::intValue() const
{
    const pugi::xml_node child = wrapped().first_child();
    if (!child)
        return 0;
    return leadingInteger(QString::fromUtf8(child.value()));
}

double nodeObject::doubleValue() const
{
    const pugi::xml_node child = wrapped().first_child();
    if (!child)
        return 0.0;
    // Locale-free: "." is the decimal point everywhere; a text that is no number reads 0.
    const char *text = child.value();
    double result = 0.0;
    // Parsing stops at the first unfitting character, so "12mm" reads 12; a number out of range
    // reads 0.
    const std::from_chars_result r = std::from_chars(text, text + std::strlen(text), result);
    return r.ec == std::errc() ? result : 0.0;
}

bool nodeObject::bolValue() const
{
    const pugi::xml_node child = wrapped().first_child();
    if (!child)
        return false;
    // Blanks are not trimmed: "True" is true, " 1" is false.
    const QString text = QString::fromUtf8(child.value()).toUpper();
    return text == QLatin1String("1") || text == QLatin1String("TRUE");
}
