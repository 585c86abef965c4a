#pragma once

#include "engine/outputOperations.h"
#include "shared/jobObject.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class pdfResultWriter;

// Writes the marked result pages of a finished inspection into the folder of
// its save setting: one TIFF or JPEG file per page, or one PDF of all pages.
// Every file is written under a hidden temporary name in the save folder and
// replaces the target only when it is complete, so a failed write leaves the
// result that was there before.
class resultSaveOperation : public saveOperation {
public:
    resultSaveOperation();
    ~resultSaveOperation() override;

    bool output(brenkObject *engine, const std::vector<int64_t> &pages, const QString &name,
                int64_t base) override;

private:
    bool commit(int64_t page, const QImage &picture, const QString &fileName, int64_t dpi);
    // Closes an open PDF: written over its target when `complete`, dropped otherwise.
    bool finish(bool complete);
    bool writeFile(const QString &folder, const QString &target, const QImage &picture, int64_t dpi);

    brenkObject *brenk = nullptr;
    jobRef job;
    std::unique_ptr<pdfResultWriter> pdf;
    QString pdfTarget;
    QString pdfTemporary;
};
