/*
 * Names and places copies of input files, and deletes files without holding up the caller. The
 * open file-type set is built before each type lookup. A deletion renames the file first, then
 * leaves it to a thread whose future is kept until it has ended; that list and its counter have no
 * lock, so calls must not overlap.
 */
#include "inspectionFiles.h"

#include "shared/fileItems.h"
#include "shared/fileTypeSets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <system_error>

QString inputFileType(const QString &path)
{
    openFileTypesBuild();
    return fileTypeNameOf(path);
}

bool isPdfType(const QString &type)
{
    openFileTypesBuild();
    return type == openTypePdf()->name;
}

bool isTiffType(const QString &type)
{
    openFileTypesBuild();
    return type == openTypeTiff()->name;
}

QString copyFileName(const QString &key, int64_t index, const QString &input)
{
    // Only the recognised type sets the extension: key "k", index 1 and "Plan.TIFF" give
    // "k_copy_1.tif".
    const QString type = inputFileType(input);
    QString extension;
    if (isPdfType(type))
        extension = QStringLiteral(".pdf");
    else if (isTiffType(type))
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
    if (!copyFileKeepingDate(source, copied))
        return QString();
    // With equal names, clearing the target would delete the copy just made. Otherwise it is
    // cleared because QFile::rename does not overwrite.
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

backgroundRemoval::~backgroundRemoval()
{
    wait();
}

bool backgroundRemoval::remove(const QString &path)
{
    // Removals that have ended are let go, so the list stays as short as the work in hand.
    std::erase_if(pending_, [](const std::future<void> &removal) {
        // A future from std::async blocks when destroyed, so only ended ones are dropped here.
        return removal.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    const QByteArray name = QFile::encodeName(path);
    const QByteArray aside = name + ".removed-" + QByteArray::number(qint64(++handedOver_));
    // If renaming fails the file is deleted directly; a path that does not exist counts as
    // success.
    if (std::rename(name.constData(), aside.constData()) != 0)
        return QFile::remove(path) || !QFileInfo::exists(path);
    try {
        pending_.push_back(std::async(std::launch::async, [aside] { std::remove(aside.constData()); }));
    } catch (const std::system_error &) {
        std::remove(aside.constData());
    }
    return true;
}

void backgroundRemoval::wait()
{
    for (std::future<void> &removal : pending_)
        removal.wait();
    pending_.clear();
}
