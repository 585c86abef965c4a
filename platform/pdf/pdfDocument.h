#pragma once

#include "platform/pdf/pdfPageBox.h"
#include "platform/pdf/pdfRaster.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct fz_context;
struct pdf_document;

// Ends a rendering in progress from any thread: MuPDF stops at its next
// drawing step and the rendering fails with renderFailed. Once stopped it
// stays stopped; a handle serves one rendering at a time.
class pdfRenderStop {
public:
    pdfRenderStop();
    ~pdfRenderStop();
    pdfRenderStop(const pdfRenderStop&) = delete;
    pdfRenderStop& operator=(const pdfRenderStop&) = delete;
    void stop();
    bool stopped() const;
    // No error was passed over and nothing left out in the drawings so far.
    bool drewEverything() const;

private:
    friend class pdfDocument;
    struct state;
    std::unique_ptr<state> state_;
};

// Pixels for a length in points at a resolution: (dpi / 72) * points in
// double precision, to the nearest whole number, a half away from zero.
int64_t pdfPixels(double points, double dpi);

// One PDF file opened through MuPDF, as the inspection needs it: its pages
// are measured and rendered by their MediaBox with /Rotate honoured, only the
// page contents are drawn (no annotations), no document script ever runs, and
// CMYK rendering simulates overprint as the press prints it. Only PDF files
// open. Every operation returns a flag and leaves its code in `error`.
// A document has a MuPDF context of its own: different documents may be used
// on different threads at once, one document by one thread at a time.
class pdfDocument {
public:
    enum code : int {
        none = 0,
        notFound = 1,     // the file is missing or cannot be read
        notPdf = 2,       // the file does not start like a PDF
        damaged = 3,      // a PDF that MuPDF cannot repair
        encrypted = 4,    // a password other than the empty one is needed
        noSuchPage = 5,   // the page index is outside the document, or nothing is open
        badSize = 6,      // the resolution or the page's pixel size is unusable
        outOfMemory = 7,
        renderFailed = 8, // MuPDF failed while loading or drawing the page
        writeFailed = 9,  // the raster or PDF file could not be written
        noLibrary = 10,   // MuPDF could not start
    };

    // Rendering into a TIFF holds at most this many bytes of raster at once;
    // a larger page is drawn in bands from one display list.
    static constexpr size_t defaultBandBytes = size_t(256) << 20;

    pdfDocument() = default;
    ~pdfDocument();
    pdfDocument(const pdfDocument&) = delete;
    pdfDocument& operator=(const pdfDocument&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return doc_ != nullptr; }
    int pageCount() const { return pageCount_; }
    // MuPDF rebuilt the file's cross-reference table when it opened it.
    bool wasRepaired() const { return repaired_; }

    // Page indexes count from 0.
    bool pageBox(int pageIndex, pdfPageBox& box);
    // The page at pdfPixels(width, dpi) x pdfPixels(height, dpi) of its box.
    bool renderPage(int pageIndex, double dpi, pdfRaster& raster);
    // The same raster written as a CMYK TIFF (see cmykTiffWriter), replacing
    // `tiffPath` only when it is complete.
    // `stop`, when given, may end it from another thread. A page that fits
    // in `bandBytes` and draws alike in bands is drawn in bands on
    // `drawingThreads` threads at once, or with 0 on pageDrawingThreads()
    // when the page is large enough to gain by it; the bytes are the same
    // however many threads draw it.
    bool renderPageToTiff(int pageIndex, double dpi, const QString& tiffPath,
                          size_t bandBytes = defaultBandBytes, pdfRenderStop* stop = nullptr,
                          int drawingThreads = 0);
    // Whether the page at `dpi` comes out byte for byte the same drawn in
    // bands as drawn whole: only text of glyphs MuPDF caches, and fills and
    // clips whose every edge runs along x or y, do. False for a page that
    // cannot be read.
    bool drawsAlikeInBands(int pageIndex, double dpi);
    // Threads that draw one page: half the processors, since the old and the
    // new version of a page are drawn at once.
    static int pageDrawingThreads();
    // Whether drawing the page holds a second raster of its size: MuPDF
    // draws a page with spot colours or overprint on a copy of its own and
    // a page of neither straight into the raster. True for a page that
    // cannot be read.
    bool drawsOnACopy(int pageIndex);
    // Writes a one-page PDF of pageWidth x pageHeight points on which the
    // page, as shown (rotated, unscaled, clipped to its box), lies with its
    // top-left corner x points from the left edge and y points below the top
    // edge. Only its contents are carried, no annotations.
    bool writeAdjustedPage(int pageIndex, double pageWidth, double pageHeight,
                           double x, double y, const QString& pdfPath);

    // The file's image objects: every stream whose /Subtype is /Image,
    // whether a page draws it or not, in the order of their object numbers.
    // An object that cannot be read is no image.
    int imageCount();
    // The number of colours in the colour table of image `index`: the
    // entries of its /Indexed colour space, 0 for an image without one. Only
    // the image's dictionary is read, never its samples.
    bool imageColourCount(int index, int& colours);

    code error = none;
    QString errorText; // MuPDF's own message for the last failure, if any

    // Files opened so far by this process, for tests and measurements.
    static int64_t openedFiles();

private:
    friend class pdfBuiltDocument;
    bool fail(code c, const char* message = nullptr);
    bool checkPage(int pageIndex);

    fz_context* ctx_ = nullptr;
    pdf_document* doc_ = nullptr;
    int pageCount_ = 0;
    bool repaired_ = false;
    bool pageTreeMapped_ = false;
    // The object numbers of the images, found at the first question.
    std::vector<int> imageObjects_;
    bool imagesListed_ = false;
};
