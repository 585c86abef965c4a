#include "pageComparison.h"

#include "engine/bandSplitting.h"
#include "engine/bandWorkers.h"
#include "engine/brenkError.h"
#include "engine/brenkObject.h"
#include "engine/differenceCount.h"
#include "engine/inspectionPanel.h"
#include "engine/markComposition.h"
#include "engine/pictureOperations.h"
#include "platform/tiff/tiffRasterReader.h"
#include "shared/parallelRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <new>

namespace {

QString inputNames(const brenkObject &engine)
{
    const auto name = [&](qsizetype i) {
        return i < engine.inputfiles.size() ? QFileInfo(engine.inputfiles.at(i)).fileName() : QString();
    };
    return name(0) + QStringLiteral(" と ") + name(1);
}

void showMessage(brenkObject &engine, const QString &text)
{
    if (engine.panel)
        engine.panel->message(text);
}

void showProgress(brenkObject &engine)
{
    if (engine.panel)
        engine.panel->updateAll();
}

// Adds the seconds since the last lap to a stage's time when times are kept.
class stageClock {
public:
    explicit stageClock(pageComparisonTimes *kept) : times(kept) { clock.start(); }
    void lap(double pageComparisonTimes::*stage)
    {
        if (times)
            times->*stage += double(clock.nsecsElapsed()) / 1e9;
        clock.restart();
    }

private:
    pageComparisonTimes *times;
    QElapsedTimer clock;
};

// Both placements the same: both sides at the same offset, or neither moved.
bool samePlacement(const pointRef &a, const pointRef &b)
{
    const double ax = a ? a->x : 0, ay = a ? a->y : 0;
    const double bx = b ? b->x : 0, by = b ? b->y : 0;
    return ax == bx && ay == by;
}

// Each version's marked picture as `make` makes it from the version's display
// picture, old then new; nothing, with code 3, when one cannot be made.
std::optional<std::vector<QImage>> eachVersion(brenkObject &engine,
                                               const std::function<QImage(const QImage &display)> &make)
{
    std::vector<QImage> results;
    for (qsizetype i = 0; i < engine.inputfiles.size() && size_t(i) < engine.pictures.size(); ++i) {
        // Both versions of one picture's pixels are marked alike, once.
        if (i > 0 && sharesPixels(engine.pictures[size_t(i)], engine.pictures[size_t(i - 1)])) {
            results.push_back(results.back());
            continue;
        }
        QImage marked = make(engine.pictures[size_t(i)]);
        if (marked.isNull()) {
            engine.error = codeMemory;
            return std::nullopt;
        }
        results.push_back(std::move(marked));
    }
    return results;
}

// True when two mapped files of `size` bytes hold the same bytes outside the
// rows of `rowBytes` at `rowOffsets` (the same in both).
bool sameBesideRows(const uchar *a, const uchar *b, uint64_t size, std::vector<uint64_t> rowOffsets, uint64_t rowBytes)
{
    std::sort(rowOffsets.begin(), rowOffsets.end());
    uint64_t at = 0;
    for (const uint64_t offset : rowOffsets) {
        if (offset > at && std::memcmp(a + at, b + at, size_t(offset - at)) != 0)
            return false;
        at = std::max(at, offset + rowBytes);
    }
    return at >= size || std::memcmp(a + at, b + at, size_t(size - at)) == 0;
}

} // namespace

bool rasterFilesEqual(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    QFile files[2] = {QFile(first), QFile(second)};
    for (QFile &file : files) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
    }
    const qint64 size = files[0].size();
    if (size != files[1].size() || size <= 0)
        return false;
    const uchar *a = files[0].map(0, size);
    const uchar *b = files[1].map(0, size);
    if (!a || !b)
        return false;
    constexpr int64_t block = int64_t(1) << 20;
    std::atomic<bool> differ{false};
    forEachChunk((size + block - 1) / block, 1, [&](int64_t firstBlock, int64_t endBlock) {
        for (int64_t k = firstBlock; k < endBlock && !differ; ++k) {
            const int64_t at = k * block;
            if (std::memcmp(a + at, b + at, size_t(std::min<int64_t>(block, size - at))) != 0)
                differ = true;
        }
    });
    return !differ;
}

