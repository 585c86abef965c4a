// The PDF path of a page: measuring the two pages, laying pages of different
// sizes on one common page, and rendering each side to a CMYK raster file.

#include "brenkObject.h"

#include "engine/pdfPageLayout.h"
#include "engine/rasterClassification.h"
#include "platform/pdf/pdfDocument.h"
#include "platform/raster/iccProfileCheck.h"
#include "platform/tiff/cmykTiffWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int64_t codePdf = 18;
constexpr int64_t codeTooLarge = 25;

} // namespace

std::optional<pdfPageBox> brenkObject::pdf_boundingbox(const QString &file)
{
    pdfDocument pdf;
    if (!pdf.open(file)) {
        error = codePdf;
        return std::nullopt;
    }
    const int64_t index = progress ? progress->pageIndex : 0;
    pdfPageBox box;
    if (index < pdf.pageCount() && !pdf.pageBox(int(index), box)) {
        error = codePdf;
        return std::nullopt;
    }
    return box;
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
        pdfDocument pdf;
        if (pdf.open(files.at(i)))
            pdf.writeAdjustedPage(int(index), common->width, common->height, common->offsets[i].x,
                                  common->offsets[i].y, path);
    }
    return adjusted;
}

QString brenkObject::pdf_pageRasterization(const QString &file, const pdfPageBox boxes[2], int64_t side, int64_t page)
{
    const QString labels[2] = {QStringLiteral("旧版"), QStringLiteral("新版")};
    const double blankWidth = std::max(boxes[0].width, boxes[1].width);
    const double blankHeight = std::max(boxes[0].height, boxes[1].height);
    const QString name = side < inputfiles.size() ? QFileInfo(inputfiles.at(side)).fileName() : QString();
    panelMessage(labels[side == 0 ? 0 : 1] + u' ' + name + QStringLiteral(" をラスタライズ中..."));

    // The temporary folder standby checked, never the working directory.
    if (folderTemporary.isEmpty()) {
        error = codePdf;
        return QString();
    }
    const QString raster = QDir(folderTemporary).filePath(renderFileName(uniqueKey, side));
    // The previous page's raster goes first, so that it can never be taken for this page's.
    QFile::remove(raster);

    pdfDocument pdf;
    if (!pdf.open(file)) {
        error = codePdf;
        return QString();
    }
    // The profiles stand for the colour management the rendering starts with;
    // this MuPDF converts without them, but a missing one still ends the page.
    for (const char *profile : {"Generic CMYK Profile.icc", "Generic Gray Profile.icc", "Generic RGB Profile.icc"}) {
        if (!iccProfileReadable(profilePath(QString::fromLatin1(profile)))) {
            error = codePdf;
            return QString();
        }
    }
    const double resolution = double(job->pdfResolution);
    const bool blank = pdf.pageCount() < page;
    // Rendered at the size of the page rendered: for an adjusted page that is
    // the common page, so both sides share one pixel grid.
    pdfPageBox shown;
    if (!blank && !pdf.pageBox(int(page - 1), shown)) {
        error = codePdf;
        return QString();
    }
    const int64_t width = pdfPixels(blank ? blankWidth : shown.width, resolution);
    const int64_t height = pdfPixels(blank ? blankHeight : shown.height, resolution);
    // The raster loading refuses such a page; it is not written only to be refused.
    if (width > maximumPageSide || height > maximumPageSide) {
        error = codeTooLarge;
        return QString();
    }
    bool written = false;
    if (blank) {
        // A page this document lacks: no ink, at the size of the other document's page.
        cmykTiffWriter writer;
        written = writer.writeBlank(raster, int(width), int(height), resolution);
    } else {
        written = pdf.renderPageToTiff(int(page - 1), resolution, raster);
    }
    pdf.close();
    if (!written || !QFileInfo::exists(raster)) {
        error = codePdf;
        return QString();
    }
    return raster;
}

bool brenkObject::pdfPageRasters(QStringList &rasters)
{
    pdfPageBox boxes[2];
    for (int i = 0; i < 2; ++i) {
        const std::optional<pdfPageBox> box = pdf_boundingbox(inputfiles.at(i));
        if (!box)
            return false;
        boxes[i] = *box;
    }
    const QStringList adjusted = pdf_adjustedPagesize(inputfiles, boxes);
    const int64_t page = progress->pageIndex + 1;
    rasters.clear();
    for (int side = 0; side < 2; ++side) {
        const QString raster = adjusted.isEmpty() ? pdf_pageRasterization(inputfiles.at(side), boxes, side, page)
                                                  : pdf_pageRasterization(adjusted.at(side), boxes, side, 1);
        if (raster.isEmpty())
            return false;
        rasters << raster;
    }
    return true;
}
