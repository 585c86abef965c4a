#pragma once

#include "output/resultPages.h"
#include "shared/saveObject.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class pdfResultWriter;

// Writes the marked result pages of a finished inspection into the folder of
// its save setting: one TIFF or JPEG file per page, or one PDF of all pages.
// Every file is written under a hidden temporary name in the save folder, and
// the files replace their targets only once all of them are complete, so a
// failed save leaves none of its files and the result that was there before.
// One object serves one save.
class resultSaveOperation {
public:
    resultSaveOperation();
    ~resultSaveOperation();
    resultSaveOperation(const resultSaveOperation &) = delete;
    resultSaveOperation &operator=(const resultSaveOperation &) = delete;

    // The setting to write by; the given object itself, never a copy.
    saveRef saveObject;

    // Writes the marked picture of version `base` of every listed page of
    // `finished`, in the given order, joined with its header band, as files
    // named after `name`.
    // False at once without a setting, and when a page cannot be written.
    bool output(resultPages &finished, const std::vector<int64_t> &pages, const QString &name, int64_t base);

private:
    bool commit(int64_t page, const QImage &picture, const QString &fileName, int64_t dpi);
    // Closes an open PDF: written under its temporary name when `complete`, dropped otherwise.
    bool finish(bool complete);
    bool writeFile(const QString &folder, const QString &target, const QImage &picture, int64_t dpi);
    // Moves every complete file over its target; false when one cannot be moved.
    bool replaceTargets();
    // Removes the complete files not yet moved.
    void dropWritten();
    // Leaves nothing of the save behind: the open PDF and every file written; false.
    bool abandon();

    resultPages *result = nullptr;
    std::unique_ptr<pdfResultWriter> pdf;
    QString pdfTarget;
    QString pdfTemporary;
    // Complete files of this save, as temporary name and target, in the order written.
    std::vector<std::pair<QString, QString>> written;
};
