#include "inspectionFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString inputFileType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff") || suffix == QLatin1String("jfx"))
        return QStringLiteral("image/tiff");
    return QString();
}

void emptyFolder(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QFileInfo &item = items.at(i);
        if (item.isDir() && !item.isSymLink())
            QDir().rmdir(item.filePath());
        else
            QFile::remove(item.filePath());
    }
}

QString copyFileName(const QString &key, int64_t index, const QString &input)
{
    const QString type = inputFileType(input);
    QString extension;
    if (type == QLatin1String("application/pdf"))
        extension = QStringLiteral(".pdf");
    else if (type == QLatin1String("image/tiff"))
        extension = QStringLiteral(".tif");
    return key + QStringLiteral("_copy_") + QString::number(index) + extension;
}

QString copyIntoFolder(const QString &source, const QString &folder, const QString &newName)
{
    const QDir dir(folder);
    const QString copied = dir.filePath(QFileInfo(source).fileName());
    const QString renamed = dir.filePath(newName);
    if (QFileInfo::exists(copied))
        QFile::remove(copied);
    if (!QFile::copy(source, copied))
        return QString();
    // The header shows the inputs' modification dates, so the copy keeps its source's.
    QFile copy(copied);
    if (copy.open(QIODevice::ReadWrite)) {
        copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
        copy.close();
    }
    if (copied != renamed) {
        if (QFileInfo::exists(renamed))
            QFile::remove(renamed);
        if (!QFile::rename(copied, renamed)) {
            QFile::remove(copied);
            return QString();
        }
    }
    return QDir::toNativeSeparators(renamed);
}