std::vector<uint8_t> equalRasterRows(const QString &first, const QString &second, bool *sameFiles)
{
    if (sameFiles)
        *sameFiles = false;
    tiffRasterReader readers[2];
    if (!readers[0].open(first) || !readers[1].open(second))
        return {};
    const tiffRasterLayout &a = readers[0].layout();
    const tiffRasterLayout &b = readers[1].layout();
    if (a.tiled != b.tiled || a.planarConfig != b.planarConfig || a.alpha != b.alpha || a.width != b.width
        || a.height != b.height || a.bitsPerSample != b.bitsPerSample || a.samplesPerPixel != b.samplesPerPixel
        || a.photometric != b.photometric || a.extraSamples != b.extraSamples || a.sampleFormat != b.sampleFormat
        || a.inkSet != b.inkSet || a.height < 1 || readers[0].rowBytes() < 1
        || readers[0].rowBytes() != readers[1].rowBytes())
        return {};
    const int64_t height = a.height;
    const int64_t rowBytes = readers[0].rowBytes();
    std::vector<uint8_t> equal(size_t(height), 0);
    // Rows stored as they are read are compared where they lie in the files.
    const std::vector<uint64_t> offsets[2] = {readers[0].uncompressedRowOffsets(),
                                              readers[1].uncompressedRowOffsets()};
    if (!offsets[0].empty() && !offsets[1].empty()) {
        QFile files[2] = {QFile(first), QFile(second)};
        const uchar *mapped[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            if (files[i].open(QIODevice::ReadOnly))
                mapped[i] = files[i].map(0, files[i].size());
            // The strips were checked to lie inside the file on opening.
            if (!mapped[i] || uint64_t(files[i].size()) < offsets[i].back() + uint64_t(rowBytes))
                return {};
        }
        forEachChunk(height, 64, [&](int64_t firstRow, int64_t endRow) {
            for (int64_t r = firstRow; r < endRow; ++r)
                equal[size_t(r)] = std::memcmp(mapped[0] + offsets[0][size_t(r)], mapped[1] + offsets[1][size_t(r)],
                                               size_t(rowBytes)) == 0;
        });
        // Equal rows at the same places in files of one size: the files hold
        // the same bytes when what lies around the rows does too.
        if (sameFiles && files[0].size() == files[1].size() && offsets[0] == offsets[1]
            && std::all_of(equal.begin(), equal.end(), [](uint8_t same) { return same != 0; }))
            *sameFiles = sameBesideRows(mapped[0], mapped[1], uint64_t(files[0].size()), offsets[0], uint64_t(rowBytes));
        return equal;
    }
    // Other rasters: the same bytes are the same rows, and reading the files
    // costs less than decoding them.
    if (rasterFilesEqual(first, second)) {
        if (sameFiles)
            *sameFiles = true;
        std::fill(equal.begin(), equal.end(), uint8_t(1));
        return equal;
    }
    // Blocks begin at the first row of a strip (or a row of tiles) of both files, where it is decoded from.
    int64_t stripRows = readers[0].rowsPerRead();
    if (readers[1].rowsPerRead() != stripRows)
        stripRows = height;
    const int64_t strips = (height + stripRows - 1) / stripRows;
    std::atomic<bool> failed{false};
    forEachChunk(strips, std::max<int64_t>(1, 64 / stripRows), [&](int64_t firstStrip, int64_t endStrip) {
        try {
            tiffRasterReader side[2];
            std::vector<uint8_t> rows[2];
            for (int i = 0; i < 2; ++i) {
                if (!side[i].open(i == 0 ? first : second) || side[i].rowBytes() != rowBytes) {
                    failed = true;
                    return;
                }
                rows[i].resize(size_t(rowBytes));
            }
            for (int64_t r = firstStrip * stripRows; r < std::min(height, endStrip * stripRows) && !failed; ++r) {
                if (!side[0].readRow(uint32_t(r), rows[0].data()) || !side[1].readRow(uint32_t(r), rows[1].data())) {
                    failed = true;
                    return;
                }
                equal[size_t(r)] = rows[0] == rows[1] ? 1 : 0;
            }
        } catch (...) {
            failed = true;
        }
    });
    if (failed)
        return {};
    return equal;
}

