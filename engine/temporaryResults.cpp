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

bool codeResultPictures(const std::vector<const QImage *> &pictures, std::vector<codedResultPicture> &coded,
                        const std::atomic<bool> *stop)
{
    coded.assign(pictures.size(), codedResultPicture{});
    // The coding of all strips of all pictures is shared out among threads,
    // in pieces of a few strips.
    struct piece {
        size_t picture;
        int64_t first, end;
    };
    std::vector<piece> pieces;
    int64_t allStrips = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]->isNull())
            continue;
        codedResultPicture &c = coded[i];
        c.width = pictures[i]->width();
        c.height = pictures[i]->height();
        c.rowsPerStrip = resultRowsPerStrip(c.width);
        c.strips.resize(size_t((c.height + c.rowsPerStrip - 1) / c.rowsPerStrip));
        allStrips += int64_t(c.strips.size());
    }
    // Small pages have few strips: their pieces shrink so that every processor still gets some.
    const int64_t stripsPerPiece =
        std::clamp<int64_t>(allStrips / (4 * std::max(QThread::idealThreadCount(), 1)), 1, 32);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const auto count = int64_t(coded[i].strips.size());
        for (int64_t first = 0; first < count; first += stripsPerPiece)
            pieces.push_back({i, first, std::min(count, first + stripsPerPiece)});
    }
    std::atomic<bool> intact{true};
    forEachChunk(int64_t(pieces.size()), 1, [&](int64_t first, int64_t end) {
        std::vector<QByteArray> part;
        for (int64_t p = first; p < end && intact; ++p) {
            const piece &c = pieces[size_t(p)];
            if ((stop && *stop)
                || !encodeRgbTiffStrips(*pictures[c.picture], coded[c.picture].rowsPerStrip, c.first, c.end, part)) {
                intact = false;
                return;
            }
            std::move(part.begin(), part.end(), coded[c.picture].strips.begin() + c.first);
        }
    });
    return intact;
}

bool writeTemporaryResults(const QString &folder, const QString &key, int64_t page, int64_t dpi,
                           const std::vector<QImage> &unmarked, const std::vector<QImage> &marked,
                           std::vector<codedResultPicture> codedUnmarked)
{
    if (!QDir().mkpath(folder))
        return false;
    bool earlier = codedUnmarked.size() == unmarked.size();
    for (size_t i = 0; earlier && i < unmarked.size(); ++i)
        earlier = !unmarked[i].isNull() && codedUnmarked[i].width == unmarked[i].width()
            && codedUnmarked[i].height == unmarked[i].height() && !codedUnmarked[i].strips.empty();
    std::vector<const QImage *> toCode;
    if (!earlier)
        for (const QImage &picture : unmarked)
            toCode.push_back(&picture);
    for (const QImage &picture : marked)
        toCode.push_back(&picture);
    std::vector<codedResultPicture> coded;
    const bool intact = codeResultPictures(toCode, coded);
    if (earlier)
        coded.insert(coded.begin(), std::make_move_iterator(codedUnmarked.begin()),
                     std::make_move_iterator(codedUnmarked.end()));
    size_t index = 0;
    for (int64_t kind = 0; kind < 2; ++kind) {
        const std::vector<QImage> &list = kind == 0 ? unmarked : marked;
        for (int64_t version = 0; version < int64_t(list.size()); ++version, ++index) {
            const QString path = QDir(folder).filePath(temporaryResultName(key, page, kind, version));
            if (QFile::exists(path))
                QFile::remove(path);
            const QImage &picture = list[size_t(version)];
            const codedResultPicture &c = coded[index];
            if (!intact || picture.isNull()
                || !writeRgbTiffFromStrips(path, c.width, c.height, dpi, c.rowsPerStrip, c.strips))
                return false;
            // The coded strips of a written file are no longer needed.
            std::vector<QByteArray>().swap(coded[index].strips);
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
