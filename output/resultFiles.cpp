#include "resultFiles.h"

#include "platform/raster/rgbTiffStrips.h"
#include "shared/parallelRows.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

QString resultFileStem(const QString &name, int64_t pageCount, int64_t page, int64_t saveType)
{
    if (saveType == 2 || pageCount < 2)
        return name;
    return name + QStringLiteral("(") + QString::number(page + 1) + QStringLiteral(")");
}

QString reserveTemporaryName(const QString &folder)
{
    // A hidden name in the save folder itself, so the final rename never crosses
    // devices. Made with the usual permissions (0666 less the umask), not the
    // owner-only ones of a temporary file, since the rename keeps them and the
    // result is read by others from a shared folder.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(folder).filePath(
            QStringLiteral(".brenk-%1.part").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            return path;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

bool replaceWithFinished(const QString &temporary, const QString &target)
{
    // rename(2) replaces the target atomically; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(temporary);
    return false;
}

bool writeResultTiff(const QString &path, const QImage &picture, int64_t dpi)
{
    if (picture.isNull() || dpi < 1)
        return false;
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    const int64_t rowsPerStrip = resultRowsPerStrip(rgb.width());
    const int64_t count = (rgb.height() + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<QByteArray> strips(static_cast<size_t>(count));
    const int64_t perPiece = std::clamp<int64_t>(count / (4 * std::max(QThread::idealThreadCount(), 1)), 1, 32);
    std::atomic<bool> coded{true};
    const bool ran = forEachChunk((count + perPiece - 1) / perPiece, 1, [&](int64_t first, int64_t end) {
        std::vector<QByteArray> part;
        for (int64_t piece = first; piece < end; ++piece) {
            const int64_t from = piece * perPiece;
            const int64_t to = std::min(count, from + perPiece);
            if (!encodeRgbTiffStrips(rgb, rowsPerStrip, from, to, part)) {
                coded = false;
                continue;
            }
            std::move(part.begin(), part.end(), strips.begin() + from);
        }
    });
    return ran && coded && writeRgbTiffFromStrips(path, rgb.width(), rgb.height(), dpi, rowsPerStrip, strips);
}
