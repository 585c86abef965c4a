#pragma once

#include "shared/pointObject.h"
#include "shared/rectObject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// One band's comparison parameters, as the band job file carries them: the
// server writes them before every start of the band's worker, the worker
// reads them back once, at its start.
class bandJob {
public:
    bandJob() { constructor(); }

    int64_t colorSpace = 0;
    rectRef pageSize;
    int64_t responseSize = 0;
    int64_t responseDepth = 0;
    int64_t pixelByte = 0;
    rectRef workingArea;
    QString beforePath;
    QString afterPath;
    bool pointColorEnabled = false;
    int64_t borderSize = 0;
    int64_t pointColor = 0;
    pointRef beforeOffset;
    pointRef afterOffset;
    rectRef trimmingSize;

    // New value objects for the five geometry fields.
    void constructor();

    // The band job file's text; empty when a geometry field is missing.
    QByteArray jobText() const;
    // Takes the parameters the text holds; false when it does not parse or
    // names a page of no width or height.
    bool readJobText(const QByteArray &text);
};
