#pragma once

#include "engine/displayTransformStore.h"
#include "engine/fileIdentity.h"
#include "engine/inspectionFiles.h"
#include "engine/inspectionPanel.h"
#include "engine/pageComparison.h"
#include "engine/temporaryResults.h"
#include "platform/pdf/pdfPageBox.h"
#include "shared/jobObject.h"
#include "shared/pointObject.h"
#include "shared/progressObject.h"
#include "shared/rectObject.h"
#include "shared/saveObject.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class runFiling;
class cmykDisplayTransform;
class pdfBuiltDocument;
class pdfDocument;
struct pdfPageAhead;
struct pdfSideRendering;

// One inspection: the comparison of the old version (index 0) and the new
// version (index 1) of one document, two PDF or two TIFF files, under its own
// copy of a job. Creators call standby, the run monitor calls run once per
// page; every failure leaves a code in `error` (see errorMessage).
class brenkObject {
public:
    // Keeps a clone of the job, brought into the ranges the parameter panel
    // offers, the two input files and their paths, and stamps uniqueKey.
    brenkObject(const jobRef &job, const QStringList &files, const QStringList &paths);
    virtual ~brenkObject();
    brenkObject(const brenkObject &) = delete;
    brenkObject &operator=(const brenkObject &) = delete;

    int64_t error = 0;
    QStringList inputfiles;             // native paths; standby's copy flag replaces them
    QStringList inputPaths;
    jobRef job;
    int64_t pageCount = 0;
    // The run monitor, or none: every call through it is skipped when none is
    // linked. The link owns nothing and reads as none once the monitor is gone.
    panelLink panel;
    std::vector<int64_t> differentList;
    progressRef progress;
    int64_t dpi = 0;
    int64_t colorSpace = 0;
    int64_t pixelByte = 0;
    std::vector<QImage> pictures{2};    // display pictures of the current page
    rectRef pageSize;
    std::vector<pointRef> offsets{2};
    // A worker that has printed nothing and not ended for this long is ended
    // and its band started again.
    double workerSilenceSeconds = 300;

    bool different() const;
    QString fileName() const;
    QString fileExtension() const;
    // The base input's file type by its extension, any letter case: "application/pdf", "image/tiff" or another.
    QString fileFormat() const;
    bool userCancel() const { return userCancel_; }
    void setUserCancel(bool value);

    // Checks the inputs, empties the temporary folder, copies the inputs there
    // when asked, and counts the pages: True when the inspection can run.
    virtual bool standby(bool copy);
    // Processes page `page` (from 0); it succeeded when `error` is still 0.
    virtual void run(int64_t page);
    virtual QString errorMessage() const;
    // Starts making the display transform between the resource folder's
    // profiles, so that the inspections that follow find it made.
    static displayTransformFuture prepareDisplayTransform();
    // Of `rasters` when they are the current page's as loaded, both at the
    // page's size: 1 for each row that holds the same bytes in both. Null
    // when the loading did not compare them.
    const std::vector<uint8_t> *loadedEqualRows(const QStringList &rasters) const;
    // The current page's band workers when they were started as it was
    // loaded (see startWorkersAhead); null otherwise. Taken once.
    std::unique_ptr<comparisonAhead> takeComparisonAhead() { return std::move(comparisonAhead_); }
    // A stored result picture of page `page`: kind 0 unmarked, 1 marked;
    // version 0 old, 1 new. Null when it is missing or cannot be read.
    virtual QImage temporaryPictures(int64_t page, int64_t kind, int64_t version);
    // Drops the job; nothing that reads it may be called afterwards.
    virtual void destructor();

