#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

// The four result pictures of a page in the inspection's temporary folder:
// "<key>_orign_<page>_<version>.tif" (kind 0, unmarked) and
// "<key>_diff_<page>_<version>.tif" (kind 1, marked).
QString temporaryResultName(const QString &key, int64_t page, int64_t kind, int64_t version);

// A result picture's LZW-coded strips, made before its file is written.
struct codedResultPicture {
    int64_t width = 0;
    int64_t height = 0;
    int64_t rowsPerStrip = 1;
    std::vector<QByteArray> strips;
};

// Codes the pictures on all processors, in pieces of a few strips; a null
// picture gives an empty entry. False when libtiff fails or `stop` is set
// (then what was coded is no use).
bool codeResultPictures(const std::vector<const QImage *> &pictures, std::vector<codedResultPicture> &coded,
                        const std::atomic<bool> *stop = nullptr);

// Writes unmarked old, unmarked new, marked old, marked new, in that order,
// each replacing a file of the same name. False at the first file that cannot
// be created or written; the files before it stay. `codedUnmarked`, when it
// holds an entry of the right size for each unmarked picture, is the coding
// of those pictures made earlier; otherwise they are coded here.
bool writeTemporaryResults(const QString &folder, const QString &key, int64_t page, int64_t dpi,
                           const std::vector<QImage> &unmarked, const std::vector<QImage> &marked,
                           std::vector<codedResultPicture> codedUnmarked = {});

// The stored picture, or a null picture when it is missing or unreadable
// (also for a kind or version out of range).
QImage readTemporaryResult(const QString &folder, const QString &key, int64_t page, int64_t kind, int64_t version);
