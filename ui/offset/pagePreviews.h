#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

// One side of the offset editor's preview: the page's size in page pixels,
// which all placement uses, and a picture of it that may be drawn reduced
// from that size. A missing side has no picture.
struct previewPage {
    QImage picture;
    QSizeF size;
    bool present() const { return !picture.isNull(); }
};

// The longest side a preview picture is decoded or rendered at; larger pages
// keep their size but are drawn from a reduced picture.
constexpr int previewMaxSide = 4000;

// What one registered file gives for a page.
struct previewFile {
    previewPage page;     // no picture: missing side
    int64_t dpi = 0;      // 0 when unknown
    int64_t pageCount = 0; // 0 when the file gave no page count
};

// Reads page `page` (from 1) of a registered PDF or TIFF. PDF pages are drawn
// at one pixel per point (72 per inch); a TIFF is its one page whatever the
// number, decoded once and reduced while it is read. A missing, unreadable or
// other file, and a page past a PDF's end, give a missing side; nothing throws.
previewFile loadPreviewFile(const QString &path, int64_t page, int maxSide = previewMaxSide);

// The resolution a registered file gives its pages, read from the header
// alone: 72 for any PDF, a TIFF's own, 0 when unknown or unreadable.
int64_t previewFileDpi(const QString &path);

// Whether a path names a PDF or a TIFF input, by the open file types.
bool isPreviewPdf(const QString &path);
bool isPreviewTiff(const QString &path);

// The pages shown for the two sides: a missing side becomes a blank white page
// of the other side's size, both missing become blank pages of `blankSize`.
std::vector<previewPage> completePreviewPages(std::vector<previewPage> pages, QSizeF blankSize);

// The resolutions for the two sides: an unknown one takes the other side's,
// both unknown become 150.
std::vector<int64_t> completePreviewDpis(std::vector<int64_t> dpis);

// A white page of the given size; its picture is one white pixel, drawn stretched.
previewPage blankPreviewPage(QSizeF size);
