#pragma once

#include <QString>

// The flag text of the system's files: "1" for true, "0" for false.
inline QString booleanDigit(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
