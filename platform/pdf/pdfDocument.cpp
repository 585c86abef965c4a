#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfContext.h"
#include "platform/tiff/cmykTiffWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// Every MuPDF sequence below lives in a plain function whose locals have no
// destructors: fz_try is setjmp, and a longjmp would skip them. Results leave
// these functions as codes; the C++ members above them turn codes into state.

namespace {

constexpr int messageSize = 256;

std::atomic<int64_t> filesOpened{0};

void keepMessage(fz_context* ctx, char* message)
{
    if (message) {
        std::snprintf(message, messageSize, "%s", fz_caught_message(ctx));
    }
}

int caughtCode(fz_context* ctx, int otherwise)
{
    return fz_caught(ctx) == FZ_ERROR_MEMORY ? pdfDocument::outOfMemory : otherwise;
}

int normalisedRotation(int rotate)
{
    // Snapped to a quarter turn as MuPDF does when it lays out the page.
    rotate %= 360;
    if (rotate < 0)
        rotate += 360;
    rotate = 90 * ((rotate + 45) / 90);
    return rotate >= 360 ? 0 : rotate;
}

struct pageGeometry {
    fz_rect mediabox;
    fz_matrix ctm; // page space to the shown page: y down, origin top left, points
    fz_rect shown;
    int rotate;
};

// MuPDF lays a page out by its CropBox; the inspection measures and renders
// the MediaBox. The document is only ever held in memory, so the page's
// CropBox is set to its MediaBox there, and MuPDF's own layout (rotation,
// UserUnit, a missing box) then serves measuring, rendering and placing alike.
void layOutByMediaBox(fz_context* ctx, pdf_obj* pageobj, pageGeometry* g)
{
    fz_rect mediabox = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(MediaBox)));
    if (fz_is_empty_rect(mediabox))
        pdf_dict_del(ctx, pageobj, PDF_NAME(CropBox));
    else
        pdf_dict_put_rect(ctx, pageobj, PDF_NAME(CropBox), mediabox);
    pdf_page_obj_transform(ctx, pageobj, &g->mediabox, &g->ctm);
    g->shown = fz_transform_rect(g->mediabox, g->ctm);
    g->rotate = normalisedRotation(pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Rotate))));
}

// Lets every page be reached at once instead of by walking the page tree.
// A tree MuPDF cannot map is still walked, as it was before.
int mapPageTree(fz_context* ctx, pdf_document* doc)
{
    int mapped = 0;
    fz_var(mapped);
    fz_try(ctx)
    {
        pdf_load_page_tree(ctx, doc);
        mapped = 1;
    }
    fz_catch(ctx)
    {
        mapped = 0;
    }
    return mapped;
}

int openPdf(fz_context* ctx, const char* name, pdf_document** out, int* pages, int* repaired, int* mapped,
            char* message)
{
    pdf_document* doc = NULL;
    int code = pdfDocument::none;
    fz_var(doc);
    fz_var(code);
    *mapped = 0;
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, name);
        if (pdf_needs_password(ctx, doc) && !pdf_authenticate_password(ctx, doc, "")) {
            code = pdfDocument::encrypted;
        } else {
            // A page tree MuPDF cannot walk fails here rather than at the first page.
            *pages = pdf_count_pages(ctx, doc);
            *repaired = pdf_was_repaired(ctx, doc);
            *mapped = mapPageTree(ctx, doc);
        }
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, pdfDocument::damaged);
        keepMessage(ctx, message);
    }
    if (code != pdfDocument::none) {
        if (*mapped)
            pdf_drop_page_tree(ctx, doc);
        *mapped = 0;
        pdf_drop_document(ctx, doc);
        doc = NULL;
    }
    *out = doc;
    return code;
}

int measurePage(fz_context* ctx, pdf_document* doc, int pageIndex, pageGeometry* g, char* message)
{
    int code = pdfDocument::none;
    fz_var(code);
    fz_try(ctx)
    {
        layOutByMediaBox(ctx, pdf_lookup_page_obj(ctx, doc, pageIndex), g);
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, pdfDocument::damaged);
        keepMessage(ctx, message);
    }
    return code;
}

// What one page's rendering needs between its bands.
struct renderJob {
    pdf_page* page;
    fz_separations* seps;
    fz_display_list* list; // only when the page is drawn in several bands
    fz_matrix ctm;
};

