/*
 * Draws one page of a PDF file into a QImage. renderPdfPagePreview checks its input and passes a
 * plain struct to drawPreview, which opens, measures and draws inside fz_try and releases
 * everything but the pixmap. The pixmap then belongs to renderPdfPagePreview, which copies its
 * rows into the image and drops it. No document stays open between calls.
 */
#include "platform/pdf/pdfPagePreview.h"
#include "platform/pdf/pdfContext.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

// As in the rest of the layer, the MuPDF sequences keep no C++ objects with
// destructors inside fz_try; the picture is made after the pixmap is done.

namespace {

struct drawnPage {
    fz_pixmap *pix;
    int pageCount;
    float width;
    float height;
};

// Opens the file, counts its pages and, when the page exists, draws it into
// an RGB pixmap of at most maxSide pixels a side. 0 when the page was drawn.
int drawPreview(fz_context *ctx, const char *name, int pageIndex, int maxSide, drawnPage *out)
{
    pdf_document *doc = NULL;
    pdf_page *page = NULL;
    fz_device *dev = NULL;
    fz_pixmap *pix = NULL;
    int failed = 0;
    fz_var(doc);
    fz_var(page);
    fz_var(dev);
    fz_var(pix);
    fz_var(failed);
    out->pix = NULL;
    out->pageCount = 0;
    out->width = 0;
    out->height = 0;
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, name);
        if (pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, ""))
            fz_throw(ctx, FZ_ERROR_GENERIC, "password needed");
        // Stored before the index is checked, so a wrong index still reports how many pages the
        // file has.
        out->pageCount = pdf_count_pages(ctx, doc);
        if (pageIndex < 0 || pageIndex >= out->pageCount)
            fz_throw(ctx, FZ_ERROR_GENERIC, "no such page");
        page = pdf_load_page(ctx, doc, pageIndex);
        fz_rect bounds = pdf_bound_page(ctx, page);
        const float width = std::floor(bounds.x1 - bounds.x0);
        const float height = std::floor(bounds.y1 - bounds.y0);
        if (!(width >= 1 && height >= 1))
            fz_throw(ctx, FZ_ERROR_GENERIC, "empty page");
        out->width = width;
        out->height = height;
        const float longer = std::max(width, height);
        // A page of 595.28 x 841.89 points was cut to 595 x 841; with maxSide 400 the factor is
        // 400 / 841, which gives 283 x 400 pixels. The lower bound of 1 below keeps a very narrow
        // page from rounding to no pixels.
        const float reduce = longer > float(maxSide) ? float(maxSide) / longer : 1.0f;
        const int pw = std::max(1, int(std::lround(width * reduce)));
        const int ph = std::max(1, int(std::lround(height * reduce)));
        pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), pw, ph, NULL, 0);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        // Moves the page's corner to the origin first, then scales each axis by its rounded pixel
        // size over its cut size, so that the drawing reaches the pixmap's edges.
        const fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0),
                                        fz_scale(float(pw) / width, float(ph) / height));
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        pdf_run_page_contents(ctx, page, dev, ctm, NULL);
        // Closing finishes pending drawing and can throw, so it belongs inside fz_try; the drop in
        // fz_always only releases the device.
        fz_close_device(ctx, dev);
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, (fz_page *)page);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, pix);
        pix = NULL;
        failed = 1;
    }
    out->pix = pix;
    return failed;
}

} // namespace

pdfPagePreview renderPdfPagePreview(const QString &path, int pageIndex, int maxSide)
{
    pdfPagePreview preview;
    fz_context *ctx = pdfContext();
    if (!ctx || maxSide < 1 || !QFile::exists(path))
        return preview;
    const QByteArray name = QFile::encodeName(path);
    drawnPage drawn;
    const int failed = drawPreview(ctx, name.constData(), pageIndex, maxSide, &drawn);
    preview.pageCount = drawn.pageCount;
    if (failed || !drawn.pix)
        return preview;
    preview.pageWidth = int(drawn.width);
    preview.pageHeight = int(drawn.height);
    const int w = fz_pixmap_width(ctx, drawn.pix);
    const int h = fz_pixmap_height(ctx, drawn.pix);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, drawn.pix);
    const unsigned char *samples = fz_pixmap_samples(ctx, drawn.pix);
    QImage picture(w, h, QImage::Format_RGB888);
    if (!picture.isNull()) {
        // Copied row by row because QImage pads its rows to a multiple of 4 bytes: 283 pixels are
        // 849 bytes in a row of 852.
        for (int y = 0; y < h; ++y)
            std::memcpy(picture.scanLine(y), samples + ptrdiff_t(y) * stride, size_t(w) * 3);
        preview.picture = picture;
    }
    fz_drop_pixmap(ctx, drawn.pix);
    return preview;
}
