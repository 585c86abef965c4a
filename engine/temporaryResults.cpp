#include "temporaryResults.h"

#include "engine/pictureOperations.h"
#include "platform/raster/rgbTiffStrips.h"
#include "platform/raster/tiffPictureFile.h"
#include "shared/parallelRows.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

QString temporaryResultName(const QString &key, int64_t page, int64_t kind, int64_t version)
{
    static const QString pieces[2] = {QStringLiteral("_orign_"), QStringLiteral("_diff_")};
    return key + pieces[kind == 0 ? 0 : 1] + QString::number(page) + QStringLiteral("_") + QString::number(version)
        + QStringLiteral(".tif");
}

namespace {

// One strip of a picture to code.
struct stripRef {
    size_t picture = 0;
    int64_t strip = 0;
};

// A 64-bit hash of a strip's RGB rows, to find strips that may be equal.
uint64_t stripHash(const QImage &picture, int64_t top, int64_t rows)
{
    const size_t rowBytes = size_t(picture.width()) * 3;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(rows);
    for (int64_t r = top; r < top + rows; ++r) {
        const uint8_t *p = picture.constScanLine(int(r));
        size_t i = 0;
        for (; i + 8 <= rowBytes; i += 8) {
            uint64_t v;
            std::memcpy(&v, p + i, 8);
            h = (h ^ v) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        for (; i < rowBytes; ++i)
            h = (h ^ p[i]) * 0x100000001b3ull;
    }
    return h;
}

bool sameStripRows(const QImage &a, const QImage &b, int64_t top, int64_t otherTop, int64_t rows)
{
    const size_t rowBytes = size_t(a.width()) * 3;
    for (int64_t r = 0; r < rows; ++r) {
        if (std::memcmp(a.constScanLine(int(top + r)), b.constScanLine(int(otherTop + r)), rowBytes) != 0)
            return false;
    }
    return true;
}

} // namespace

bool codeResultPictures(const std::vector<const QImage *> &pictures, std::vector<codedResultPicture> &coded,
                        const std::atomic<bool> *stop)
{
    coded.assign(pictures.size(), codedResultPicture{});
    // A picture that shares another's pixels shares its code.
    std::vector<int64_t> sameAs(pictures.size(), -1);
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = 0; j < i && sameAs[i] < 0; ++j)
            if (sameAs[j] < 0 && sharesPixels(*pictures[i], *pictures[j]))
                sameAs[i] = int64_t(j);
    std::vector<stripRef> all;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i]->isNull() || sameAs[i] >= 0)
            continue;
        codedResultPicture &c = coded[i];
        c.width = pictures[i]->width();
        c.height = pictures[i]->height();
        c.rowsPerStrip = resultRowsPerStrip(c.width);
        c.strips.resize(size_t((c.height + c.rowsPerStrip - 1) / c.rowsPerStrip));
        for (int64_t s = 0; s < int64_t(c.strips.size()); ++s)
            all.push_back({i, s});
    }
    const auto rowsOf = [&](const stripRef &r) {
        const codedResultPicture &c = coded[r.picture];
        return std::min(c.rowsPerStrip, c.height - r.strip * c.rowsPerStrip);
    };
    // Pages hold many equal strips: paper, and whatever the old and the new
    // version share. LZW coding is the costliest step of storing a page and
    // gives equal strips equal codes, so each run of equal rows is coded
    // once. Strips of equal hashes count as equal only once their rows are
    // compared; others are coded for themselves.
    std::vector<uint64_t> hashes(all.size(), 0);
    const auto comparable = [&](const stripRef &r) { return pictures[r.picture]->format() == QImage::Format_RGB888; };
    forEachChunk(int64_t(all.size()), 4, [&](int64_t first, int64_t end) {
        for (int64_t k = first; k < end; ++k) {
            const stripRef &r = all[size_t(k)];
            if (comparable(r))
                hashes[size_t(k)] = stripHash(*pictures[r.picture], r.strip * coded[r.picture].rowsPerStrip, rowsOf(r));
        }
    });
    // The first strip of each hash, width and height stands for the later ones.
    std::vector<int64_t> standsFor(all.size(), -1);
    {
        std::unordered_map<uint64_t, int64_t> firstOf;
        for (size_t k = 0; k < all.size(); ++k) {
            if (!comparable(all[k]))
                continue;
            const uint64_t key = hashes[k] ^ (uint64_t(coded[all[k].picture].width) << 40) ^ uint64_t(rowsOf(all[k]));
            const auto [at, added] = firstOf.emplace(key, int64_t(k));
            if (!added && coded[all[size_t(at->second)].picture].width == coded[all[k].picture].width
                && rowsOf(all[size_t(at->second)]) == rowsOf(all[k]))
                standsFor[k] = at->second;
        }
    }
    forEachChunk(int64_t(all.size()), 4, [&](int64_t first, int64_t end) {
        for (int64_t k = first; k < end; ++k) {
            const int64_t other = standsFor[size_t(k)];
            if (other < 0)
                continue;
            const stripRef &a = all[size_t(k)];
            const stripRef &b = all[size_t(other)];
            if (!sameStripRows(*pictures[a.picture], *pictures[b.picture], a.strip * coded[a.picture].rowsPerStrip,
                               b.strip * coded[b.picture].rowsPerStrip, rowsOf(a)))
                standsFor[size_t(k)] = -1;
        }
    });
    // The strips to code, in pieces of a few consecutive strips of one picture.
    struct piece {
        size_t picture;
        int64_t first, end;
    };
    std::vector<piece> pieces;
    int64_t toCode = 0;
    for (int64_t k : standsFor)
        toCode += k < 0 ? 1 : 0;
    // Few strips to code: pieces shrink so that every processor still gets some.
    const int64_t stripsPerPiece = std::clamp<int64_t>(toCode / (4 * std::max(QThread::idealThreadCount(), 1)), 1, 32);
    for (size_t k = 0; k < all.size(); ++k) {
        if (standsFor[k] >= 0)
            continue;
        const stripRef &r = all[k];
        if (!pieces.empty() && pieces.back().picture == r.picture && pieces.back().end == r.strip
            && pieces.back().end - pieces.back().first < stripsPerPiece)
            ++pieces.back().end;
        else
            pieces.push_back({r.picture, r.strip, r.strip + 1});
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
    if (!intact)
        return false;
    // A strip standing for others is always coded itself; its bytes are shared.
    for (size_t k = 0; k < all.size(); ++k) {
        if (standsFor[k] >= 0) {
            const stripRef &from = all[size_t(standsFor[k])];
            coded[all[k].picture].strips[size_t(all[k].strip)] = coded[from.picture].strips[size_t(from.strip)];
        }
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        if (sameAs[i] >= 0)
            coded[i] = coded[size_t(sameAs[i])];
    return true;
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
    if (!intact)
        return false;
    struct file {
        QString path;
        const QImage *picture;
        codedResultPicture *coded;
    };
    std::vector<file> files;
    size_t index = 0;
    for (int64_t kind = 0; kind < 2; ++kind) {
        const std::vector<QImage> &list = kind == 0 ? unmarked : marked;
        for (int64_t version = 0; version < int64_t(list.size()); ++version, ++index)
            files.push_back({QDir(folder).filePath(temporaryResultName(key, page, kind, version)),
                             &list[size_t(version)], &coded[index]});
    }
    // The files are written at once, each on a thread of its own. What is
    // left is what writing them in their order and stopping at the first
    // failure leaves: the files before it, none after it.
    std::vector<uint8_t> written(files.size(), 0);
    forEachChunk(int64_t(files.size()), 1, [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i) {
            const file &f = files[size_t(i)];
            if (QFile::exists(f.path))
                QFile::remove(f.path);
            const codedResultPicture &c = *f.coded;
            written[size_t(i)] = !f.picture->isNull()
                && writeRgbTiffFromStrips(f.path, c.width, c.height, dpi, c.rowsPerStrip, c.strips);
            // The coded strips of a written file are no longer needed.
            std::vector<QByteArray>().swap(f.coded->strips);
        }
    });
    const auto failed = std::find(written.begin(), written.end(), 0);
    if (failed == written.end())
        return true;
    for (auto i = size_t(failed - written.begin()); i < files.size(); ++i)
        QFile::remove(files[i].path);
    return false;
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