namespace {

// Of the page's bands, those a worker has to compare: at one placement, a
// band whose rows are the same bytes on both sides is left out. The rows the
// loading compared already are not compared again.
std::vector<binaryImageRef> changedBands(std::vector<binaryImageRef> bands, const QStringList &rasters,
                                         const pointRef &before, const pointRef &after,
                                         const std::vector<uint8_t> *compared)
{
    if (!samePlacement(before, after))
        return bands;
    if (rasters.value(0) == rasters.value(1))
        return {};
    const std::vector<uint8_t> equal = compared ? *compared : equalRasterRows(rasters.value(0), rasters.value(1));
    if (equal.empty())
        return bands;
    // The rows of a band as the workers place both rasters: moved by the same offset.
    const int64_t shift = before ? int64_t(before->y) : 0;
    const auto unchanged = [&](const binaryImageRef &band) {
        const auto top = int64_t(band->position->y);
        for (int64_t y = top; y < top + int64_t(band->position->height); ++y) {
            const int64_t r = y - shift;
            if (r >= 0 && r < int64_t(equal.size()) && !equal[size_t(r)])
                return false;
        }
        return true;
    };
    bands.erase(std::remove_if(bands.begin(), bands.end(), unchanged), bands.end());
    return bands;
}

// The page's band workers, not started: one per band that has to be
// compared, run as the setup says and ended by the engine's cancel.
std::unique_ptr<bandWorkers> pageBandWorkers(brenkObject &engine, const QStringList &rasters, const rectRef &area,
                                             const pageComparisonSetup &setup)
{
    const auto width = int64_t(engine.pageSize->width);
    const auto height = int64_t(engine.pageSize->height);
    bandJobSettings job;
    job.program = setup.program;
    job.folder = engine.temporaryFolder();
    job.key = engine.key();
    job.beforePath = QDir::toNativeSeparators(rasters.value(0));
    job.afterPath = QDir::toNativeSeparators(rasters.value(1));
    job.beforeOffset = engine.offsets[0];
    job.afterOffset = engine.offsets[1];
    job.pageSize = engine.pageSize;
    job.workingArea = area;
    job.colorSpace = engine.colorSpace;
    job.pixelByte = engine.pixelByte;
    job.responseDepth = engine.job->responseDepth;
    job.responseSize = engine.job->responseSize;
    job.borderSize = engine.job->borderSize;
    job.pointColor = engine.job->pointColor;
    job.pointColorEnabled = engine.job->pointColorEnabled;

    // Two sides of the same bytes at the same place have no differing pixel:
    // a band whose rows are the same on both sides would come back without
    // a mark, white, which leaves the joined page as it is. Only the other
    // bands are given to workers; an unchanged page starts none.
    std::vector<binaryImageRef> bands = changedBands(
        splitBinaryImages(width, height, engine.job->borderSize, engine.job->responseSize,
                          bandCount(height, setup.processors)),
        rasters, job.beforeOffset, job.afterOffset, engine.loadedEqualRows(rasters));
    auto workers = std::make_unique<bandWorkers>(std::move(job), std::move(bands));
    workers->silenceLimitSeconds = setup.silenceLimitSeconds;
    workers->pollSeconds = setup.pollSeconds;
    workers->cancelRequested = [&engine] { return engine.userCancel(); };
    return workers;
}

bool sameRect(const rectRef &a, const rectRef &b)
{
    return a && b && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

} // namespace

comparisonAhead::~comparisonAhead() = default;

bool comparisonAhead::isFor(const QStringList &pageRasters, const rectRef &pageArea,
                            const pageComparisonSetup &setup) const
{
    return workers && rasters == pageRasters && sameRect(area, pageArea) && program == setup.program
        && processors == setup.processors;
}

std::unique_ptr<comparisonAhead> startComparisonAhead(brenkObject &engine, const QStringList &rasters,
                                                      const rectRef &area, const pageComparisonSetup &setup)
{
    if (!isWorkerProgram(setup.program) || !engine.pageSize || !area)
        return nullptr;
    auto ahead = std::make_unique<comparisonAhead>();
    ahead->rasters = rasters;
    ahead->area = area->clone();
    ahead->program = setup.program;
    ahead->processors = setup.processors;
    ahead->workers = pageBandWorkers(engine, rasters, area, setup);
    if (ahead->workers->bandCount() == 0)
        return nullptr;
    ahead->workers->startAll();
    return ahead;
}

bool isWorkerProgram(const QString &program)
{
    const QFileInfo info(program);
    return !program.isEmpty() && info.isAbsolute() && info.isFile() && info.isExecutable();
}

std::optional<std::vector<QImage>> comparePage(brenkObject &engine, const QStringList &rasters,
                                               const rectRef &area, const pageComparisonSetup &setup)
{
    if (!isWorkerProgram(setup.program)) {
        engine.error = codeWorkerMissing;
        return std::nullopt;
    }
    stageClock clock(setup.times);
    const auto width = int64_t(engine.pageSize->width);
    const auto height = int64_t(engine.pageSize->height);
    showMessage(engine, inputNames(engine) + QStringLiteral(" の検版準備中..."));

    // The page pictures are made once the workers have ended: beside the
    // workers' memory they would only wait.
    pagePictures page;

    // Declared after the pictures, so the processes end before anything else
    // goes. Workers started as the page was loaded are taken as they run.
    std::unique_ptr<bandWorkers> started;
    if (std::unique_ptr<comparisonAhead> ahead = engine.takeComparisonAhead(); ahead && ahead->isFor(rasters, area, setup))
        started = std::move(ahead->workers);
    if (!started)
        started = pageBandWorkers(engine, rasters, area, setup);
    bandWorkers &workers = *started;
    const bool unchanged = workers.bandCount() == 0;
    QElapsedTimer workerClock;
    bool firstPass = true;
    workers.progressed = [&](int64_t percent) {
        if (firstPass && setup.times)
            setup.times->firstStarts = double(workerClock.nsecsElapsed()) / 1e9;
        firstPass = false;
        if (engine.progress)
            engine.progress->pagePercent = percent;
        showProgress(engine);
    };
    clock.lap(&pageComparisonTimes::splitting);
    showMessage(engine, inputNames(engine) + QStringLiteral(" の差分を検出中..."));
    workerClock.start();
    const int64_t outcome = workers.run();
    if (setup.times)
        setup.times->readingBack = workers.readingBackSeconds();
    // Workers whose results were taken as they said "complete|" may still be
    // ending: they are ended with the page, not waited for here.
    if (outcome != bandWorkers::finished) {
        workers.closeAll();
        // A cancel has set its own code already.
        if (outcome != codeUserCancel)
            engine.error = outcome;
        return std::nullopt;
    }
    clock.lap(&pageComparisonTimes::workers);
    if (engine.progress)
        engine.progress->pagePercent = 100;
    showProgress(engine);

    markSettings marks;
    marks.borderColorEnabled = engine.job->borderColorEnabled;
    marks.borderColor = engine.job->borderColor;
    marks.stepDepth = engine.job->stepDepth;
    marks.pointColorEnabled = engine.job->pointColorEnabled;
    marks.pointColor = engine.job->pointColor;
    try {
        if (unchanged) {
            // Joined from no bands the page pictures would stay white: no
            // place to count, no outline, every version washed alike.
            showMessage(engine, inputNames(engine) + QStringLiteral(" の検査結果の作成中..."));
            engine.differentList.push_back(0);
            auto results = eachVersion(engine, [&](const QImage &display) {
                return display.size() == QSize(int(width), int(height)) ? washedPicture(display, marks) : QImage();
            });
            clock.lap(&pageComparisonTimes::marking);
            return results;
        }
        if (!page.allocate(width, height)) {
            engine.error = codeMemory;
            return std::nullopt;
        }
        std::vector<pagePictures::band> bands;
        for (size_t j = 0; j < workers.bandCount(); ++j) {
            if (engine.userCancel())
                return std::nullopt;
            bands.push_back({workers.borderData(j), workers.pointData(j), int64_t(workers.band(j)->position->y)});
        }
        if (!page.joinBands(bands)) {
            engine.error = codeMemory;
            return std::nullopt;
        }
        clock.lap(&pageComparisonTimes::joining);
        showMessage(engine, inputNames(engine) + QStringLiteral(" の検査結果の作成中..."));

        // The count and the outlines only read the frame: the count, much of
        // it one walk over the page, runs beside the outlines.
        const int64_t borderSize = engine.job->borderSize;
        std::future<int64_t> counting =
            startedBeside([&page, borderSize] { return getDifferenceCount(page.frame, borderSize); });
        QImage outlines;
        if (marks.borderColorEnabled && !frameOutlines(page.frame, double(engine.job->borderWeight), outlines)) {
            engine.error = codeMemory;
            return std::nullopt;
        }
        clock.lap(&pageComparisonTimes::outlines);
        engine.differentList.push_back(counting.get());
        clock.lap(&pageComparisonTimes::count);
        auto results = eachVersion(
            engine, [&](const QImage &display) { return composeMarkedPicture(display, page, outlines, marks); });
        clock.lap(&pageComparisonTimes::marking);
        return results;
    } catch (const std::bad_alloc &) {
        engine.error = codeMemory;
        return std::nullopt;
    }
}
