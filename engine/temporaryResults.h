#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

// The four result pictures of a page in the inspection's temporary folder:
// "<key>_orign_<page>_<version>.tif" (kind 0, unmarked) and
// "<key>_diff_<page>_<version>.tif" (kind 1, marked).
QString temporaryResultName(const QString &key, int64_t page, int64_t kind, int64_t version);

// Writes unmarked old, unmarked new, marked old, marked new, in that order,
// each replacing a file of the same name. False at the first file that cannot
// be created or written; the files before it stay.
bool writeTemporaryResults(const QString &folder, const QString &key, int64_t page, int64_t dpi,
                           const std::vector<QImage> &unmarked, const std::vector<QImage> &marked);

// The stored picture, or a null picture when it is missing or unreadable
// (also for a kind or version out of range).
QImage readTemporaryResult(const QString &folder, const QString &key, int64_t page, int64_t kind, int64_t version);
