#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Date text: "YYYY/MM/DD HH:MM:SS" in local time, zero-padded, so that texts of
// the same width sort as strings in time order. A year above 9999 keeps all digits.
QString dateString(const QDateTime &date);

// The date text of a file's modification date; empty when the file does not exist.
QString modificationDateString(const QString &path);

// Reads date text back. "/", " " and ":" are interchangeable separators; exactly
// six non-empty fields are needed. None for malformed text and for fields that
// name no real date or time (month 13, hour 25).
std::optional<QDateTime> parseDateString(const QString &text);
