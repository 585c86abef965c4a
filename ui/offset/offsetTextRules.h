#pragma once

#include <QString>

#include <cstdint>

// How the offset editor reads and writes its number fields.

struct cleanedOffsetText {
    QString text;
    int cursor = 0;
};

// Full-width digits, minus signs and the full-width point become ASCII; every
// other character but digits, "-" and "." is dropped. The insertion point
// keeps its character position, at most the end of the cleaned text.
cleanedOffsetText cleanOffsetText(const QString &text, int cursor);

// The number a text begins with: a minus sign, digits and a decimal point
// ("1-2" is 1, "1.2.3" is 1.2, "-.5" is -0.5); 0 when it begins with none. A
// number too large for a double is the largest double of its sign.
double leadingNumber(const QString &text);

// A value as plain decimal text, as short as reads back to the same double:
// never an exponent or digit grouping, which the field's cleaning would alter.
QString decimalText(double value);

// The ten full-width digits turned into ASCII, nothing else changed.
QString asciiDigits(QString text);

// A page number from a text: its leading number cut toward zero and held
// within +-10^18, so that stepping it by one cannot overflow.
int64_t pageNumberFromText(const QString &text);
