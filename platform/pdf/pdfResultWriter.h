#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

struct pdf_document;

// A PDF of result pages, built in memory and written once: PDF 1.6, a title
// in the document information, one page per picture, each picture an 8-bit
// RGB image stored losslessly with Flate at its own pixels. GUI thread only,
// like the rest of the PDF layer.
class pdfResultWriter {
public:
    pdfResultWriter() = default;
    ~pdfResultWriter();
    pdfResultWriter(const pdfResultWriter &) = delete;
    pdfResultWriter &operator=(const pdfResultWriter &) = delete;

    // Starts an empty document; an unsaved one is dropped first.
    bool create(const QString &title);
    bool isOpen() const { return doc_ != nullptr; }
    // Appends a page of width x height points whose MediaBox, CropBox,
    // BleedBox and TrimBox are all (0, 0, width, height), with the picture
    // drawn drawWidth x drawHeight points from the origin.
    bool addPage(const QImage &picture, double width, double height, double drawWidth, double drawHeight);
    // Writes the document to `path` and drops it, whether or not that worked.
    bool save(const QString &path);
    // Drops the document without writing it.
    void discard();

    QString errorText;   // MuPDF's own message for the last failure, if any

private:
    pdf_document *doc_ = nullptr;
};

// What a written result PDF holds, for checking it.
struct pdfResultPage {
    // x0, y0, x1, y1 in points; all zero when the page has no such box of its own.
    double mediaBox[4] = {};
    double cropBox[4] = {};
    double bleedBox[4] = {};
    double trimBox[4] = {};
    bool hasArtBox = false;
    int imageWidth = 0;      // of the page's one image, 0 when it has none
    int imageHeight = 0;
    QString imageFilter;     // its stream filter name, such as "FlateDecode"
    QString contents;        // the page's content stream, decoded
};

struct pdfResultFile {
    int version = 0;         // 16 for PDF 1.6
    QString title;
    std::vector<pdfResultPage> pages;
};

// False when the file cannot be opened as a PDF.
bool readPdfResultFile(const QString &path, pdfResultFile &file);