    // After a complete run: output and filing.
    // The job's first save setting whose paper holds the page run last with
    // page `page`'s header band; lookup 0 for saving, else for printing.
    virtual saveRef getSaveObject(int64_t page, int64_t lookup);
    // Page `page`'s header band; a 1 x 1 picture with the header off.
    virtual QImage getHeaderPicture(int64_t page);
    // The band joined above or below a page picture, as the job's header says.
    virtual QImage combinePictures(const QImage &header, const QImage &page);
    // Saves the marked pictures of `pages` (version `base`, -1 the job's) by
    // the setting: codes 28 and 20.
    virtual bool save(const saveRef &setting, const std::vector<int64_t> &pages, const QString &name, int64_t base);
    // Prints by the setting, or without one by the printing choice of page 0:
    // codes 28 and 30. The flag and the parent are not used.
    virtual bool print(const saveRef &setting, bool flag, QWidget *parent);
    // Files the inputs in the stock and the watch folder's "旧版": codes 12, 51 and 8.
    virtual bool adjustLater(const QString &watchFolder);
    // Told what the filing is about to do once its names are chosen, before
    // anything is filed: the watch loop keeps a record of it.
    std::function<void(const runFiling &)> beforeFiling;
    // Told of a filing as it ends, done or failed, with what it kept in "旧版"
    // (a replace refused for a file that is not the old one fails the filing).
    std::function<void(const runFiling &)> afterFiling;
    // The old file in the watch folder's "旧版" as the watch loop found it when
    // it copied it for the inspection: the filing removes only that file.
    fileIdentity oldFileSeen;

    // The fourteen-digit local time of construction that names every temporary file.
    const QString &key() const { return uniqueKey; }
    const QString &temporaryFolder() const { return folderTemporary; }

protected:
    // The stages of one page, in the order run calls them. Each sets `error`
    // and gives False or nothing when it fails.
    // PDF inspections: the two page rasters rendered into the temporary folder.
    virtual bool pdfPageRasters(QStringList &rasters);
    // Loads, tests and places the two rasters and makes their display pictures.
    virtual bool tif_readingContent(const QStringList &rasters);
    // Compares the page band by band: the two marked pictures, old then new,
    // with the page's count appended to differentList.
    virtual std::optional<std::vector<QImage>> processDifference(const QStringList &rasters, const rectRef &area);
    // How processDifference runs the comparison on this machine.
    virtual pageComparisonSetup comparisonSetup() const;
    // Called by the loading once the rasters are placed and compared row by
    // row, before the display pictures are drawn: starts the page's workers
    // for processDifference to take. An engine whose processDifference runs
    // no workers starts none here.
    virtual void startWorkersAhead(const QStringList &rasters);
    // Stores the page's unmarked and marked pictures as temporary files.
    virtual bool temporarySavings(const std::vector<QImage> &marked);

    // The page count of a PDF input, or False when it cannot be opened.
    virtual bool pdfPageCount(const QString &path, int64_t &count);
    // The open document of `file` when it is input `side` (any input for
    // side -1), opened on first use and kept for the later pages; otherwise
    // `other` opened on the file. Null when the file cannot be opened.
    pdfDocument *pdfInput(const QString &file, int side, pdfDocument &other);
    // Closes the kept inputs: after the last page, after a failed page and
    // with the object.
    void closePdfInputs();
    // The file of a colour profile named by its system name.
    virtual QString profilePath(const QString &systemName) const;
    // The worker program: "brenk_worker" beside the server program.
    virtual QString getConsoleApplication() const;
    // Bands per page: the machine's processor count.
    virtual int64_t processorCount() const;
    // Physical memory the system has available now, in bytes; -1 unknown.
    virtual int64_t availableMemory() const;
    // A common page of width x height pixels whose inspection would take more
    // memory than the system has ends here with code 3, before anything of
    // it is allocated, rather than by the system ending the server.
    bool pageFitsInMemory(int64_t width, int64_t height);

    // The automatic fit search over the current pictures and offsets; nothing calls it.
    std::vector<pointRef> positionFitAdjustment() const;

    // The PDF path of one page. The box of the current page of a PDF input:
    // a zero box when the document has fewer pages, none (code 18) when the
    // file cannot be opened or the box cannot be read.
    std::optional<pdfPageBox> pdf_boundingbox(const QString &file);
    // When the two pages differ in size, both laid on the common page by the
    // reference position, one adjusted PDF per input in the temporary folder;
    // empty when nothing is adjusted. Sets no code: a file not written fails
    // its rendering.
    QStringList pdf_adjustedPagesize(const QStringList &files, const pdfPageBox boxes[2]);
    // Renders page `page` (from 1) of `file` for `side` into the side's CMYK
    // raster file, a blank page of the larger box when the file has fewer
    // pages: the raster's path, or empty with code 18.
    QString pdf_pageRasterization(const QString &file, const pdfPageBox boxes[2], int64_t side, int64_t page);
    // Whether an image of the open input has a colour table (the entries of
    // an indexed colour space). Nothing calls it.
    bool analyzePDFRevasal(pdfDocument &pdf);
    // Appends a new page to `document` and gives it page `page` (from 1) of
    // the open input, unscaled. An input with fewer pages leaves the new
    // page empty and is no failure; a failed import closes the input and
    // gives False. Nothing calls it.
    bool pdf_processImport(pdfDocument &pdf, pdfBuiltDocument &document, int64_t page);

