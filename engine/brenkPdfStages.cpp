// The PDF path of a page: measuring the two pages, laying pages of different
// sizes on one common page, and rendering each side to a CMYK raster file.

#include "brenkObject.h"

#include "engine/brenkError.h"
#include "engine/pageMemory.h"
#include "engine/pdfPageLayout.h"
#include "engine/rasterClassification.h"
#include "platform/pdf/pdfBuiltDocument.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/raster/iccProfileCheck.h"
#include "platform/tiff/cmykTiffWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

std::optional<pdfPageBox> brenkObject::pdf_boundingbox(const QString &file)
{
    pdfDocument other;
    pdfDocument *pdf = pdfInput(file, -1, other);
    if (!pdf) {
        error = codePdf;
        return std::nullopt;
    }
    const int64_t index = progress ? progress->pageIndex : 0;
    pdfPageBox box;
    if (index < pdf->pageCount() && !pdf->pageBox(int(index), box)) {
        error = codePdf;
        return std::nullopt;
    }
    return box;
}

bool brenkObject::analyzePDFRevasal(pdfDocument &pdf)
{
    const int images = pdf.imageCount();
    for (int index = 0; index < images; ++index) {
        int colours = 0;
        if (pdf.imageColourCount(index, colours) && colours > 0)
            return true;
    }
    return false;
}

bool brenkObject::pdf_processImport(pdfDocument &pdf, pdfBuiltDocument &document, int64_t page)
{
    // A page that was not appended cannot take the import either.
    if (document.appendPage()) {
        if (pdf.pageCount() < page)
            return true;
        if (page >= 1 && document.importPage(pdf, int(page - 1)))
            return true;
    }
    pdf.close();
    return false;
}

QStringList brenkObject::pdf_adjustedPagesize(const QStringList &files, const pdfPageBox boxes[2])
{
    const std::optional<pdfCommonPage> common = pdfCommonPageLayout(boxes, job->alignmentPoint, job->alignmentAuto);
    if (!common)
        return {};
    const int64_t index = progress ? progress->pageIndex : 0;
    if (folderTemporary.isEmpty())
        return {};
    const QDir folder(folderTemporary);
    QStringList adjusted;
    for (int i = 0; i < 2; ++i) {
        const QString path = folder.filePath(adjustedPageFileName(uniqueKey, index, i));
        QFile::remove(path);
        adjusted << path;
        pdfDocument other;
        if (pdfDocument *pdf = pdfInput(files.at(i), i, other))
            pdf->writeAdjustedPage(int(index), common->width, common->height, common->offsets[i].x,
                                   common->offsets[i].y, path);
    }
    return adjusted;
}

// One side's rendering once its document is open: what may run beside the
// other side's, on a thread of its own. Every value it needs is gathered
// before, on the GUI thread.
struct pdfSideRendering {
    pdfDocument *pdf = nullptr;
    QString raster;
    QStringList profiles;
    double resolution = 0;
    int64_t page = 0;        // from 1
    double blankWidth = 0;   // the larger of the two boxes, for a page this document lacks
    double blankHeight = 0;
    pdfRenderStop *stop = nullptr; // set: the rendering may be ended from another thread

    // 0, or the code that ends the page.
    int64_t render() const;
    // Whether the drawing holds a second raster beside its own (see
    // pdfDocument::drawsOnACopy); a page this document lacks holds none.
    bool drawsOnACopy() const;
};

bool pdfSideRendering::drawsOnACopy() const
{
    try {
        return pdf->pageCount() >= page && pdf->drawsOnACopy(int(page - 1));
    } catch (...) {
        return true;
    }
}

int64_t pdfSideRendering::render() const
{
    // The profiles stand for the colour management the rendering starts with;
    // this MuPDF converts without them, but a missing one still ends the page.
    for (const QString &profile : profiles) {
        if (!iccProfileReadable(profile))
            return codePdf;
    }
    const bool blank = pdf->pageCount() < page;
    // Rendered at the size of the page rendered: for an adjusted page that is
    // the common page, so both sides share one pixel grid.
    pdfPageBox shown;
    if (!blank && !pdf->pageBox(int(page - 1), shown))
        return codePdf;
    const int64_t width = pdfPixels(blank ? blankWidth : shown.width, resolution);
    const int64_t height = pdfPixels(blank ? blankHeight : shown.height, resolution);
    // The raster loading refuses such a page; it is not written only to be refused.
    if (width > maximumPageSide || height > maximumPageSide)
        return codeTooLarge;
    bool written = false;
    if (blank) {
        // A page this document lacks: no ink, at the size of the other document's page.
        cmykTiffWriter writer;
        written = writer.writeBlank(raster, int(width), int(height), resolution);
    } else {
        written = pdf->renderPageToTiff(int(page - 1), resolution, raster, pdfDocument::defaultBandBytes, stop);
    }
    if (!written || !QFileInfo::exists(raster))
        return codePdf;
    return 0;
}

