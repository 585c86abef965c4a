#pragma once

#include "shared/rectObject.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One band of a page raster: its rectangle on the page (shared with the band's
// sender), and room for the band's bytes and the file they were written to.
class binaryImage {
public:
    enum : int { errorNone = 0, errorCreate = 1, errorWrite = 2 };

    rectRef position = std::make_shared<rectObject>();
    QByteArray data;
    QString file;   // empty until save is called
    int error = errorNone;

    // Writes data, byte for byte, into a new file; never replaces an existing one.
    // On failure returns false with error set; file names the location either way.
    bool save(const QString &path);
};

using binaryImageRef = std::shared_ptr<binaryImage>;
