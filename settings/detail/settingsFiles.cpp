#include "settings/detail/settingsDetail.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <unistd.h>

namespace settingsDetail {

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The length of the file up to and with its last line ending; -1 when it cannot be read.
qint64 wholeLinesLength(QFile &file)
{
    constexpr qint64 chunk = 4096;
    qint64 end = file.size();
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - chunk);
        if (!file.seek(start))
            return -1;
        const QByteArray bytes = file.read(end - start);
        if (bytes.size() != end - start)
            return -1;
        for (qint64 i = bytes.size(); i-- > 0;) {
            if (isLineEnd(bytes[i]))
                return start + i + 1;
        }
        end = start;
    }
    return 0;
}

} // namespace

bool readWholeFile(const QString &file, QByteArray &bytes)
{
    if (QFileInfo(file).isDir())
        return false;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    bytes = input.readAll();
    const bool read = input.error() == QFileDevice::NoError;
    input.close();
    return read;
}

bool replaceFile(const QString &file, const QByteArray &bytes)
{
    // The text goes to a temporary file beside the target and is renamed over it
    // only when complete, so no failure leaves a missing or half-written file.
    QSaveFile output(file);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // commit() does not report a failed flush of the buffered tail (a full disk, a size
    // limit), so the write and the flush are checked before the rename.
    if (output.write(bytes) != bytes.size() || !output.flush()) {
        output.cancelWriting();
        return false;
    }
    return output.commit();
}

bool appendLine(const QString &file, const QByteArray &line)
{
    if (QFileInfo(file).isDir())
        return false;
    QFile output(file);
    if (!output.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    // The last byte tells whether the file ends on a whole line; only after a kill
    // or a full disk does it not, and then the cut line is searched out and dropped.
    qint64 end = output.size();
    if (end > 0) {
        char last = 0;
        if (!output.seek(end - 1) || output.read(&last, 1) != 1)
            return false;
        if (!isLineEnd(last)) {
            end = wholeLinesLength(output);
            if (end < 0 || !output.resize(end))
                return false;
        }
    }
    // One write of the whole line, so a kill leaves the line whole or not at all.
    if (!output.seek(end) || output.write(line) != line.size()) {
        output.resize(end);
        return false;
    }
    return ::fdatasync(output.handle()) == 0;
}

} // namespace settingsDetail