namespace {

int64_t renderGuarded(const pdfSideRendering &side)
{
    try {
        return side.render();
    } catch (const std::bad_alloc &) {
        return codeMemory;
    } catch (...) {
        return codePdf;
    }
}

} // namespace

// The next page of both documents, drawn on threads of their own: the old
// side once the current page is compared, while it is stored, the new side
// with it when neither side's drawing holds a copy, otherwise once the page
// is stored. A side with spot colours or overprint holds two page rasters
// while it is drawn (MuPDF draws it on a copy): both such sides beside the
// stored page's four pictures took the server past a gigabyte at 600 dpi,
// so the drawings ahead beside a stored page never hold more than two
// rasters. Its rasters lie under names of their
// own until that page's turn comes; they are taken then only when the page is
// drawn exactly as its turn would draw it, and are otherwise dropped.
struct pdfPageAhead {
    int64_t pageIndex = -1;
    pdfPageBox boxes[2];
    QStringList profiles;
    double resolution = 0;
    pdfSideRendering sides[2];
    int64_t codes[2] = {codePdf, codePdf};
    pdfRenderStop stops[2];
    std::thread threads[2];
    std::mutex gate;
    std::condition_variable opened;
    bool secondMayStart = false;
    // Whether each side's drawing holds a copy, noted before it draws (or
    // by the start, when it asked already): -1 not yet known, 0 no, 1 yes.
    int onACopy[2] = {-1, -1};

