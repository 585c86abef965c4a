#pragma once

#include "shared/rectObject.h"

#include <QString>

#include <cstdint>
#include <memory>

// One entry of the paper-size table. Its own width and height (millimetres,
// portrait) hide the rectangle fields of the same names, which stay 0.
class sizeObject : public rectObject {
public:
    sizeObject() = default;
    sizeObject(const QString &name, double width, double height, int64_t index);

    QString name;
    double width = 0;
    double height = 0;
    bool all = false;
    int64_t type = 0;
    int64_t index = 0;

    // "〜A4", or the bare name for the any-size entry.
    QString getShortName() const;
    // "A4に収まるサイズ（210mm x 297mm）", or "指定なし、全てのサイズ".
    QString getLongName() const;
};

using sizeRef = std::shared_ptr<sizeObject>;
