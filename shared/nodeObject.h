#pragma once

#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <cstdint>

// The number at the start of a text (an optional "-", digits, an optional
// fraction), truncated toward zero; 0 when the text does not begin with one.
// Leading blanks, "+" and exponents are not part of it. Saturates at the
// Int64 range.
int64_t leadingInteger(QStringView text);

// Wraps one XML element of the system's files and reads its text (the value
// of its first child node) as text, integer, real or flag. Without a node
// every reader throws std::logic_error.
class nodeObject {
public:
    nodeObject() = default;
    explicit nodeObject(pugi::xml_node wrapped) { constructor(wrapped); }

    pugi::xml_node node;

    void constructor(pugi::xml_node wrapped) { node = wrapped; }
    QString name() const;
    QString strValue() const;
    int64_t intValue() const;
    double doubleValue() const;
    bool bolValue() const;

    // Element names are compared without regard to ASCII letter case.
    bool isNamed(const char *lowerName) const;

private:
    pugi::xml_node wrapped() const;
};