    ~pdfPageAhead() { drop(); }
    // Once the page is stored, or the drawing is dropped, the new side draws
    // in any case.
    void releaseSecond()
    {
        {
            std::lock_guard<std::mutex> lock(gate);
            secondMayStart = true;
        }
        opened.notify_all();
    }
    void noteCopy(int side, bool copy)
    {
        {
            std::lock_guard<std::mutex> lock(gate);
            onACopy[side] = copy ? 1 : 0;
        }
        opened.notify_all();
    }
    // The new side waits for the release unless both sides are known to
    // draw without a copy.
    void waitForSecond()
    {
        std::unique_lock<std::mutex> lock(gate);
        opened.wait(lock, [this] { return secondMayStart || (onACopy[0] == 0 && onACopy[1] == 0); });
    }
    void finish()
    {
        for (std::thread &thread : threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    // Ends the drawing at once and removes what it wrote.
    void drop()
    {
        for (pdfRenderStop &stop : stops)
            stop.stop();
        releaseSecond();
        finish();
        for (const pdfSideRendering &side : sides) {
            if (!side.raster.isEmpty())
                QFile::remove(side.raster);
        }
    }
    bool drawnAsItsTurnWould(int64_t index, const pdfPageBox given[2], const QStringList &profileFiles,
                             double dpi) const
    {
        if (index != pageIndex || profileFiles != profiles || dpi != resolution)
            return false;
        for (int i = 0; i < 2; ++i) {
            const pdfPageBox &a = boxes[i];
            const pdfPageBox &b = given[i];
            if (codes[i] != 0 || stops[i].stopped() || !stops[i].drewEverything() || a.x0 != b.x0 || a.y0 != b.y0
                || a.x1 != b.x1 || a.y1 != b.y1 || a.rotate != b.rotate || a.width != b.width
                || a.height != b.height)
                return false;
        }
        return true;
    }
};

void brenkObject::releaseRenderAhead()
{
    if (ahead_)
        ahead_->releaseSecond();
}

void brenkObject::dropRenderAhead()
{
    ahead_.reset();
}

QStringList brenkObject::renderProfiles() const
{
    QStringList profiles;
    for (const char *profile : {"Generic CMYK Profile.icc", "Generic Gray Profile.icc", "Generic RGB Profile.icc"})
        profiles << profilePath(QString::fromLatin1(profile));
    return profiles;
}

// Starts drawing page `index` of both documents when nothing of the page can
// fail in a way its own turn would have to report: both pages measured, of
// one size (a page laid on a common page is drawn in its turn), within the
// size limit, and the memory of the current page's inspection with both new
// rasters' drawing still available.
void brenkObject::startRenderAhead(int64_t index, int64_t currentWidth, int64_t currentHeight, bool withoutCopies)
{
    dropRenderAhead();
    // Drawing ahead is only a gain: whatever fails here, the page is drawn in
    // its turn, and the current page, already drawn, stays sound.
    try {
        if (index >= pageCount || error != 0 || userCancel_ || folderTemporary.isEmpty() || !job)
            return;
        auto ahead = std::make_shared<pdfPageAhead>();
        ahead->pageIndex = index;
        pdfDocument *docs[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i) {
            pdfDocument unused;
            docs[i] = i < inputfiles.size() ? pdfInput(inputfiles.at(i), i, unused) : nullptr;
            // Only the documents kept for the inspection are drawn ahead.
            if (!docs[i] || docs[i] == &unused)
                return;
            if (index < docs[i]->pageCount() && !docs[i]->pageBox(int(index), ahead->boxes[i]))
                return;
        }
        if (pdfCommonPageLayout(ahead->boxes, job->alignmentPoint, job->alignmentAuto))
            return;
        // No drawing runs now, so the main thread may read both documents;
        // what it finds, the drawings need not find again.
        if (withoutCopies) {
            for (int i = 0; i < 2; ++i) {
                if (index < docs[i]->pageCount() && docs[i]->drawsOnACopy(int(index)))
                    return;
                ahead->onACopy[i] = 0;
            }
        }
        ahead->resolution = double(job->pdfResolution);
        const int64_t width = pdfPixels(std::max(ahead->boxes[0].width, ahead->boxes[1].width), ahead->resolution);
        const int64_t height = pdfPixels(std::max(ahead->boxes[0].height, ahead->boxes[1].height), ahead->resolution);
        if (width < 1 || height < 1 || width > maximumPageSide || height > maximumPageSide)
            return;
        const int64_t drawing = 2 * width * height * 4;
        if (!::pageFitsInMemory(pageMemoryNeed(currentWidth, currentHeight) + drawing, availableMemory()))
            return;
        ahead->profiles = renderProfiles();
        for (int i = 0; i < 2; ++i) {
            pdfSideRendering &side = ahead->sides[i];
            side.pdf = docs[i];
            side.raster = QDir(folderTemporary).filePath(renderFileName(uniqueKey, i) + QStringLiteral(".next"));
            QFile::remove(side.raster);
            side.profiles = ahead->profiles;
            side.resolution = ahead->resolution;
            side.page = index + 1;
            side.blankWidth = std::max(ahead->boxes[0].width, ahead->boxes[1].width);
            side.blankHeight = std::max(ahead->boxes[0].height, ahead->boxes[1].height);
            side.stop = &ahead->stops[i];
        }
        try {
            for (int i = 0; i < 2; ++i) {
                pdfPageAhead *raw = ahead.get();
                ahead->threads[i] = std::thread([raw, i] {
                    // Each thread reads only its own side's document, and
                    // only this thread or the start sets its side's note.
                    if (raw->onACopy[i] < 0)
                        raw->noteCopy(i, raw->sides[i].drawsOnACopy());
                    if (i == 1)
                        raw->waitForSecond();
                    raw->codes[i] = renderGuarded(raw->sides[i]);
                });
            }
        } catch (const std::system_error &) {
            // Without threads the page is drawn in its turn.
            return;
        }
        ahead_ = std::move(ahead);
    } catch (...) {
        ahead_.reset();
    }
}

// The rasters of page `index` drawn ahead, moved to the names the page's
// steps use, with the status lines its drawing gives. False when there are
// none fit to take; the page is then drawn in its turn.
bool brenkObject::takeRenderAhead(std::shared_ptr<pdfPageAhead> ahead, int64_t index, const pdfPageBox boxes[2],
                                  QStringList &rasters)
{
    if (!ahead || !ahead->drawnAsItsTurnWould(index, boxes, renderProfiles(), double(job->pdfResolution)))
        return false;
    QStringList taken;
    for (int side = 0; side < 2; ++side) {
        announceRendering(side);
        const QString raster = QDir(folderTemporary).filePath(renderFileName(uniqueKey, side));
        rasterRemoval_.remove(raster);
        if (std::rename(QFile::encodeName(ahead->sides[side].raster).constData(), QFile::encodeName(raster).constData())
            != 0)
            return false;
        ahead->sides[side].raster.clear();
        taken << raster;
    }
    rasters = taken;
    return true;
}

void brenkObject::announceRendering(int64_t side)
{
    const QString labels[2] = {QStringLiteral("旧版"), QStringLiteral("新版")};
    const QString name = side < inputfiles.size() ? QFileInfo(inputfiles.at(side)).fileName() : QString();
    panelMessage(labels[side == 0 ? 0 : 1] + u' ' + name + QStringLiteral(" をラスタライズ中..."));
}

// The steps of a side's rendering that come before its drawing: the status
// line, the raster file of the page before removed, the document opened.
// False with the page's code when the side cannot be rendered.
bool brenkObject::prepareSideRendering(const QString &file, const pdfPageBox boxes[2], int64_t side, int64_t page,
                                       bool announce, pdfDocument &other, pdfSideRendering &into, int64_t &code)
{
    if (announce)
        announceRendering(side);
    code = codePdf;
    // The temporary folder standby checked, never the working directory.
    if (folderTemporary.isEmpty())
        return false;
    into.raster = QDir(folderTemporary).filePath(renderFileName(uniqueKey, side));
    // The previous page's raster goes first, so that it can never be taken for this page's.
    rasterRemoval_.remove(into.raster);
    into.pdf = pdfInput(file, int(side), other);
    if (!into.pdf)
        return false;
    into.profiles = renderProfiles();
    into.resolution = double(job->pdfResolution);
    into.page = page;
    into.blankWidth = std::max(boxes[0].width, boxes[1].width);
    into.blankHeight = std::max(boxes[0].height, boxes[1].height);
    code = 0;
    return true;
}

QString brenkObject::pdf_pageRasterization(const QString &file, const pdfPageBox boxes[2], int64_t side, int64_t page)
{
    pdfDocument other;
    pdfSideRendering rendering;
    int64_t code = 0;
    if (prepareSideRendering(file, boxes, side, page, true, other, rendering, code))
        code = renderGuarded(rendering);
    if (code != 0) {
        error = code;
        return QString();
    }
    return rendering.raster;
}

bool brenkObject::pdfPageRasters(QStringList &rasters)
{
    // A page drawn ahead is finished before anything else touches the documents.
    std::shared_ptr<pdfPageAhead> ahead = std::move(ahead_);
    if (ahead) {
        if (ahead->pageIndex != progress->pageIndex)
            ahead.reset();
        else
            ahead->finish();
    }
    pdfPageBox boxes[2];
    for (int i = 0; i < 2; ++i) {
        const std::optional<pdfPageBox> box = pdf_boundingbox(inputfiles.at(i));
        if (!box)
            return false;
        boxes[i] = *box;
    }
    // Both sides are rendered on the common page or within it.
    const double resolution = double(job->pdfResolution);
    const int64_t width = pdfPixels(std::max(boxes[0].width, boxes[1].width), resolution);
    const int64_t height = pdfPixels(std::max(boxes[0].height, boxes[1].height), resolution);
    // A page beyond the size limit is refused with its own code when it is rendered.
    if (width <= maximumPageSide && height <= maximumPageSide && !pageFitsInMemory(width, height))
        return false;
    const QStringList adjusted = pdf_adjustedPagesize(inputfiles, boxes);
    if (adjusted.isEmpty() && takeRenderAhead(ahead, progress->pageIndex, boxes, rasters)) {
        aheadAfterWidth_ = width;
        aheadAfterHeight_ = height;
        return true;
    }
    ahead.reset();
    const int64_t page = adjusted.isEmpty() ? progress->pageIndex + 1 : 1;
    const auto fileOf = [&](int side) { return adjusted.isEmpty() ? inputfiles.at(side) : adjusted.at(side); };

    // Both sides are drawn at once, the new one on a thread of its own; the
    // run monitor is still told of the old side, then of the new one, and a
    // failure of the old side ends the page with its code as before.
    pdfDocument others[2];
    pdfSideRendering sides[2];
    int64_t codes[2] = {0, 0};
    if (!prepareSideRendering(fileOf(0), boxes, 0, page, true, others[0], sides[0], codes[0])) {
        error = codes[0];
        return false;
    }
    const bool newReady = prepareSideRendering(fileOf(1), boxes, 1, page, false, others[1], sides[1], codes[1]);
    std::thread newSide;
    if (newReady) {
        try {
            newSide = std::thread([&] { codes[1] = renderGuarded(sides[1]); });
        } catch (const std::system_error &) {
            codes[1] = renderGuarded(sides[1]);
        }
    }
    codes[0] = renderGuarded(sides[0]);
    if (codes[0] == 0)
        announceRendering(1);
    if (newSide.joinable())
        newSide.join();
    for (int side = 0; side < 2; ++side) {
        if (codes[side] != 0) {
            error = codes[side];
            return false;
        }
    }
    rasters.clear();
    rasters << sides[0].raster << sides[1].raster;
    aheadAfterWidth_ = width;
    aheadAfterHeight_ = height;
    return true;
}
