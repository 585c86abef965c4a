#pragma once

#include "shared/sizeObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// One save-and-print setting of a job for one paper size.
class saveObject {
public:
    QString savePath;
    int64_t saveType = 0;      // 0 .tif, 1 .jpg, 2 .pdf
    int64_t jpegQuarity = 0;   // the stored name keeps its spelling
    bool printEnabled = false;
    QString printerName;
    QByteArray printString;    // opaque printer setup bytes, written and read by printing only
    QString pageString;
    bool printRotate = false;
    int64_t printFit = 0;      // 0 own size, 1 shrink to the printable area
    sizeRef size;              // an entry of the paper-size table, shared
    bool saveEnabled = false;
    QString paperName;

    // Shallow: the copy refers to the same paper-size entry.
    std::shared_ptr<saveObject> clone() const;

    // The JPEG quality of a jpegQuarity step, or -1 when the encoder's default applies.
    static int jpegQualityOf(int64_t step);
    // The popup rows of the quality steps and of printFit, in stored order.
    static const QStringList &jpegQualityLabels();
    static const QStringList &printFitLabels();
    static QString printRotateLabel();
    // ".tif", ".jpg" or ".pdf" for a saveType; empty for any other value.
    static QString saveTypeExtension(int64_t type);
};

using saveRef = std::shared_ptr<saveObject>;
