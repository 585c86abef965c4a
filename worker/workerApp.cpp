/*
 * Runs one comparison of a band in stages that must go in order: the parameters are read into
 * sender, two rasters are loaded, they are scanned into a difference map, and pictures are drawn
 * from that map and encoded as PNG. Each stage leaves its result in a member that the next one
 * reads, and throws if it can't go on. Event_Run turns the outcome into console lines, and
 * progress goes out on the same channel. The inquiry methods answer questions about single rows
 * and pixels from the same rasters, so they need processTiffopen to have run.
 */
#include "worker/workerApp.h"

#include "platform/codec/digest.h"
#include "shared/waitSeconds.h"
#include "worker/bandLoader.h"
#include "worker/differenceScan.h"
#include "worker/pictureDrawing.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

// Null until a workerApp is constructed; each construction replaces it, so it points to the newest
// object.
workerApp *runningApp = nullptr;

// Whole pixel numbers held as reals; far values are clamped well past any page.
int64_t wholePixels(double v)
{
    // Converting a real outside the int64_t range is undefined, so the clamp must come before the
    // cast. The cast then drops the fraction towards zero: 12.9 gives 12 and -0.5 gives 0.
    constexpr double limit = 4.0e12;
    // NaN passes through a clamp unchanged, so it needs its own test.
    if (std::isnan(v))
        return 0;
    return int64_t(std::clamp(v, -limit, limit));
}

void printToStandardOutput(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is normally held back in a buffer; without the flush a reader would see
    // progress lines late and in bulk.
    std::fflush(stdout);
}

// Shared by the full scan and the single row and pixel inquiries, so that they all work with the
// same geometry and thresholds. The width comes from the loaded raster, the height and top from
// the trimming rectangle.
scanSettings scanSettingsOf(const consoleSender &s, const bufferObject &band)
{
    scanSettings settings;
    settings.colorSpace = s.colorSpace;
    settings.responseDepth = s.responseDepth;
    settings.responseSize = s.responseSize;
    settings.pixelByte = band.pixelByte;
    settings.width = band.width;
    settings.height = wholePixels(s.trimmingSize->height);
    settings.top = wholePixels(s.trimmingSize->y);
    settings.workingHeight = wholePixels(s.workingArea->height);
    return settings;
}

} // namespace

workerApp *getWorkerApp()
{
    return runningApp;
}

workerApp::workerApp()
    : printLine(printToStandardOutput)
{
    runningApp = this;
}

void workerApp::callProgress()
{
    // Nothing of the worker's own waits for events: the turn returns at once when none are pending.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // At 42 percent this prints "percent|42|".
    printLine("percent|" + QByteArray::number(qlonglong(sender->percent)) + "|");
}

// Ends with exactly one "complete|" or "error|" line when no exception escapes; that line, not the
// return value, tells the outcome. The set-up thread is joined when the function returns.
int64_t workerApp::Event_Run(const QStringList &args)
{
    if (args.size() < 2 || args.at(1).isEmpty()) {
        printLine("error|");
        return 0;
    }
    // The band result's digests are made last; the digest library sets
    // itself up meanwhile, beside the band's reading and comparing.
    std::jthread digestSetUp(prepareSha256Digest);
    sender = std::make_shared<consoleSender>();
    sender->constructor();
    sender->waitRoutine = workerWaitSeconds;
    sender->sendfile = args.at(1);
    // The short circuit keeps the order: a failed import starts no stage, and a failed stage
    // exports nothing.
    const bool done = sender->importBeginParameter() && executeProcessing() && sender->exportCommitParameter();
    printLine(done ? "complete|" : "error|");
    return 0;
}

bool workerApp::executeProcessing()
{
    try {
        processTiffopen();
        processPixelscan();
        processDrawpoints();
        return true;
    } catch (...) {
        // Whatever a stage threw ends here and its message is dropped; the caller learns only that
        // the run failed.
        return false;
    }
}

// The band as the engine sends it: inside the page, as wide as the page.
workerApp::bandGeometry workerApp::checkedBand() const
{
    const consoleSender &s = *sender;
    bandGeometry g{wholePixels(s.pageSize->width), wholePixels(s.pageSize->height), wholePixels(s.trimmingSize->y),
                   wholePixels(s.trimmingSize->height), s.pixelByte};
    // With both sides below 2^31, a product of width and height stays below 2^62 and fits int64_t.
    constexpr int64_t largest = int64_t(1) << 31;
    if (g.pixelByte != 3 && g.pixelByte != 4)
        throw std::runtime_error("band: bytes per pixel not 3 or 4");
    if (g.pageWidth < 1 || g.pageHeight < 1 || g.pageWidth >= largest || g.pageHeight >= largest)
        throw std::runtime_error("band: page size out of range");
    // The last test subtracts rows from the page height: with 100 page rows and a band of 30, top
    // may be 70 but not 71.
    if (wholePixels(s.trimmingSize->width) != g.pageWidth || g.rows < 1 || g.top < 0 || g.top > g.pageHeight - g.rows)
        throw std::runtime_error("band: not a band of the page");
    return g;
}

