#pragma once

#include "exchange/consoleSender.h"
#include "shared/bufferObject.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The comparison worker's application object: one band per run. It holds
// what the three stages hand on to each other: the band's parameters and
// results (sender), the two band rasters and the difference map.
class workerApp {
public:
    workerApp();

    std::vector<bufferRef> imageBuffers; // 0 the old version's band, 1 the new one's
    bufferRef differenceBuffer;
    std::shared_ptr<consoleSender> sender;

    // Where console lines go; standard output, one flushed line each.
    std::function<void(const QByteArray &line)> printLine;

    void Constructor() {}
    // The run sequence; the result, the exit status, is always 0.
    int64_t Event_Run(const QStringList &args);
    // The three stages; false when one of them failed.
    bool executeProcessing();

    // The stages throw on failure.
    void processTiffopen();
    void processPixelscan();
    void processDrawpoints();

    bool inquiryLine(int64_t y) const;
    bool inquiryPixel(int64_t x, int64_t y) const;
    int64_t pixelsSubtract(int64_t x, int64_t y) const;
    void callProgress();

private:
    struct bandGeometry {
        int64_t pageWidth, pageHeight, top, rows, pixelByte;
    };
    bandGeometry checkedBand() const;
};

// The running worker's application object.
workerApp *getWorkerApp();
