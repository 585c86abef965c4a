#pragma once

#include "platform/pdf/pdfDocument.h"

#include <QString>

struct fz_context;
struct pdf_document;

// A PDF document held in memory and built page by page: a page is appended
// empty, becomes the open page, and may then take the place of a page of an
// open input document. Like pdfDocument, it has a MuPDF context of its own
// and serves one thread at a time; every operation returns a flag and leaves
// its code in `error`.
class pdfBuiltDocument {
public:
    // A4, the size of a page appended without one.
    static constexpr double defaultPageWidth = 595;
    static constexpr double defaultPageHeight = 842;

    pdfBuiltDocument() = default;
    ~pdfBuiltDocument();
    pdfBuiltDocument(const pdfBuiltDocument&) = delete;
    pdfBuiltDocument& operator=(const pdfBuiltDocument&) = delete;

    // An empty page of width x height points at the end, the open page from now on.
    bool appendPage(double width = defaultPageWidth, double height = defaultPageHeight);
    // The open page becomes page `pageIndex` (from 0) of `from`, unscaled:
    // its contents, resources, boxes, rotation and transparency group, and
    // the input's optional content when the document has none yet. No
    // annotations are carried, as none are inspected.
    bool importPage(pdfDocument& from, int pageIndex);
    int pageCount() const { return pageCount_; }
    // Writes the document, replacing `path` only once it is complete.
    bool save(const QString& path);

    pdfDocument::code error = pdfDocument::none;
    QString errorText; // MuPDF's own message for the last failure, if any

private:
    bool fail(pdfDocument::code c, const char* message = nullptr);
    bool ready();

    fz_context* ctx_ = nullptr;
    pdf_document* doc_ = nullptr;
    int pageCount_ = 0;
    int openPage_ = -1;
};
