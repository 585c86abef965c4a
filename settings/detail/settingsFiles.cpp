#include "settings/detail/settingsDetail.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace settingsDetail {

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

} // namespace settingsDetail