void releaseJob(fz_context* ctx, renderJob* job)
{
    fz_drop_display_list(ctx, job->list);
    fz_drop_separations(ctx, job->seps);
    fz_drop_page(ctx, (fz_page*)job->page);
    job->list = NULL;
    job->seps = NULL;
    job->page = NULL;
}

// The separations the page is drawn with, as mutool draw simulates
// overprint: spot colours are composited into CMYK, and a page that
// overprints gets an empty separations object, without which the draw device
// knocks out the inks below. NULL for a page of neither. Throws.
fz_separations* drawingSeparations(fz_context* ctx, pdf_page* page)
{
    fz_separations* seps = fz_page_separations(ctx, (fz_page*)page);
    if (seps) {
        fz_try(ctx)
        {
            int n = fz_count_separations(ctx, seps);
            for (int i = 0; i < n; ++i)
                fz_set_separation_behavior(ctx, seps, i, FZ_SEPARATION_COMPOSITE);
        }
        fz_catch(ctx)
        {
            fz_drop_separations(ctx, seps);
            fz_rethrow(ctx);
        }
    } else if (fz_page_uses_overprint(ctx, (fz_page*)page)) {
        seps = fz_new_separations(ctx, 0);
    }
    return seps;
}

// 1 when the page is drawn with separations, 0 when not, -1 when it cannot be read.
int drawnWithSeparations(fz_context* ctx, pdf_document* doc, int pageIndex)
{
    int drawn = -1;
    pdf_page* page = NULL;
    fz_separations* seps = NULL;
    fz_var(drawn);
    fz_var(page);
    fz_var(seps);
    fz_try(ctx)
    {
        page = pdf_load_page(ctx, doc, pageIndex);
        seps = drawingSeparations(ctx, page);
        drawn = seps ? 1 : 0;
    }
    fz_always(ctx)
    {
        fz_drop_separations(ctx, seps);
        fz_drop_page(ctx, (fz_page*)page);
    }
    fz_catch(ctx)
    {
        drawn = -1;
    }
    return drawn;
}

int prepareJob(fz_context* ctx, pdf_document* doc, int pageIndex, float scale, int useList,
               fz_cookie* cookie, renderJob* job, char* message)
{
    int code = pdfDocument::none;
    fz_device* dev = NULL;
    pageGeometry g;
    fz_var(code);
    fz_var(dev);
    job->page = NULL;
    job->seps = NULL;
    job->list = NULL;
    job->ctm = fz_scale(scale, scale);
    fz_try(ctx)
    {
        layOutByMediaBox(ctx, pdf_lookup_page_obj(ctx, doc, pageIndex), &g);
        job->page = pdf_load_page(ctx, doc, pageIndex);
        job->seps = drawingSeparations(ctx, job->page);
        if (useList) {
            job->list = fz_new_display_list(ctx, g.shown);
            dev = fz_new_list_device(ctx, job->list);
            pdf_run_page_contents_with_usage(ctx, job->page, dev, fz_identity, "Print", cookie);
            fz_close_device(ctx, dev);
            if (cookie && cookie->abort)
                fz_throw(ctx, FZ_ERROR_GENERIC, "rendering stopped");
        }
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, pdfDocument::renderFailed);
        keepMessage(ctx, message);
        releaseJob(ctx, job);
    }
    return code;
}

// Draws rows y0 .. y1 - 1 of the page into `samples` (width * 4 bytes a row).
int drawBand(fz_context* ctx, renderJob* job, int width, int y0, int y1, unsigned char* samples,
             fz_cookie* cookie, char* message)
{
    int code = pdfDocument::none;
    fz_pixmap* pix = NULL;
    fz_device* dev = NULL;
    fz_var(code);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx)
    {
        fz_irect bbox = fz_make_irect(0, y0, width, y1);
        pix = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_cmyk(ctx), bbox, job->seps, 0, samples);
        if (fz_pixmap_components(ctx, pix) != 4)
            fz_throw(ctx, FZ_ERROR_GENERIC, "raster is not plain CMYK");
        fz_clear_pixmap(ctx, pix);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        if (job->list)
            fz_run_display_list(ctx, job->list, dev, job->ctm, fz_rect_from_irect(bbox), cookie);
        else
            pdf_run_page_contents_with_usage(ctx, job->page, dev, job->ctm, "Print", cookie);
        fz_close_device(ctx, dev);
        // A stopped drawing is incomplete, not a page.
        if (cookie && cookie->abort)
            fz_throw(ctx, FZ_ERROR_GENERIC, "rendering stopped");
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, pdfDocument::renderFailed);
        keepMessage(ctx, message);
    }
    return code;
}

