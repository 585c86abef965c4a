#include "temporaryResults.h"

#include "engine/parallelRows.h"
#include "platform/raster/rgbTiffStrips.h"
#include "platform/raster/tiffPictureFile.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>

QString temporaryResultName(const QString &key, int64_t page, int64_t kind, int64_t version)
{
    static const QString pieces[2] = {QStringLiteral("_orign_"), QStringLiteral("_diff_")};
    return key + pieces[kind == 0 ? 0 : 1] + QString::number(page) + QStringLiteral("_") + QString::number(version)
        + QStringLiteral(".tif");
}

bool writeTemporaryResults(const QString &folder, const QString &key, int64_t page, int64_t dpi,
                           const std::vector<QImage> &unmarked, const std::vector<QImage> &marked)
{
    if (!QDir().mkpath(folder))
        return false;
    std::vector<const QImage *> pictures;
    for (const std::vector<QImage> *kind : {&unmarked, &marked})
        for (const QImage &picture : *kind)
            pictures.push_back(&picture);
    // The coding of all strips of all files is shared out among threads, in
    // pieces of a few strips; the files are then written one after the other.
    struct piece {
        size_t picture;
        int64_t first, end;
    };
    std::vector<piece> pieces;
    std::vector<int64_t> rowsPerStrip(pictures.size(), 1);
    std::vector<std::vector<QByteArray>> strips(pictures.size());
    int64_t allStrips = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]->isNull())
            continue;
        rowsPerStrip[i] = resultRowsPerStrip(pictures[i]->width());
        strips[i].resize(size_t((pictures[i]->height() + rowsPerStrip[i] - 1) / rowsPerStrip[i]));
        allStrips += int64_t(strips[i].size());
    }
    // Small pages have few strips: their pieces shrink so that every processor still gets some.
    const int64_t stripsPerPiece =
        std::clamp<int64_t>(allStrips / (4 * std::max(QThread::idealThreadCount(), 1)), 1, 32);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto count = int64_t(strips[i].size());
        for (int64_t first = 0; first < count; first += stripsPerPiece)
            pieces.push_back({i, first, std::min(count, first + stripsPerPiece)});
    }
    std::atomic<bool> coded{true};
    forEachChunk(int64_t(pieces.size()), 1, [&](int64_t first, int64_t end) {
        std::vector<QByteArray> part;
        for (int64_t p = first; p < end; ++p) {
            const piece &c = pieces[size_t(p)];
            if (!encodeRgbTiffStrips(*pictures[c.picture], rowsPerStrip[c.picture], c.first, c.end, part)) {
                coded = false;
                continue;
            }
            std::move(part.begin(), part.end(), strips[c.picture].begin() + c.first);
        }
    });
    size_t index = 0;
    for (int64_t kind = 0; kind < 2; ++kind) {
        const std::vector<QImage> &list = kind == 0 ? unmarked : marked;
        for (int64_t version = 0; version < int64_t(list.size()); ++version, ++index) {
            const QString path = QDir(folder).filePath(temporaryResultName(key, page, kind, version));
            if (QFile::exists(path))
                QFile::remove(path);
            const QImage &picture = *pictures[index];
            if (!coded || picture.isNull()
                || !writeRgbTiffFromStrips(path, picture.width(), picture.height(), dpi, rowsPerStrip[index],
                                           strips[index]))
                return false;
            // The coded strips of a written file are no longer needed.
            std::vector<QByteArray>().swap(strips[index]);
        }
    }
    return true;
}

QImage readTemporaryResult(const QString &folder, const QString &key, int64_t page, int64_t kind, int64_t version)
{
    if (kind < 0 || kind > 1 || version < 0 || version > 1)
        return QImage();
    QDir().mkpath(folder);
    // The viewer and the output read these files again for every request: their strips are decoded on all processors.
    rgbTiffPictureStrips reading;
    if (!reading.open(QDir(folder).filePath(temporaryResultName(key, page, kind, version))))
        return QImage();
    std::atomic<bool> intact{true};
    forEachChunk(reading.strips(), 1, [&](int64_t first, int64_t end) {
        if (!reading.readStrips(first, end))
            intact = false;
    });
    return intact && !reading.picture().isNull() ? reading.picture() : QImage();
}
