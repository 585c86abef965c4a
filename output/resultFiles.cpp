/*
 * Names result files, reserves temporary files in the save folder and writes pictures as TIFF. A
 * reserved file is to be filled and then passed to replaceWithFinished, which renames it over the
 * target. Its name carries an owner text and the process id, which parsePartFileName takes apart
 * again so that left files can be told from those in use. The owner text is shared by all threads
 * under ownerLock.
 */
#include "resultFiles.h"

#include "platform/raster/rgbTiffStrips.h"
#include "shared/parallelRows.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

// Pages count from 0: page 0 of three, named "scan", becomes "scan(1)". A single page or a
// saveType of 2 keeps the bare name.
QString resultFileStem(const QString &name, int64_t pageCount, int64_t page, int64_t saveType)
{
    if (saveType == 2 || pageCount < 2)
        return name;
    return name + QStringLiteral("(") + QString::number(page + 1) + QStringLiteral(")");
}

namespace {

const QLatin1StringView partPrefix(".brenk-");
const QLatin1StringView partSuffix(".part");
constexpr qsizetype ownerDigits = 12;
constexpr qsizetype pidDigits = 8;

QString ownerFor(const QString &machineKey)
{
    // The host name and the machine id beside the key keep apart cloned
    // machines that share one of them.
    const QByteArray identity = machineKey.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' +
                                QSysInfo::machineUniqueId();
    // The first 12 of the 64 hex digits. toHex writes lower-case letters, the only ones hexDigits
    // accepts.
    return QString::fromLatin1(
        QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(ownerDigits));
}

// Must be held around each use of ownerText, which gives a reference to the one shared string.
// Until setPartFileOwner is called, that string is made from an empty key.
QMutex ownerLock;
QString &ownerText()
{
    static QString owner = ownerFor(QString());
    return owner;
}

bool hexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

void setPartFileOwner(const QString &machineKey)
{
    const QString owner = ownerFor(machineKey);
    QMutexLocker locked(&ownerLock);
    ownerText() = owner;
}

QString partFileOwner()
{
    // The returned copy is made before the lock is released.
    QMutexLocker locked(&ownerLock);
    return ownerText();
}

bool parsePartFileName(const QString &name, QString &owner, int64_t &pid)
{
    // ".brenk-" owner "-" pid "-" random ".part"
    constexpr qsizetype length = 7 + ownerDigits + 1 + pidDigits + 1 + 8 + 5;
    if (name.size() != length || !name.startsWith(partPrefix) || !name.endsWith(partSuffix))
        return false;
    // The name has 42 characters and the body 30: owner at 0 to 11, a dash at 12, the process id
    // at 13 to 20, a dash at 21 and the random part at 22 to 29.
    const QStringView body = QStringView(name).mid(partPrefix.size(), length - partPrefix.size() - partSuffix.size());
    if (body[ownerDigits] != u'-' || body[ownerDigits + 1 + pidDigits] != u'-')
        return false;
    const QStringView ownerPart = body.left(ownerDigits);
    const QStringView pidPart = body.mid(ownerDigits + 1, pidDigits);
    if (!hexDigits(ownerPart) || !hexDigits(pidPart) || !hexDigits(body.mid(ownerDigits + 1 + pidDigits + 1)))
        return false;
    // The outputs are set only once the whole name has passed. Eight hex digits reach at most
    // 4294967295, which fits an int64_t.
    owner = ownerPart.toString();
    pid = pidPart.toLongLong(nullptr, 16);
    return true;
}

QString reserveTemporaryName(const QString &folder)
{
    // The process id is padded to the fixed width the parser expects: 4660 becomes 00001234.
    const QString mine = partPrefix + partFileOwner() + u'-' +
                         QStringLiteral("%1").arg(uint(::getpid()), int(pidDigits), 16, QLatin1Char('0')) + u'-';
    // A hidden name in the save folder itself, so the final rename never crosses
    // devices. Made with the usual permissions (0666 less the umask), not the
    // owner-only ones of a temporary file, since the rename keeps them and the
    // result is read by others from a shared folder.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(folder).filePath(
            mine + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')) + partSuffix);
        // O_EXCL makes the call fail when the name exists, so two saves cannot get the same file.
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
            // The empty file stays behind and holds the name until the caller fills it.
            return path;
        }
        // Only a name clash is worth another random number; a missing folder or right would fail
        // the same way again.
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
    // A failed rename leaves the target as it was, and the temporary file is not left lying in the
    // folder.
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
    // Rounded up: 100 rows in strips of 32 give 4 strips, the last with 4 rows.
    const int64_t count = (rgb.height() + rowsPerStrip - 1) / rowsPerStrip;
    std::vector<QByteArray> strips(static_cast<size_t>(count));
    // About four pieces per thread, each of 1 to 32 strips. With 8 threads and 200 strips a piece
    // has 6, which makes 34 pieces, the last covering strips 198 and 199.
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
            // The vector has its full size from the start and each piece fills only its own range,
            // so the threads need no lock.
            std::move(part.begin(), part.end(), strips.begin() + from);
        }
    });
    // Nothing is written unless all strips were coded.
    return ran && coded && writeRgbTiffFromStrips(path, rgb.width(), rgb.height(), dpi, rowsPerStrip, strips);
}