    // Where a raster of width x height lies on the common page.
    pointRef positionCornerAdjustment(int64_t width, int64_t height) const;
    void resetPageParameter();

    // Status lines and refreshes of the run monitor, skipped when none is linked.
    void panelMessage(const QString &text);
    void panelUpdateAll();
    void panelUpdateImage(int64_t index);

    QString folderTemporary;
    QString uniqueKey;

private:
    bool standbySteps(bool copy, int64_t &stage);
    // The status line of a side's rendering, and what comes before its
    // drawing: the previous page's raster removed, the document opened.
    void announceRendering(int64_t side);
    bool prepareSideRendering(const QString &file, const pdfPageBox boxes[2], int64_t side, int64_t page,
                              bool announce, pdfDocument &other, pdfSideRendering &into, int64_t &code);
    void runStages(int64_t page, int64_t &stage);
    QStringList renderProfiles() const;
    // `withoutCopies`: only when neither side of the page is drawn on a copy.
    void startRenderAhead(int64_t index, int64_t currentWidth, int64_t currentHeight, bool withoutCopies = false);
    bool takeRenderAhead(std::shared_ptr<pdfPageAhead> ahead, int64_t index, const pdfPageBox boxes[2],
                         QStringList &rasters);
    // Ends a drawing ahead at once and removes its files.
    void dropRenderAhead();
    // Lets the new side of the next page be drawn: the current page is stored.
    void releaseRenderAhead();
    // The CMYK display transform between the two profiles: null when it
    // cannot be made.
    std::shared_ptr<const cmykDisplayTransform> displayTransform();
    bool userCancel_ = false;
    // Each PDF input is opened once per inspection, not once per step: its
    // pages are reached directly in the open document.
    std::unique_ptr<pdfDocument> pdfInputs_[2];
    QString pdfInputPaths_[2];
    // The next page, drawn while this one is compared; it uses the kept
    // inputs, so it ends before they are touched or closed.
    std::shared_ptr<pdfPageAhead> ahead_;
    // The page size of the current page once its rasters are drawn and the
    // next page may be drawn ahead; 0 when it may not.
    int64_t aheadAfterWidth_ = 0;
    int64_t aheadAfterHeight_ = 0;
    // Starts drawing the page after the current one when it may be drawn
    // ahead; at most once a page. `withoutCopies`: only when neither side of
    // it is drawn on a copy, otherwise it may still be started later.
    void startNextPageAhead(bool withoutCopies = false);
    // The current page's rasters as loaded, and their equal rows.
    QStringList loadedRasters_;
    std::vector<uint8_t> loadedEqualRows_;
    // The current page's workers started as it was loaded; they never
    // outlive the page.
    std::unique_ptr<comparisonAhead> comparisonAhead_;
    // The previous page's rasters, removed beside the next page's work.
    backgroundRemoval rasterRemoval_;
    // Standby starts making the display transform, unless it is made already.
    void startDisplayTransform();
    QStringList displayProfiles() const;
    // The current page's display pictures coded for their temporary files on
    // a thread of their own while the page is compared. Ended at once (and
    // its work dropped) by a cancel, the next page or the object's end.
    void startUnmarkedCoding();
    void dropUnmarkedCoding();
    // Declared first, so that it outlasts the coding that reads it.
    std::atomic<bool> unmarkedCodingStop_{false};
    std::future<std::vector<codedResultPicture>> unmarkedCoding_;
};

using brenkRef = std::shared_ptr<brenkObject>;

// Brings the values a hand-edited or imported job may hold outside what the
// parameter panel offers back into its ranges (enumerations to their defaults),
// so no stored value can hang, crash or blank a run.
void normaliseJobRanges(jobObject &job);
