#include "pageComparison.h"

#include "engine/bandSplitting.h"
#include "engine/bandWorkers.h"
#include "engine/brenkObject.h"
#include "engine/differenceCount.h"
#include "engine/inspectionPanel.h"
#include "engine/markComposition.h"
#include "engine/parallelRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <new>

namespace {

enum : int64_t { codeMemory = 3, codeWorkerMissing = 53 };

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
    const int64_t n = bandCount(height, setup.processors);
    showMessage(engine, inputNames(engine) + QStringLiteral(" の検版準備中..."));

    // The page pictures are made once the workers have ended: beside the
    // workers' memory they would only wait.
    pagePictures page;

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
    // every band would come back without a mark. A page unchanged between
    // the versions is joined from no bands instead of from empty ones.
    const bool unchanged = samePlacement(job.beforeOffset, job.afterOffset)
        && (rasters.value(0) == rasters.value(1) || rasterFilesEqual(rasters.value(0), rasters.value(1)));

    // Declared after the pictures, so the processes end before anything else goes.
    bandWorkers workers(job, unchanged ? std::vector<binaryImageRef>()
                                       : splitBinaryImages(width, height, engine.job->borderSize,
                                                           engine.job->responseSize, n));
    workers.silenceLimitSeconds = setup.silenceLimitSeconds;
    workers.pollSeconds = setup.pollSeconds;
    workers.cancelRequested = [&engine] { return engine.userCancel(); };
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
    const int64_t outcome = unchanged ? (engine.userCancel() ? int64_t(bandWorkers::cancelled) : int64_t(bandWorkers::finished))
                                      : workers.run();
    workers.closeAll();
    if (setup.times)
        setup.times->readingBack = workers.readingBackSeconds();
    if (outcome != bandWorkers::finished) {
        // A cancel has set its own code already.
        if (outcome != bandWorkers::cancelled)
            engine.error = outcome;
        return std::nullopt;
    }
    clock.lap(&pageComparisonTimes::workers);
    if (engine.progress)
        engine.progress->pagePercent = 100;
    showProgress(engine);

    try {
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

        engine.differentList.push_back(getDifferenceCount(page.frame, engine.job->borderSize));
        clock.lap(&pageComparisonTimes::count);

        markSettings marks;
        marks.borderColorEnabled = engine.job->borderColorEnabled;
        marks.borderColor = engine.job->borderColor;
        marks.stepDepth = engine.job->stepDepth;
        marks.pointColorEnabled = engine.job->pointColorEnabled;
        marks.pointColor = engine.job->pointColor;
        QImage outlines;
        if (marks.borderColorEnabled && !frameOutlines(page.frame, double(engine.job->borderWeight), outlines)) {
            engine.error = codeMemory;
            return std::nullopt;
        }
        clock.lap(&pageComparisonTimes::outlines);
        std::vector<QImage> results;
        for (qsizetype i = 0; i < engine.inputfiles.size() && size_t(i) < engine.pictures.size(); ++i) {
            QImage marked = composeMarkedPicture(engine.pictures[size_t(i)], page, outlines, marks);
            if (marked.isNull()) {
                engine.error = codeMemory;
                return std::nullopt;
            }
            results.push_back(std::move(marked));
        }
        clock.lap(&pageComparisonTimes::marking);
        return results;
    } catch (const std::bad_alloc &) {
        engine.error = codeMemory;
        return std::nullopt;
    }
}
