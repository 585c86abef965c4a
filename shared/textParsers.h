#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Splits at a one-character separator. Empty leading and middle pieces are kept,
// an empty last piece is dropped; a separator of another length splits nothing.
QStringList splitCharacters(const QString &text, const QString &separator);

// The largest number a number list may hold. Lists name pieces of a file name,
// and the bound keeps a range such as 1-9999999999 from exhausting memory.
constexpr int64_t numberListLimit = 1000;

// Reads a number list such as "1,3-5" ("ー" counts as "-", "、" as ","): the
// numbers in ascending order without duplicates, or an empty list when the text
// is not a valid list or names a number below 1 or above numberListLimit.
std::vector<int64_t> parseNumberList(const QString &text);