// Page contents nest no deeper than this in any file a program writes; a
// deeper nesting is taken for a damaged page rather than followed.
constexpr int deepestContents = 32;

// Gathers the page's content streams, in order, into `parts`. An array that
// holds itself, directly or through others, is a damaged page.
void collectContents(fz_context* ctx, pdf_obj* contents, pdf_obj* parts, pdf_cycle_list* up, int depth)
{
    if (pdf_is_array(ctx, contents)) {
        pdf_cycle_list here;
        if (depth >= deepestContents || pdf_cycle(ctx, &here, up, contents))
            fz_throw(ctx, FZ_ERROR_GENERIC, "page contents nest in a cycle or too deep");
        int n = pdf_array_len(ctx, contents);
        for (int i = 0; i < n; ++i)
            collectContents(ctx, pdf_array_get(ctx, contents, i), parts, &here, depth + 1);
        return;
    }
    if (pdf_is_stream(ctx, contents))
        pdf_array_push(ctx, parts, contents);
}

// A stream whose filters name a crypt filter of its own cannot leave its file as it is.
bool ownCrypt(fz_context* ctx, pdf_obj* filter)
{
    if (pdf_name_eq(ctx, filter, PDF_NAME(Crypt)))
        return true;
    int n = pdf_array_len(ctx, filter);
    for (int i = 0; i < n; ++i)
        if (pdf_name_eq(ctx, pdf_array_get(ctx, filter, i), PDF_NAME(Crypt)))
            return true;
    return false;
}

// Feeds `size` bytes (none with Z_FINISH) to the deflater, its output appended to `out`.
void deflateInto(fz_context* ctx, z_stream* z, const unsigned char* data, size_t size, int flush, fz_buffer* out)
{
    unsigned char packed[65536];
    z->next_in = const_cast<Bytef*>(data);
    z->avail_in = uInt(size);
    do {
        z->next_out = packed;
        z->avail_out = sizeof packed;
        int status = deflate(z, flush);
        if (status == Z_STREAM_ERROR)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot deflate the page contents");
        fz_append_data(ctx, out, packed, sizeof packed - z->avail_out);
    } while (z->avail_out == 0);
}

