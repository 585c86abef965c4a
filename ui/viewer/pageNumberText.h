#pragma once

#include <QString>

#include <cstdint>

// Reading a page number out of the viewer's page field.
namespace pageNumberText {

// The text with every full-width digit "０" ... "９" turned into "0" ... "9".
QString halfWidthDigits(const QString &text);

// The decimal number at the start of the text (leading blanks, a sign, a
// fraction and an exponent allowed), 0 when the text does not begin with one.
// Too large a number reads as an infinity.
double leadingNumber(const QString &text);

// The number truncated toward zero and held inside the 64-bit range, so that
// a pasted "1e400" or twenty nines become the largest page number, not an
// undefined conversion.
int64_t saturatedPage(double number);

} // namespace pageNumberText
