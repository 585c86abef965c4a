#include "brenkObject.h"

#include "engine/brenkError.h"
#include "engine/inspectionFiles.h"
#include "engine/inspectionPanel.h"
#include "engine/pageComparison.h"
#include "engine/pageMemory.h"
#include "engine/pagePlacement.h"
#include "engine/pageRaster.h"
#include "engine/temporaryResults.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/raster/cmykDisplayTransform.h"
#include "shared/coreObject.h"
#include "shared/fileItems.h"
#include "shared/getApp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <future>
#include <new>
#include <utility>

namespace {

// The display pictures' profiles in the resource folder: CMYK, then RGB.
const QString displayProfileNames[2] = {QStringLiteral("Generic CMYK Profile.icc"),
                                        QStringLiteral("Generic RGB Profile.icc")};

int64_t enumerationValue(int64_t value, int64_t last, int64_t fallback)
{
    return value >= 0 && value <= last ? value : fallback;
}

void letEventLoopRun()
{
    if (QCoreApplication *app = getApp())
        app->processEvents();
}

} // namespace

void normaliseJobRanges(jobObject &job)
{
    const jobObject defaults;
    job.responseDepth = std::clamp<int64_t>(job.responseDepth, 1, 50);
    job.responseSize = std::clamp<int64_t>(job.responseSize, 1, 100);
    job.stepDepth = std::clamp<int64_t>(job.stepDepth, 0, 100);
    job.borderSize = std::clamp<int64_t>(job.borderSize, 1, 20);
    job.borderWeight = std::clamp<int64_t>(job.borderWeight, 1, 5);
    job.pdfResolution = std::clamp<int64_t>(job.pdfResolution, 72, 300);
    job.base = enumerationValue(job.base, 1, defaults.base);
    job.pointColor = enumerationValue(job.pointColor, 7, defaults.pointColor);
    job.borderColor = enumerationValue(job.borderColor, 2, defaults.borderColor);
    job.headerState = enumerationValue(job.headerState, 3, defaults.headerState);
    job.stockIndex = std::max<int64_t>(job.stockIndex, 0);
    // alignmentPoint keeps its value: placement gives any unknown position the top left.
    if (!job.alignmentOffset)
        job.alignmentOffset = std::make_shared<pointObject>(0, 0);
}