// The page's content streams decoded one after another, deflated again as
// they are read, so that only the packed form is ever held.
fz_buffer* repackedContents(fz_context* ctx, pdf_obj* parts)
{
    fz_buffer* out = NULL;
    fz_stream* part = NULL;
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        fz_throw(ctx, FZ_ERROR_MEMORY, "cannot start deflating the page contents");
    fz_var(out);
    fz_var(part);
    fz_try(ctx)
    {
        out = fz_new_buffer(ctx, 4096);
        unsigned char chunk[65536];
        static const unsigned char newline = '\n';
        int n = pdf_array_len(ctx, parts);
        for (int i = 0; i < n; ++i) {
            part = pdf_open_stream(ctx, pdf_array_get(ctx, parts, i));
            for (size_t got; (got = fz_read(ctx, part, chunk, sizeof chunk)) > 0;)
                deflateInto(ctx, &z, chunk, got, Z_NO_FLUSH, out);
            fz_drop_stream(ctx, part);
            part = NULL;
            deflateInto(ctx, &z, &newline, 1, Z_NO_FLUSH, out);
        }
        deflateInto(ctx, &z, NULL, 0, Z_FINISH, out);
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, part);
        deflateEnd(&z);
    }
    fz_catch(ctx)
    {
        fz_drop_buffer(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

// A form in `dst` that draws the page's contents. One content stream is
// carried over as it is stored, still packed; several are joined into one
// stream, since an operator may begin in one part and end in the next. The
// contents are never held decoded, however large they unpack.
pdf_obj* contentsForm(fz_context* ctx, pdf_document* dst, pdf_graft_map* map, pdf_obj* parts, fz_rect bbox,
                      pdf_obj* resources)
{
    pdf_obj* form = NULL;
    fz_buffer* data = NULL;
    fz_var(form);
    fz_var(data);
    fz_try(ctx)
    {
        pdf_obj* only = pdf_array_len(ctx, parts) == 1 ? pdf_array_get(ctx, parts, 0) : NULL;
        pdf_obj* filter = only ? pdf_dict_get(ctx, only, PDF_NAME(Filter)) : NULL;
        if (only && ownCrypt(ctx, filter))
            only = NULL;
        data = only ? pdf_load_raw_stream(ctx, only) : repackedContents(ctx, parts);
        form = pdf_new_xobject(ctx, dst, bbox, fz_identity, resources, data);
        if (only) {
            pdf_obj* parms = pdf_dict_get(ctx, only, PDF_NAME(DecodeParms));
            if (filter)
                pdf_dict_put_drop(ctx, form, PDF_NAME(Filter), pdf_graft_mapped_object(ctx, map, filter));
            if (parms)
                pdf_dict_put_drop(ctx, form, PDF_NAME(DecodeParms), pdf_graft_mapped_object(ctx, map, parms));
        } else {
            pdf_dict_put(ctx, form, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        }
        pdf_update_stream(ctx, dst, form, data, 1);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, form);
        fz_rethrow(ctx);
    }
    return form;
}

// The page's contents become a form on a new page of pageWidth x pageHeight,
// placed by the same layout that measuring and rendering use.
int writeAdjusted(fz_context* ctx, pdf_document* src, int pageIndex, float pageWidth, float pageHeight,
                  float x, float y, const char* name, char* message)
{
    int code = pdfDocument::none;
    pdf_document* dst = NULL;
    pdf_graft_map* map = NULL;
    pdf_obj* parts = NULL;
    fz_buffer* content = NULL;
    pdf_obj* resources = NULL;
    pdf_obj* xobject = NULL;
    pdf_obj* pageResources = NULL;
    pdf_obj* page = NULL;
    pageGeometry g;
    // What the source page gives is a damaged page when it fails; only the saving is a write failure.
    int failing = pdfDocument::damaged;
    fz_var(code);
    fz_var(failing);
    fz_var(dst);
    fz_var(map);
    fz_var(parts);
    fz_var(content);
    fz_var(resources);
    fz_var(xobject);
    fz_var(pageResources);
    fz_var(page);
    fz_try(ctx)
    {
        pdf_obj* pageobj = pdf_lookup_page_obj(ctx, src, pageIndex);
        layOutByMediaBox(ctx, pageobj, &g);
        dst = pdf_create_document(ctx);
        map = pdf_new_graft_map(ctx, dst);

        parts = pdf_new_array(ctx, src, 1);
        collectContents(ctx, pdf_dict_get(ctx, pageobj, PDF_NAME(Contents)), parts, NULL, 0);
        pdf_obj* srcResources = pdf_dict_get_inheritable(ctx, pageobj, PDF_NAME(Resources));
        resources = srcResources ? pdf_graft_mapped_object(ctx, map, srcResources) : pdf_new_dict(ctx, dst, 0);
        xobject = contentsForm(ctx, dst, map, parts, g.mediabox, resources);
        pdf_obj* group = pdf_dict_get(ctx, pageobj, PDF_NAME(Group));
        if (group)
            pdf_dict_put_drop(ctx, xobject, PDF_NAME(Group), pdf_graft_mapped_object(ctx, map, group));

        // Optional content keeps its print state on the new page.
        pdf_obj* srcRoot = pdf_dict_get(ctx, pdf_trailer(ctx, src), PDF_NAME(Root));
        pdf_obj* ocProperties = pdf_dict_get(ctx, srcRoot, PDF_NAME(OCProperties));
        if (ocProperties) {
            pdf_obj* dstRoot = pdf_dict_get(ctx, pdf_trailer(ctx, dst), PDF_NAME(Root));
            pdf_dict_put_drop(ctx, dstRoot, PDF_NAME(OCProperties), pdf_graft_mapped_object(ctx, map, ocProperties));
        }

        pageResources = pdf_new_dict(ctx, dst, 1);
        pdf_obj* forms = pdf_dict_put_dict(ctx, pageResources, PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, forms, "Fm0", xobject);

        // Shown page (y down, from its top-left corner), then onto the new
        // page: x from the left edge, y below the top edge, PDF's y up.
        fz_matrix m = fz_concat(g.ctm, fz_make_matrix(1, 0, 0, -1, x, pageHeight - y));
        content = fz_new_buffer(ctx, 128);
        fz_append_printf(ctx, content, "q %g %g %g %g %g %g cm /Fm0 Do Q\n", m.a, m.b, m.c, m.d, m.e, m.f);
        page = pdf_add_page(ctx, dst, fz_make_rect(0, 0, pageWidth, pageHeight), 0, pageResources, content);
        pdf_insert_page(ctx, dst, -1, page);

        failing = pdfDocument::writeFailed;
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        pdf_save_document(ctx, dst, name, &options);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        pdf_drop_obj(ctx, pageResources);
        pdf_drop_obj(ctx, xobject);
        pdf_drop_obj(ctx, resources);
        fz_drop_buffer(ctx, content);
        pdf_drop_obj(ctx, parts);
        pdf_drop_graft_map(ctx, map);
        pdf_drop_document(ctx, dst);
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, failing);
        keepMessage(ctx, message);
    }
    return code;
}

// A PDF may carry a few bytes of junk before its header; readers look in the
// first kilobyte, so this does too.
bool looksLikePdf(const QByteArray& head)
{
    return head.indexOf("%PDF-") >= 0;
}

} // namespace

