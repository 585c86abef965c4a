#include "temporaryResults.h"

#include "platform/raster/tiffPictureFile.h"

#include <QDir>
#include <QFile>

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
    const std::vector<QImage> *kinds[2] = {&unmarked, &marked};
    for (int64_t kind = 0; kind < 2; ++kind) {
        for (int64_t version = 0; version < int64_t(kinds[kind]->size()); ++version) {
            const QString path = QDir(folder).filePath(temporaryResultName(key, page, kind, version));
            if (QFile::exists(path))
                QFile::remove(path);
            if (!writeRgbTiffPicture(path, kinds[kind]->at(size_t(version)), dpi))
                return false;
        }
    }
    return true;
}

QImage readTemporaryResult(const QString &folder, const QString &key, int64_t page, int64_t kind, int64_t version)
{
    if (kind < 0 || kind > 1 || version < 0 || version > 1)
        return QImage();
    QDir().mkpath(folder);
    return readRgbTiffPicture(QDir(folder).filePath(temporaryResultName(key, page, kind, version)));
}