void workerApp::processTiffopen()
{
    const bandGeometry g = checkedBand();
    auto size = sender->trimmingSize->clone();
    // The old version must come first, because the later stages take index 0 as old and 1 as new.
    const std::pair<const QString *, const pointRef *> versions[] = {{&sender->beforePath, &sender->beforeOffset},
                                                                     {&sender->afterPath, &sender->afterOffset}};
    for (const auto &[path, offset] : versions) {
        bandPlacement placement;
        placement.path = *path;
        placement.offsetX = wholePixels((*offset)->x);
        placement.offsetY = wholePixels((*offset)->y);
        placement.pageWidth = g.pageWidth;
        placement.bandTop = g.top;
        placement.bandRows = g.rows;
        placement.pixelByte = g.pixelByte;
        auto buffer = std::make_shared<bufferObject>();
        buffer->constructor(loadBandRaster(placement), size, g.pixelByte);
        // Buffers are appended and never cleared here, so a second call would leave four and the
        // next stages would throw.
        imageBuffers.push_back(buffer);
    }
}

void workerApp::processPixelscan()
{
    if (imageBuffers.size() != 2)
        throw std::logic_error("scan: band rasters missing");
    const bufferObject &band = *imageBuffers[0];
    const scanSettings settings = scanSettingsOf(*sender, band);
    // One byte per pixel, row by row, starting as all zero.
    auto map = std::make_shared<std::vector<uint8_t>>(size_t(settings.width * settings.height), 0);
    differenceBuffer = std::make_shared<bufferObject>();
    differenceBuffer->constructor(map, sender->trimmingSize, 1);
    differenceScanner scanner(imageBuffers[0]->memory->data(), imageBuffers[1]->memory->data(), settings);
    scanner.scan(map->data(), [this](int64_t percent) {
        sender->percent = percent;
        callProgress();
    });
    sender->percent = 75;
}

void workerApp::processDrawpoints()
{
    if (!differenceBuffer || imageBuffers.size() != 2)
        throw std::logic_error("drawing: difference map missing");
    const int64_t W = differenceBuffer->width;
    const int64_t H = differenceBuffer->height;
    drawSettings settings;
    settings.pointColorEnabled = sender->pointColorEnabled;
    settings.pointColor = sender->pointColor;
    settings.borderSize = sender->borderSize;
    settings.colorSpace = sender->colorSpace;
    // One pixel size serves both rasters, since processTiffopen loads them with the same value.
    settings.pixelByte = imageBuffers[0]->pixelByte;
    auto point = std::make_shared<bandPicture>(W, H);
    auto frame = std::make_shared<bandPicture>(W, H);
    drawBandPictures(differenceBuffer->memory->data(), W, H, imageBuffers[0]->memory->data(),
                     imageBuffers[1]->memory->data(), settings, *point, *frame, [this](int64_t percent) {
                         sender->percent = percent;
                         callProgress();
                     });
    sender->pointPicture = point;
    sender->borderPicture = frame;
    // The frame picture is not encoded if the point picture fails.
    if (!point->encodePng(sender->pointData) || !frame->encodePng(sender->borderData))
        throw std::runtime_error("drawing: PNG encoding failed");
    sender->percent = 100;
}

bool workerApp::inquiryLine(int64_t y) const
{
    const scanSettings settings = scanSettingsOf(*sender, *imageBuffers[0]);
    // Unlike inquiryPixel, a row outside the band is an error here, not a plain "no difference".
    if (y < 0 || y >= settings.height)
        throw std::out_of_range("row outside the band");
    return differenceScanner(imageBuffers[0]->memory->data(), imageBuffers[1]->memory->data(), settings).rowDiffers(y);
}

bool workerApp::inquiryPixel(int64_t x, int64_t y) const
{
    const scanSettings settings = scanSettingsOf(*sender, *imageBuffers[0]);
    if (x < 0 || y < 0 || x >= settings.width || y >= settings.height)
        return false; // a pixel outside the band reads as zero bytes in both bands
    return differenceScanner(imageBuffers[0]->memory->data(), imageBuffers[1]->memory->data(), settings)
        .pixelChanged(x, y);
}

int64_t workerApp::pixelsSubtract(int64_t x, int64_t y) const
{
    const bufferObject &band = *imageBuffers[0];
    if (x < 0 || y < 0 || x >= band.width || y >= wholePixels(sender->trimmingSize->height))
        return 0; // zero bytes on both sides: no direction
    // Rows follow each other without padding: in a band 100 pixels wide with 3 bytes each, x = 5
    // and y = 2 give (5 + 200) * 3 = 615. The same offset holds in both rasters.
    const size_t offset = size_t(x + y * band.width) * size_t(band.pixelByte);
    return inkDirection(imageBuffers[0]->memory->data() + offset, imageBuffers[1]->memory->data() + offset,
                        sender->colorSpace, band.pixelByte);
}
