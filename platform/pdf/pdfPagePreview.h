#pragma once

#include <QImage>
#include <QString>

// A PDF page drawn for a preview: one pixel per point, RGB on white, only the
// page contents (no annotations), no colour management. A page larger than
// `maxSide` pixels on its longer side is drawn reduced to that size, so that a
// poster-size page costs no more than a preview needs.
struct pdfPagePreview {
    QImage picture;       // RGB888; null when the page could not be drawn
    int pageWidth = 0;    // the page's size in points, cut toward zero
    int pageHeight = 0;
    int pageCount = 0;    // pages of the file; 0 when it did not open
};

// Never throws and never aborts: a missing, damaged or password-protected
// file, a page index outside the document and a failed drawing all give a
// null picture. Page indexes count from 0. GUI thread only.
pdfPagePreview renderPdfPagePreview(const QString &path, int pageIndex, int maxSide);