struct pdfRenderStop::state {
    fz_cookie cookie{};
};

pdfRenderStop::pdfRenderStop() : state_(std::make_unique<state>()) {}

pdfRenderStop::~pdfRenderStop() = default;

void pdfRenderStop::stop()
{
    // MuPDF reads the flag between drawing steps on the rendering thread.
    std::atomic_ref<int>(state_->cookie.abort).store(1);
}

bool pdfRenderStop::stopped() const
{
    return std::atomic_ref<int>(state_->cookie.abort).load() != 0;
}

bool pdfRenderStop::drewEverything() const
{
    return state_->cookie.errors == 0 && state_->cookie.incomplete == 0;
}

int64_t pdfPixels(double points, double dpi)
{
    return std::llround(dpi / 72.0 * points);
}

pdfDocument::~pdfDocument()
{
    close();
}

bool pdfDocument::fail(code c, const char* message)
{
    error = c;
    errorText = message ? QString::fromUtf8(message) : QString();
    return false;
}

void pdfDocument::close()
{
    if (!doc_)
        return;
    if (pageTreeMapped_)
        pdf_drop_page_tree(ctx_, doc_);
    pdf_drop_document(ctx_, doc_);
    // Decoded images and fonts of this file are of no use to the next one.
    fz_empty_store(ctx_);
    fz_drop_context(ctx_);
    ctx_ = nullptr;
    doc_ = nullptr;
    pageCount_ = 0;
    repaired_ = false;
    pageTreeMapped_ = false;
}

int64_t pdfDocument::openedFiles()
{
    return filesOpened.load();
}

bool pdfDocument::open(const QString& path)
{
    close();
    // Only a regular file is a document: opening a FIFO or a device named
    // like one would wait for a writer that never comes.
    if (!QFileInfo(path).isFile())
        return fail(notFound);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(notFound);
    if (!looksLikePdf(file.read(1024)))
        return fail(notPdf);
    file.close();

    fz_context* ctx = pdfThreadContext();
    if (!ctx)
        return fail(noLibrary);
    const QByteArray name = QFile::encodeName(path);
    pdf_document* doc = nullptr;
    int pages = 0;
    int repaired = 0;
    int mapped = 0;
    char message[messageSize] = {};
    const int c = openPdf(ctx, name.constData(), &doc, &pages, &repaired, &mapped, message);
    if (c != none) {
        fz_drop_context(ctx);
        return fail(code(c), message);
    }
    ++filesOpened;
    ctx_ = ctx;
    doc_ = doc;
    pageCount_ = pages;
    repaired_ = repaired != 0;
    pageTreeMapped_ = mapped != 0;
    return true;
}

bool pdfDocument::checkPage(int pageIndex)
{
    if (!doc_ || pageIndex < 0 || pageIndex >= pageCount_)
        return fail(noSuchPage);
    return true;
}

bool pdfDocument::drawsOnACopy(int pageIndex)
{
    if (!checkPage(pageIndex))
        return true;
    return drawnWithSeparations(ctx_, doc_, pageIndex) != 0;
}

bool pdfDocument::pageBox(int pageIndex, pdfPageBox& box)
{
    if (!checkPage(pageIndex))
        return false;
    pageGeometry g;
    char message[messageSize] = {};
    const int c = measurePage(ctx_, doc_, pageIndex, &g, message);
    if (c != none)
        return fail(code(c), message);
    box.x0 = g.mediabox.x0;
    box.y0 = g.mediabox.y0;
    box.x1 = g.mediabox.x1;
    box.y1 = g.mediabox.y1;
    box.rotate = g.rotate;
    box.width = double(g.shown.x1) - double(g.shown.x0);
    box.height = double(g.shown.y1) - double(g.shown.y0);
    return true;
}

