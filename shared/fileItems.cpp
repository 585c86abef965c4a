#include "fileItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

QString nativeItemPath(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

fs::path localPath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString pathToFolderItem(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (itemExists(path))
        return nativeItemPath(path);
    const QUrl url(path, QUrl::StrictMode);
    if (url.isLocalFile()) {
        const QString local = url.toLocalFile();
        if (!local.isEmpty() && itemExists(local))
            return nativeItemPath(local);
    }
    return {};
}

// QFileInfo::exists follows links, so a link is asked about first.
bool itemExists(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.exists();
}

itemLook lookAt(const QString &path)
{
    itemLook look;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        look.error = errno;
        look.is = look.error == ENOENT || look.error == ENOTDIR ? itemLook::seen::absent : itemLook::seen::unread;
        return look;
    }
    look.is = itemLook::seen::present;
    look.link = S_ISLNK(status.st_mode);
    look.file = S_ISREG(status.st_mode);
    return look;
}

void pauseBeforeTryAgain(int done)
{
    QThread::msleep(done == 1 ? 100 : 400);
}

itemLook lookPatiently(const QString &path)
{
    return tryPatiently([&path] { return lookAt(path); }, [](const itemLook &look) { return look.unread(); });
}

QString systemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool pathExists(const QString &path)
{
    return !pathToFolderItem(path).isEmpty();
}

bool deleteFolderItems(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // "link/" would be looked up through the link; the cleaned path names the link itself.
    const QString cleaned = QDir::cleanPath(folder);
    const QFileInfo info(cleaned);
    if (info.isSymLink() || !info.isDir())
        return false;
    const QFileInfoList items = QDir(cleaned).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QString item = it->filePath();
        if (!it->isSymLink() && it->isDir())
            QDir().rmdir(item);  // only an empty subfolder goes
        else
            QFile::remove(item);  // a link goes itself, its target stays
    }
    return true;
}

bool copyFileKeepingDate(const QString &from, const QString &to)
{
    if (!lookAt(to).absent())
        return false;
    std::error_code failure;
    if (!fs::copy_file(localPath(from), localPath(to), fs::copy_options::none, failure) || failure) {
        if (failure != std::errc::file_exists)
            fs::remove(localPath(to), failure);
        return false;
    }
    // Set on the path, not through an open file: a read-only source gives a read-only copy.
    const auto modified = fs::last_write_time(localPath(from), failure);
    if (!failure)
        fs::last_write_time(localPath(to), modified, failure);
    return true;
}

bool moveFileKeepingDate(const QString &from, const QString &to)
{
    if (!lookAt(to).absent())
        return false;
    std::error_code failure;
    fs::rename(localPath(from), localPath(to), failure);
    if (!failure)
        return true;
    if (failure != std::errc::cross_device_link)
        return false;
    if (!copyFileKeepingDate(from, to))
        return false;
    if (!fs::remove(localPath(from), failure) || failure) {
        fs::remove(localPath(to), failure);
        return false;
    }
    return true;
}

QList<QByteArray> undecodableNames(const QString &folder)
{
    QList<QByteArray> names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(QFile::encodeName(folder).constData()), ::closedir);
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            names << name;
    }
    return names;
}