brenkObject::brenkObject(const jobRef &sourceJob, const QStringList &files, const QStringList &paths)
    : inputfiles(files), inputPaths(paths)
{
    returnLargeBlocksToTheSystem();
    job = sourceJob ? sourceJob->clone() : std::make_shared<jobObject>();
    normaliseJobRanges(*job);
    uniqueKey = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

brenkObject::~brenkObject()
{
    destructor();
}

void brenkObject::destructor()
{
    dropUnmarkedCoding();
    closePdfInputs();
    job.reset();
}

bool brenkObject::different() const
{
    return std::any_of(differentList.begin(), differentList.end(), [](int64_t count) { return count > 0; });
}

namespace {

QString baseInput(const brenkObject &engine)
{
    if (!engine.job)
        return QString();
    const qsizetype index = qsizetype(engine.job->base);
    if (index < 0 || index >= engine.inputfiles.size())
        return QString();
    return engine.inputfiles.at(index);
}

} // namespace

QString brenkObject::fileExtension() const
{
    const QString name = QFileInfo(baseInput(*this)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without a dot has no extension: the whole name is the file name.
    if (dot < 0)
        return QString();
    return name.mid(dot);
}

QString brenkObject::fileName() const
{
    const QString name = QFileInfo(baseInput(*this)).fileName();
    return name.left(name.size() - fileExtension().size());
}

QString brenkObject::fileFormat() const
{
    return inputFileType(baseInput(*this));
}

void brenkObject::setUserCancel(bool value)
{
    if (!value)
        return;
    userCancel_ = true;
    error = codeUserCancel;
    dropRenderAhead();
    dropUnmarkedCoding();
}

QString brenkObject::errorMessage() const
{
    return brenkErrorMessage(error);
}

bool brenkObject::standby(bool copy)
{
    int64_t stage = codeMissingInput;
    try {
        return standbySteps(copy, stage);
    } catch (const std::bad_alloc &) {
        error = codeMemory;
    } catch (...) {
        error = stage;
    }
    return false;
}

bool brenkObject::standbySteps(bool copy, int64_t &stage)
{
    closePdfInputs();
    if (inputfiles.size() != 2 || inputPaths.size() != 2) {
        error = codeMissingInput;
        return false;
    }
    for (const QString &file : std::as_const(inputfiles)) {
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            error = codeMissingInput;
            return false;
        }
    }
    // Only regular files are inputs: a FIFO or a device named like one would
    // block its first reading for ever. It is refused as its kind's bad input.
    for (const QString &file : std::as_const(inputfiles)) {
        if (!QFileInfo(file).isFile()) {
            const QString type = inputFileType(file);
            error = isPdfType(type) ? codePdf : isTiffType(type) ? codeTiff : codeUnsupported;
            return false;
        }
    }

    stage = codeTemporaryFolder;
    folderTemporary = core() ? core()->applicationTemporaryFolder() : QString();
    if (folderTemporary.isEmpty() || !QFileInfo(folderTemporary).isDir()) {
        error = codeTemporaryFolder;
        return false;
    }
    deleteFolderItems(folderTemporary);

    if (copy) {
        for (qsizetype i = 0; i < inputfiles.size(); ++i) {
            const QString copied = copyIntoFolder(inputfiles.at(i), folderTemporary,
                                                  copyFileName(uniqueKey, i, inputfiles.at(i)));
            if (copied.isEmpty()) {
                error = codeTemporaryFolder;
                return false;
            }
            inputfiles[i] = copied;
        }
    }

    stage = codeKindsDiffer;
    if (inputFileType(inputfiles.at(0)) != inputFileType(inputfiles.at(1))) {
        error = codeKindsDiffer;
        return false;
    }
    for (const QString &file : std::as_const(inputfiles)) {
        const QString type = inputFileType(file);
        if (!isPdfType(type) && !isTiffType(type)) {
            error = codeUnsupported;
            return false;
        }
    }

    stage = codePdf;
    std::vector<int64_t> counts;
    const bool pdf = isPdfType(fileFormat());
    for (const QString &file : std::as_const(inputfiles)) {
        int64_t count = 1;
        if (pdf && !pdfPageCount(file, count)) {
            error = codePdf;
            return false;
        }
        counts.push_back(count);
    }
    pageCount = std::max(counts.at(0), counts.at(1));
    if (pageCount < 1) {
        error = codePageCount;
        return false;
    }
    progress = std::make_shared<progressObject>(pageCount);
    startDisplayTransform();
    return true;
}

void brenkObject::run(int64_t page)
{
    int64_t stage = codeUnexpected;
    try {
        runStages(page, stage);
    } catch (const std::bad_alloc &) {
        error = codeMemory;
    } catch (...) {
        error = stage;
    }
    // Workers started as the page was loaded and not taken by its
    // comparison (the page failed first) end with it.
    comparisonAhead_.reset();
    // No page follows the last one or a failed one.
    if (error != 0 || page + 1 >= pageCount)
        closePdfInputs();
}

void brenkObject::runStages(int64_t page, int64_t &stage)
{
    if (!progress)
        progress = std::make_shared<progressObject>(pageCount);
    progress->pageIndex = page;
    resetPageParameter();
    aheadAfterWidth_ = 0;
    aheadAfterHeight_ = 0;

    QStringList rasters = inputfiles;
    if (isPdfType(fileFormat())) {
        stage = codePdf;
        rasters.clear();
        if (!pdfPageRasters(rasters))
            return;
    }
    stage = codeTiff;
    if (!tif_readingContent(rasters))
        return;
    startUnmarkedCoding();
    const rectRef area = pageSize->clone();
    stage = codeMemory;
    const std::optional<std::vector<QImage>> marked = processDifference(rasters, area);
    if (!marked)
        return;
    // The next page is drawn once the comparison's own pictures are gone:
    // beside the workers and the page pictures its drawings would raise the
    // inspection's peak by half. Its old side overlaps storing this page, its
    // new side too when neither is drawn on a copy, otherwise it starts once
    // the page is stored. An unchanged page of the same bytes started it
    // as it was loaded.
    startNextPageAhead();
    stage = codeTemporaryFile;
    const bool stored = temporarySavings(*marked);
    releaseRenderAhead();
    if (!stored)
        return;
    panelUpdateAll();
}

void brenkObject::startNextPageAhead(bool withoutCopies)
{
    if (aheadAfterWidth_ <= 0 || !progress)
        return;
    startRenderAhead(progress->pageIndex + 1, aheadAfterWidth_, aheadAfterHeight_, withoutCopies);
    if (ahead_ || !withoutCopies) {
        aheadAfterWidth_ = 0;
        aheadAfterHeight_ = 0;
    }
}

void brenkObject::startUnmarkedCoding()
{
    dropUnmarkedCoding();
    unmarkedCodingStop_ = false;
    // Shared copies: the thread only reads the pictures.
    std::vector<QImage> shown = pictures;
    try {
        unmarkedCoding_ = std::async(std::launch::async, [shown = std::move(shown), stop = &unmarkedCodingStop_] {
            std::vector<const QImage *> list;
            for (const QImage &picture : shown)
                list.push_back(&picture);
            std::vector<codedResultPicture> coded;
            if (!codeResultPictures(list, coded, stop))
                coded.clear();
            return coded;
        });
    } catch (...) {
        // Without a thread the pictures are coded with the marked ones.
        unmarkedCoding_ = {};
    }
}

void brenkObject::dropUnmarkedCoding()
{
    unmarkedCodingStop_ = true;
    if (unmarkedCoding_.valid())
        unmarkedCoding_.wait();
    unmarkedCoding_ = {};
}

void brenkObject::resetPageParameter()
{
    comparisonAhead_.reset();
    dropUnmarkedCoding();
    dpi = 0;
    pixelByte = 0;
    colorSpace = 0;
    pageSize.reset();
    for (QImage &picture : pictures)
        picture = QImage();
    loadedRasters_.clear();
    std::vector<uint8_t>().swap(loadedEqualRows_);
    for (pointRef &offset : offsets)
        offset.reset();
    if (progress)
        progress->pagePercent = 0;
    panelMessage(QString());
    panelUpdateAll();
}

void brenkObject::panelMessage(const QString &text)
{
    if (panel)
        panel->message(text);
}

void brenkObject::panelUpdateAll()
{
    if (panel)
        panel->updateAll();
}

void brenkObject::panelUpdateImage(int64_t index)
{
    if (panel)
        panel->updateImage(index);
}

QString brenkObject::profilePath(const QString &systemName) const
{
    return core() ? core()->colorProfilePath(systemName) : QString();
}

pointRef brenkObject::positionCornerAdjustment(int64_t width, int64_t height) const
{
    return placementOffset(pageSize->width, pageSize->height, double(width), double(height), job->alignmentPoint,
                           job->alignmentAuto);
}

bool brenkObject::tif_readingContent(const QStringList &rasters)
{
    const QString labels[2] = {QStringLiteral("旧版"), QStringLiteral("新版")};
    if (rasters.size() != 2) {
        error = codeTiff;
        return false;
    }
    // Every header test runs for both inputs before a pixel is decoded, so a
    // file that declares a huge page is refused without being allocated.
    pageRaster raster[2];
    int64_t spaces[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (raster[i].open(rasters.at(i)) != pageRaster::ok) {
            error = codeTiff;
            return false;
        }
        pixelByte = raster[i].kind().pixelByte;
        spaces[i] = raster[i].kind().colorSpace;
    }
    const int base = int(job->base);
    dpi = raster[base].dpi();
    colorSpace = spaces[base];
    if (spaces[0] != spaces[1]) {
        error = codeColorSpace;
        return false;
    }
    pageSize = std::make_shared<rectObject>();
    pageSize->width = double(std::max(raster[0].width(), raster[1].width()));
    pageSize->height = double(std::max(raster[0].height(), raster[1].height()));
    if (pageSize->width > maximumPageSide || pageSize->height > maximumPageSide) {
        error = codeTooLarge;
        return false;
    }
    const auto pageWidth = int64_t(pageSize->width);
    const auto pageHeight = int64_t(pageSize->height);
    if (!pageFitsInMemory(pageWidth, pageHeight))
        return false;

    panelMessage(QStringLiteral("画像の位置を調整中... "));
    for (int i = 0; i < 2; ++i) {
        if (raster[i].width() == pageWidth && raster[i].height() == pageHeight)
            offsets[size_t(i)] = std::make_shared<pointObject>(0, 0);
        else
            offsets[size_t(i)] = positionCornerAdjustment(raster[i].width(), raster[i].height());
    }

    // Rasters at the page's size are placed alike: the rows they share need
    // no worker, and files of the same bytes (an unchanged page) give one
    // display picture, drawn once for both sides.
    bool identical = false;
    if (raster[0].width() == pageWidth && raster[0].height() == pageHeight && raster[1].width() == pageWidth
        && raster[1].height() == pageHeight && rasters.at(0) != rasters.at(1)) {
        bool sameFiles = false;
        loadedEqualRows_ = equalRasterRows(rasters.at(0), rasters.at(1), &sameFiles);
        loadedRasters_ = rasters;
        // Rows compared where they lie in the files leave the rest of the files to compare.
        identical = sameFiles
            || (!loadedEqualRows_.empty()
                && std::all_of(loadedEqualRows_.begin(), loadedEqualRows_.end(), [](uint8_t same) { return same != 0; })
                && rasterFilesEqual(rasters.at(0), rasters.at(1)));
    }
    // Such a page starts no worker and makes no comparison pictures: the
    // next page is drawn beside its display picture, when its drawings hold
    // no copies (two copies beside the picture's drawing would raise the
    // artwork's peak).
    if (identical)
        startNextPageAhead(true);

    // A changed page's workers start now and read their bands while the
    // display pictures are drawn; a page that cannot be shown starts none,
    // and fails below as before.
    const bool cmyk = colorSpace == colorSpaceCmyk;
    const std::shared_ptr<const cmykDisplayTransform> transform = cmyk ? displayTransform() : nullptr;
    if (!identical && (transform || !cmyk))
        startWorkersAhead(rasters);
    for (int i = 0; i < 2; ++i) {
        const QString name = i < inputfiles.size() ? QFileInfo(inputfiles.at(i)).fileName() : QString();
        panelMessage(labels[i] + QStringLiteral(" ") + name + QStringLiteral(" の画像データを取得中... "));
        letEventLoopRun();
        const auto x0 = int64_t(offsets[size_t(i)]->x);
        const auto y0 = int64_t(offsets[size_t(i)]->y);
        QImage display;
        if (identical && i == 1) {
            display = pictures[0];
        } else if (cmyk) {
            if (!transform) {
                error = codeImageData;
                return false;
            }
            // No page buffer is kept: the worker reads the raster files themselves.
            const int64_t code = raster[i].drawCmykPicture(display, pageWidth, pageHeight, x0, y0, *transform);
            if (code != pageRaster::ok) {
                error = code;
                return false;
            }
        } else {
            const int64_t code = raster[i].drawPicture(display, pageWidth, pageHeight, x0, y0);
            if (code != pageRaster::ok) {
                error = code;
                return false;
            }
        }
        raster[i].close();
        pictures[size_t(i)] = display;
        panelUpdateImage(i);
    }
    return true;
}

QStringList brenkObject::displayProfiles() const
{
    return {profilePath(displayProfileNames[0]), profilePath(displayProfileNames[1])};
}

void brenkObject::startDisplayTransform()
{
    const QStringList profiles = displayProfiles();
    sharedDisplayTransform(profiles.at(0), profiles.at(1));
}

displayTransformFuture brenkObject::prepareDisplayTransform()
{
    if (!core())
        return {};
    return sharedDisplayTransform(core()->colorProfilePath(displayProfileNames[0]),
                                  core()->colorProfilePath(displayProfileNames[1]));
}

std::shared_ptr<const cmykDisplayTransform> brenkObject::displayTransform()
{
    const QStringList profiles = displayProfiles();
    // Made once for the program while the profiles stay as they are, from
    // the server's start or this inspection's standby on; a profile that has
    // gone since ends the page as it would have on the first.
    const displayTransformFuture transform = sharedDisplayTransform(profiles.at(0), profiles.at(1));
    return transform.valid() ? transform.get() : nullptr;
}

bool brenkObject::pdfPageCount(const QString &path, int64_t &count)
{
    pdfDocument other;
    pdfDocument *pdf = pdfInput(path, -1, other);
    if (!pdf)
        return false;
    count = pdf->pageCount();
    return true;
}

pdfDocument *brenkObject::pdfInput(const QString &file, int side, pdfDocument &other)
{
    for (int i = 0; i < 2; ++i) {
        if ((side != -1 && side != i) || i >= inputfiles.size() || inputfiles.at(i) != file)
            continue;
        std::unique_ptr<pdfDocument> &kept = pdfInputs_[i];
        if (kept && kept->isOpen() && pdfInputPaths_[i] == file)
            return kept.get();
        if (!kept)
            kept = std::make_unique<pdfDocument>();
        pdfInputPaths_[i] = file;
        return kept->open(file) ? kept.get() : nullptr;
    }
    return other.open(file) ? &other : nullptr;
}

void brenkObject::closePdfInputs()
{
    dropRenderAhead();
    for (std::unique_ptr<pdfDocument> &kept : pdfInputs_)
        kept.reset();
}

std::optional<std::vector<QImage>> brenkObject::processDifference(const QStringList &rasters, const rectRef &area)
{
    return comparePage(*this, rasters, area, comparisonSetup());
}

pageComparisonSetup brenkObject::comparisonSetup() const
{
    pageComparisonSetup setup;
    setup.program = getConsoleApplication();
    setup.processors = processorCount();
    setup.silenceLimitSeconds = workerSilenceSeconds;
    return setup;
}

void brenkObject::startWorkersAhead(const QStringList &rasters)
{
    // The area is the whole page, as the comparison is given it.
    comparisonAhead_ = startComparisonAhead(*this, rasters, pageSize->clone(), comparisonSetup());
}

QString brenkObject::getConsoleApplication() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenk_worker"));
}

