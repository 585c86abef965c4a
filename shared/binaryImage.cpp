/*
 * Writes a raster band's bytes to a new file and keeps the path and the outcome as members.
 */
#include "binaryImage.h"

#include <QFile>

bool binaryImage::save(const QString &path)
{
    file = path;
    error = errorNone;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error = errorCreate;
        return false;
    }
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (out.write(data) != data.size() || !out.flush()) {
        error = errorWrite;
        return false;
    }
    out.close();
    return true;
}
