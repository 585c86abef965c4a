/*
 * Writes the listed pages to temporary files in the save folder and moves these onto their targets
 * at the very end. output drives it: a page is read, joined with its band and passed through
 * commit to writeFile, which completes a TIFF or JPEG at once but adds a PDF page to a document
 * kept open between calls. Finished files are noted in written, which replaceTargets empties by
 * moving them and abandon by deleting them.
 */
#include "resultSaveOperation.h"

#include "output/resultFiles.h"
#include "platform/jpeg/jpegPictureFile.h"
#include "platform/pdf/pdfResultWriter.h"
#include "shared/fileItems.h"
#include "shared/parallelRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace {

// Points per pixel at `dpi`, by way of millimetres as the page size has always been worked out.
double pagePoints(int64_t pixels, int64_t dpi)
{
    // 2480 pixels at 300 dpi are 209.973 mm, or about 595.201 points, a hair more than the 595.2
    // that 72 / dpi gives in writeFile.
    return double(pixels) * (25.4 / double(dpi)) * 2.83465;
}

} // namespace

resultSaveOperation::resultSaveOperation() = default;

resultSaveOperation::~resultSaveOperation()
{
    abandon();
}

bool resultSaveOperation::output(resultPages &finished, const std::vector<int64_t> &pages, const QString &name,
                                 int64_t base)
{
    if (!saveObject)
        return false;
    result = &finished;
    for (const int64_t page : pages) {
        // The stored picture is read (on all processors) beside the drawing
        // of the header band, which takes one.
        std::future<QImage> reading =
            startedBeside([&finished, page, base] { return finished.markedPicture(page, base); });
        // This may run while markedPicture is still working on the other thread, so a resultPages
        // must bear both calls at once.
        const QImage header = result->headerPicture(page);
        const QImage stored = reading.get();
        if (stored.isNull())
            return abandon();
        const QImage joined = result->joinedPicture(header, stored);
        const QString fileName = resultFileStem(name, result->pageCount(), page, saveObject->saveType);
        if (!commit(page, joined, fileName, result->dpi()))
            return abandon();
    }
    // For a PDF still open because the list did not end on the document's last page; with none
    // open it just succeeds.
    if (!finish(true))
        return abandon();
    return replaceTargets();
}

bool resultSaveOperation::commit(int64_t page, const QImage &picture, const QString &fileName, int64_t dpi)
{
    const QString folder = pathToFolderItem(saveObject->savePath);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A picture without a resolution has no size to write it at.
    if (dpi < 1 || picture.isNull())
        return false;
    const QString extension = saveObject::saveTypeExtension(saveObject->saveType);
    // A count of -1 is not 0, so a page not counted is still written. A skipped page counts as
    // success, and a save in which all are skipped succeeds without a file.
    const bool skipped = result->differencesOnly() && result->differences(page) == 0;
    if (!extension.isEmpty() && !skipped) {
        const QString target = QDir(folder).filePath(fileName + extension);
        if (!writeFile(folder, target, picture, dpi))
            return false;
    }
    // Outside the block above, so that a last page without differences still closes the PDF begun
    // by earlier ones.
    if (saveObject->saveType == 2 && pdf && page == result->pageCount() - 1)
        return finish(true);
    return true;
}

bool resultSaveOperation::writeFile(const QString &folder, const QString &target, const QImage &picture, int64_t dpi)
{
    const int64_t type = saveObject->saveType;
    if (type == 2) {
        if (!pdf) {
            pdf = std::make_unique<pdfResultWriter>();
            pdfTarget = target;
            pdfTemporary = reserveTemporaryName(folder);
            if (pdfTemporary.isEmpty() || !pdf->create(QFileInfo(target).fileName())) {
                finish(false);
                return false;
            }
        }
        const double points = 72.0 / double(dpi);
        if (!pdf->addPage(picture, pagePoints(picture.width(), dpi), pagePoints(picture.height(), dpi),
                          picture.width() * points, picture.height() * points)) {
            finish(false);
            return false;
        }
        return true;
    }
    const QString temporary = reserveTemporaryName(folder);
    if (temporary.isEmpty())
        return false;
    const bool complete = type == 0 ? writeResultTiff(temporary, picture, dpi)
                                    : writeJpegPicture(temporary, picture, saveObject::jpegQualityOf(saveObject->jpegQuarity), dpi);
    if (!complete) {
        QFile::remove(temporary);
        return false;
    }
    written.emplace_back(temporary, target);
    return true;
}

bool resultSaveOperation::finish(bool complete)
{
    if (!pdf)
        return true;
    // Taking the writer and both names out of the object first makes a second finish, such as the
    // one in abandon after a failure, find no PDF and leave things alone.
    std::unique_ptr<pdfResultWriter> open = std::move(pdf);
    const QString temporary = pdfTemporary;
    const QString target = pdfTarget;
    pdfTemporary.clear();
    pdfTarget.clear();
    if (!complete) {
        open->discard();
        QFile::remove(temporary);
        return false;
    }
    if (!open->save(temporary)) {
        QFile::remove(temporary);
        return false;
    }
    written.emplace_back(temporary, target);
    return true;
}

bool resultSaveOperation::replaceTargets()
{
    // A target that a file cannot replace (a folder of that name) fails the
    // save before any earlier result is touched.
    for (const auto &[temporary, target] : written) {
        if (QFileInfo(target).isDir()) {
            dropWritten();
            return false;
        }
    }
    for (size_t i = 0; i < written.size(); ++i) {
        // A file that cannot be moved is removed with the ones after it.
        if (!replaceWithFinished(written[i].first, written[i].second)) {
            // Entries 0 to i no longer have a temporary file, being moved or removed by
            // replaceWithFinished. With i = 1 of 4, dropWritten is left with entries 2 and 3.
            written.erase(written.begin(), written.begin() + std::ptrdiff_t(i) + 1);
            dropWritten();
            return false;
        }
    }
    written.clear();
    return true;
}

void resultSaveOperation::dropWritten()
{
    for (const auto &[temporary, target] : written)
        QFile::remove(temporary);
    written.clear();
}

bool resultSaveOperation::abandon()
{
    finish(false);
    dropWritten();
    return false;
}