int64_t brenkObject::processorCount() const
{
    return std::max(QThread::idealThreadCount(), 1);
}

int64_t brenkObject::availableMemory() const
{
    return systemAvailableMemory();
}

bool brenkObject::pageFitsInMemory(int64_t width, int64_t height)
{
    if (::pageFitsInMemory(pageMemoryNeed(width, height), availableMemory()))
        return true;
    error = codeMemory;
    return false;
}

bool brenkObject::temporarySavings(const std::vector<QImage> &marked)
{
    const int64_t page = progress ? progress->pageIndex : 0;
    std::vector<codedResultPicture> coded;
    if (unmarkedCoding_.valid())
        coded = unmarkedCoding_.get();
    if (!writeTemporaryResults(folderTemporary, uniqueKey, page, dpi, pictures, marked, std::move(coded))) {
        error = codeTemporaryFile;
        return false;
    }
    return true;
}

QImage brenkObject::temporaryPictures(int64_t page, int64_t kind, int64_t version)
{
    return readTemporaryResult(folderTemporary, uniqueKey, page, kind, version);
}

const std::vector<uint8_t> *brenkObject::loadedEqualRows(const QStringList &rasters) const
{
    return !loadedRasters_.isEmpty() && rasters == loadedRasters_ ? &loadedEqualRows_ : nullptr;
}