namespace {

// The pixel size of a page, or false when it is not a raster MuPDF can hold.
bool pixelSize(const pdfPageBox& box, double dpi, int& width, int& height)
{
    if (!(dpi > 0) || !std::isfinite(dpi))
        return false;
    const int64_t w = pdfPixels(box.width, dpi);
    const int64_t h = pdfPixels(box.height, dpi);
    if (w < 1 || h < 1 || w > INT_MAX / 4 || h > INT_MAX)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

} // namespace

bool pdfDocument::renderPage(int pageIndex, double dpi, pdfRaster& raster)
{
    pdfPageBox box;
    if (!pageBox(pageIndex, box))
        return false;
    int width = 0;
    int height = 0;
    if (!pixelSize(box, dpi, width, height))
        return fail(badSize);
    try {
        raster.samples.assign(size_t(width) * size_t(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return fail(outOfMemory);
    }
    raster.width = width;
    raster.height = height;
    raster.dpi = dpi;

    fz_context* ctx = ctx_;
    renderJob job;
    char message[messageSize] = {};
    int c = prepareJob(ctx, doc_, pageIndex, float(dpi / 72.0), 0, NULL, &job, message);
    if (c == none) {
        c = drawBand(ctx, &job, width, 0, height, raster.samples.data(), NULL, message);
        releaseJob(ctx, &job);
    }
    if (c != none) {
        raster.samples.clear();
        raster.samples.shrink_to_fit();
        return fail(code(c), message);
    }
    return true;
}

bool pdfDocument::renderPageToTiff(int pageIndex, double dpi, const QString& tiffPath, size_t bandBytes,
                                   pdfRenderStop* stop)
{
    fz_cookie* cookie = stop ? &stop->state_->cookie : nullptr;
    if (stop && stop->stopped())
        return fail(renderFailed, "rendering stopped");
    pdfPageBox box;
    if (!pageBox(pageIndex, box))
        return false;
    int width = 0;
    int height = 0;
    if (!pixelSize(box, dpi, width, height))
        return fail(badSize);
    const size_t rowBytes = size_t(width) * 4;
    const int bandRows = int(std::min<size_t>(size_t(height), std::max<size_t>(1, bandBytes / rowBytes)));
    // Not zeroed here: every band is cleared before it is drawn.
    std::unique_ptr<uint8_t[]> band(new (std::nothrow) uint8_t[rowBytes * size_t(bandRows)]);
    if (!band)
        return fail(outOfMemory);

    renderJob job;
    char message[messageSize] = {};
    int c = prepareJob(ctx_, doc_, pageIndex, float(dpi / 72.0), bandRows < height, cookie, &job, message);
    if (c != none)
        return fail(code(c), message);
    cmykTiffWriter writer;
    bool written = writer.begin(tiffPath, width, height, dpi);
    for (int y0 = 0; written && c == none && y0 < height; y0 += bandRows) {
        const int y1 = std::min(height, y0 + bandRows);
        c = drawBand(ctx_, &job, width, y0, y1, band.get(), cookie, message);
        if (c == none)
            written = writer.writeRows(band.get(), y1 - y0, ptrdiff_t(rowBytes));
    }
    releaseJob(ctx_, &job);
    if (c != none)
        return fail(code(c), message);
    if (!written || !writer.finish())
        return fail(writeFailed);
    return true;
}

bool pdfDocument::writeAdjustedPage(int pageIndex, double pageWidth, double pageHeight,
                                    double x, double y, const QString& pdfPath)
{
    if (!checkPage(pageIndex))
        return false;
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return fail(badSize);
    const QByteArray name = QFile::encodeName(pdfPath);
    const QByteArray part = name + ".part";
    char message[messageSize] = {};
    const int c = writeAdjusted(ctx_, doc_, pageIndex, float(pageWidth), float(pageHeight),
                                float(x), float(y), part.constData(), message);
    if (c != none) {
        std::remove(part.constData());
        return fail(code(c), message);
    }
    if (std::rename(part.constData(), name.constData()) != 0) {
        std::remove(part.constData());
        return fail(writeFailed);
    }
    return true;
}
