#include "platform/pdf/pdfDocument.h"
#include "platform/pdf/pdfContext.h"
#include "platform/tiff/cmykTiffWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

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
    fz_rect shown;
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

// Whether a stop has been set on the cookie, from any thread.
bool stopRequested(fz_cookie* cookie)
{
    return std::atomic_ref<int>(cookie->abort).load() != 0;
}

// Records the page's drawing into the job's display list. Throws.
void recordList(fz_context* ctx, renderJob* job, fz_cookie* cookie)
{
    fz_device* dev = NULL;
    fz_var(dev);
    fz_try(ctx)
    {
        job->list = fz_new_display_list(ctx, job->shown);
        dev = fz_new_list_device(ctx, job->list);
        pdf_run_page_contents_with_usage(ctx, job->page, dev, fz_identity, "Print", cookie);
        fz_close_device(ctx, dev);
        if (cookie && stopRequested(cookie))
            fz_throw(ctx, FZ_ERROR_GENERIC, "rendering stopped");
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

int prepareJob(fz_context* ctx, pdf_document* doc, int pageIndex, float scale, int useList,
               fz_cookie* cookie, renderJob* job, char* message)
{
    int code = pdfDocument::none;
    pageGeometry g;
    fz_var(code);
    job->page = NULL;
    job->seps = NULL;
    job->list = NULL;
    job->ctm = fz_scale(scale, scale);
    fz_try(ctx)
    {
        layOutByMediaBox(ctx, pdf_lookup_page_obj(ctx, doc, pageIndex), &g);
        job->shown = g.shown;
        job->page = pdf_load_page(ctx, doc, pageIndex);
        job->seps = drawingSeparations(ctx, job->page);
        if (useList)
            recordList(ctx, job, cookie);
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
        if (cookie && stopRequested(cookie))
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

// The display list of a job prepared without one.
int listJob(fz_context* ctx, renderJob* job, fz_cookie* cookie, char* message)
{
    int code = pdfDocument::none;
    fz_var(code);
    fz_try(ctx)
    {
        recordList(ctx, job, cookie);
    }
    fz_catch(ctx)
    {
        code = caughtCode(ctx, pdfDocument::renderFailed);
        keepMessage(ctx, message);
        fz_drop_display_list(ctx, job->list);
        job->list = NULL;
    }
    return code;
}

// Glyphs up to this many pixels a side come from MuPDF's glyph cache, each
// drawn once for any clip and copied into the band; a larger glyph is filled
// as its outline, which a band clips (MuPDF's limit is 256).
constexpr float largestCachedGlyph = 255.0f;

// Whether a page comes out the same, byte for byte, drawn in bands: MuPDF
// clips a sloped edge where a band begins and anti-aliases the rows below
// from the clipped point, and it clips shadings, images and groups to the
// band too. Text of cached glyphs, fills and clips whose every edge runs
// along a pixel row or column (clipping moves none of their points), and
// rules that stroke to such a rectangle come out alike; anything else counts
// as unlike.
struct bandProbe {
    fz_device super;
    int alike;
    fz_cookie* cookie; // its own: the first unlike call ends the page's reading
};

void unlike(fz_device* dev)
{
    bandProbe* probe = reinterpret_cast<bandProbe*>(dev);
    probe->alike = 0;
    probe->cookie->abort = 1;
}

struct edgeWalk {
    fz_point start;
    fz_point current;
    int upright;
};

void edgeTo(edgeWalk* walk, float x, float y)
{
    if (x != walk->current.x && y != walk->current.y)
        walk->upright = 0;
    walk->current = fz_make_point(x, y);
}

// A fill closes every subpath, so the edge back to its start counts too.
void walkMove(fz_context*, void* arg, float x, float y)
{
    edgeWalk* walk = static_cast<edgeWalk*>(arg);
    edgeTo(walk, walk->start.x, walk->start.y);
    walk->start = walk->current = fz_make_point(x, y);
}

void walkLine(fz_context*, void* arg, float x, float y)
{
    edgeTo(static_cast<edgeWalk*>(arg), x, y);
}

void walkCurve(fz_context*, void* arg, float, float, float, float, float, float)
{
    static_cast<edgeWalk*>(arg)->upright = 0;
}

void walkClose(fz_context*, void* arg)
{
    edgeWalk* walk = static_cast<edgeWalk*>(arg);
    edgeTo(walk, walk->start.x, walk->start.y);
}

void walkRect(fz_context* ctx, void* arg, float x0, float y0, float, float)
{
    walkMove(ctx, arg, x0, y0);
}

// A matrix that takes every line along x or y to one along x or y, exactly:
// MuPDF's own test allows a rounding error, which would tilt an edge.
bool uprightMatrix(fz_matrix m)
{
    return (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
}

// Every edge of the path, drawn through `ctm`, runs along x or y.
bool uprightPath(fz_context* ctx, const fz_path* path, fz_matrix ctm)
{
    if (!uprightMatrix(ctm))
        return false;
    fz_path_walker walker = {};
    walker.moveto = walkMove;
    walker.lineto = walkLine;
    walker.curveto = walkCurve;
    walker.closepath = walkClose;
    walker.rectto = walkRect;
    edgeWalk walk = {fz_make_point(0, 0), fz_make_point(0, 0), 1};
    fz_walk_path(ctx, path, &walker, &walk);
    walkClose(ctx, &walk);
    return walk.upright != 0;
}

void probeFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
                   const float*, float, fz_color_params)
{
    if (!uprightPath(ctx, path, ctm))
        unlike(dev);
}

void probeClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect)
{
    if (!uprightPath(ctx, path, ctm))
        unlike(dev);
}

void probeFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*,
                   const float*, float, fz_color_params)
{
    for (const fz_text_span* span = text->head; span; span = span->next) {
        // A glyph's size does not depend on where it stands, only on the span's matrix.
        if (!fz_font_ft_face(ctx, span->font) || fz_font_t3_procs(ctx, span->font) ||
            !(fz_matrix_expansion(fz_concat(span->trm, ctm)) <= largestCachedGlyph))
            unlike(dev);
    }
}

struct lineWalk {
    fz_point current;
    int segments; // of the subpath so far
    int lines;    // every subpath is one straight segment along x or y
};

void lineMove(fz_context*, void* arg, float x, float y)
{
    lineWalk* walk = static_cast<lineWalk*>(arg);
    walk->current = fz_make_point(x, y);
    walk->segments = 0;
}

void lineLine(fz_context*, void* arg, float x, float y)
{
    lineWalk* walk = static_cast<lineWalk*>(arg);
    if (++walk->segments > 1 || (x != walk->current.x && y != walk->current.y))
        walk->lines = 0;
    walk->current = fz_make_point(x, y);
}

void lineCurve(fz_context*, void* arg, float, float, float, float, float, float)
{
    static_cast<lineWalk*>(arg)->lines = 0;
}

void lineClose(fz_context*, void* arg)
{
    static_cast<lineWalk*>(arg)->lines = 0;
}

// A rule or an underline: every subpath one segment along x or y, drawn
// through an upright `ctm` at least a pixel wide, with butt ends and no
// dashes, strokes to a rectangle whose every edge runs along x or y.
bool uprightRules(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm)
{
    if (!uprightMatrix(ctm))
        return false;
    if (stroke->dash_len != 0 || stroke->start_cap != FZ_LINECAP_BUTT || stroke->end_cap != FZ_LINECAP_BUTT ||
        !(stroke->linewidth * fz_matrix_expansion(ctm) >= 1.0f))
        return false;
    fz_path_walker walker = {};
    walker.moveto = lineMove;
    walker.lineto = lineLine;
    walker.curveto = lineCurve;
    walker.closepath = lineClose;
    lineWalk walk = {fz_make_point(0, 0), 0, 1};
    fz_walk_path(ctx, path, &walker, &walk);
    return walk.lines != 0;
}

void probeStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params)
{
    if (!uprightRules(ctx, path, stroke, ctm))
        unlike(dev);
}

void probeClipStrokePath(fz_context*, fz_device* dev, const fz_path*, const fz_stroke_state*, fz_matrix, fz_rect)
{
    unlike(dev);
}

void probeStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix,
                     fz_colorspace*, const float*, float, fz_color_params)
{
    unlike(dev);
}

void probeClipText(fz_context*, fz_device* dev, const fz_text*, fz_matrix, fz_rect)
{
    unlike(dev);
}

void probeClipStrokeText(fz_context*, fz_device* dev, const fz_text*, const fz_stroke_state*, fz_matrix, fz_rect)
{
    unlike(dev);
}

void probeFillShade(fz_context*, fz_device* dev, fz_shade*, fz_matrix, float, fz_color_params)
{
    unlike(dev);
}

void probeFillImage(fz_context*, fz_device* dev, fz_image*, fz_matrix, float, fz_color_params)
{
    unlike(dev);
}

void probeFillImageMask(fz_context*, fz_device* dev, fz_image*, fz_matrix, fz_colorspace*, const float*, float,
                        fz_color_params)
{
    unlike(dev);
}

void probeClipImageMask(fz_context*, fz_device* dev, fz_image*, fz_matrix, fz_rect)
{
    unlike(dev);
}

void probeBeginMask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*, fz_color_params)
{
    unlike(dev);
}

void probeBeginGroup(fz_context*, fz_device* dev, fz_rect, fz_colorspace*, int, int, int, float)
{
    unlike(dev);
}

int probeBeginTile(fz_context*, fz_device* dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    unlike(dev);
    return 0;
}

// 1 when the page's drawing through `ctm` comes out alike in bands; 0 when
// not, or when its contents cannot be read through without an error. The
// page is read straight, not into a list, so a page drawn whole is never
// listed: reading stops at the first unlike call.
int pageDrawsAlikeInBands(fz_context* ctx, pdf_page* page, fz_matrix ctm)
{
    int alike = 0;
    bandProbe* probe = NULL;
    fz_cookie cookie;
    std::memset(&cookie, 0, sizeof cookie);
    fz_var(alike);
    fz_var(probe);
    fz_try(ctx)
    {
        probe = fz_new_derived_device(ctx, bandProbe);
        probe->alike = 1;
        probe->cookie = &cookie;
        // Every drawing call is named: one left out would pass as alike.
        probe->super.fill_path = probeFillPath;
        probe->super.stroke_path = probeStrokePath;
        probe->super.clip_path = probeClipPath;
        probe->super.clip_stroke_path = probeClipStrokePath;
        probe->super.fill_text = probeFillText;
        probe->super.stroke_text = probeStrokeText;
        probe->super.clip_text = probeClipText;
        probe->super.clip_stroke_text = probeClipStrokeText;
        probe->super.fill_shade = probeFillShade;
        probe->super.fill_image = probeFillImage;
        probe->super.fill_image_mask = probeFillImageMask;
        probe->super.clip_image_mask = probeClipImageMask;
        probe->super.begin_mask = probeBeginMask;
        probe->super.begin_group = probeBeginGroup;
        probe->super.begin_tile = probeBeginTile;
        pdf_run_page_contents_with_usage(ctx, page, &probe->super, ctm, "Print", &cookie);
        fz_close_device(ctx, &probe->super);
        alike = probe->alike && cookie.errors == 0 && cookie.incomplete == 0;
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, probe ? &probe->super : NULL);
    }
    fz_catch(ctx)
    {
        alike = 0;
    }
    return alike;
}

// The cookies of the threads drawing one page's bands, so that a stop
// reaches each of them.
struct bandCookies {
    std::mutex lock;
    bool stopped = false;
    std::vector<fz_cookie*> cookies;

    void stop()
    {
        std::lock_guard<std::mutex> hold(lock);
        stopped = true;
        for (fz_cookie* cookie : cookies)
            std::atomic_ref<int>(cookie->abort).store(1);
    }
    void add(fz_cookie* cookie)
    {
        std::lock_guard<std::mutex> hold(lock);
        if (stopped)
            std::atomic_ref<int>(cookie->abort).store(1);
        cookies.push_back(cookie);
    }
    void remove(fz_cookie* cookie)
    {
        std::lock_guard<std::mutex> hold(lock);
        cookies.erase(std::find(cookies.begin(), cookies.end(), cookie));
    }
};

// A band is never fewer rows than this, so that the drawing of each band
// outweighs walking the page's list for it.
constexpr int fewestBandRows = 64;
// Left to itself, a page gets a drawing thread for every this many pixels.
constexpr int64_t fewestThreadPixels = int64_t(4) << 20;

// One page drawn in bands on several threads from its display list, straight
// into `samples` (the whole page, width * 4 bytes a row), and written band by
// band, in order, as the bands are done. Threads take the next band as they
// finish one; the first failure ends the others at their next band. `stop`,
// when given, ends every thread's drawing.
struct bandDrawing {
    renderJob* job;
    int width;
    int height;
    int bandRows;
    int bands;
    unsigned char* samples;
    bandCookies* stop;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable bandDone;
    std::vector<char> done;
    int code = pdfDocument::none;
    char message[messageSize] = {};
    int errors = 0;
    int incomplete = 0;

    void fail(int c, const char* text)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (code == pdfDocument::none) {
                code = c;
                std::snprintf(message, messageSize, "%s", text);
            }
            failed = true;
        }
        bandDone.notify_all();
    }

    unsigned char* rows(int band) const { return samples + size_t(band) * size_t(bandRows) * size_t(width) * 4; }
    int rowsOf(int band) const { return std::min(bandRows, height - band * bandRows); }

    // Draws bands handed out by `take` until none is left or one fails.
    template <typename taking> void draw(taking take)
    {
        fz_context* ctx = pdfThreadContext();
        if (!ctx) {
            fail(pdfDocument::outOfMemory, "");
            return;
        }
        fz_cookie cookie{};
        if (stop)
            stop->add(&cookie);
        char text[messageSize] = {};
        for (int band; !failed && (band = take()) >= 0;) {
            const int y0 = band * bandRows;
            const int c = drawBand(ctx, job, width, y0, y0 + rowsOf(band), rows(band), &cookie, text);
            if (c != pdfDocument::none) {
                fail(c, text);
                break;
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                done[size_t(band)] = 1;
            }
            bandDone.notify_all();
        }
        if (stop)
            stop->remove(&cookie);
        {
            std::lock_guard<std::mutex> hold(lock);
            errors += cookie.errors;
            incomplete += cookie.incomplete;
        }
        fz_drop_context(ctx);
    }
};

// Draws the page on `threads` threads beside the calling one, which writes
// each band to `writer` once it is drawn and draws a band itself when no
// other thread has taken it yet, so a thread the system refuses only leaves
// more bands to the rest.
int drawInBands(renderJob* job, int width, int height, int threads, unsigned char* samples, cmykTiffWriter* writer,
                bandCookies* stop, fz_cookie* total, char* message)
{
    bandDrawing d;
    d.job = job;
    d.width = width;
    d.height = height;
    // Twice as many bands as threads: text lies unevenly down a page.
    const int bands = std::max(1, std::min(2 * threads, height / fewestBandRows));
    d.bandRows = (height + bands - 1) / bands;
    d.bands = (height + d.bandRows - 1) / d.bandRows;
    d.samples = samples;
    d.stop = stop;
    d.done.assign(size_t(d.bands), 0);
    std::vector<std::thread> helpers;
    for (int i = 0; i < threads; ++i) {
        try {
            helpers.emplace_back([&d] {
                d.draw([&d] {
                    const int band = d.next++;
                    return band < d.bands ? band : -1;
                });
            });
        } catch (const std::exception&) {
            break;
        }
    }
    bool written = true;
    for (int band = 0; written && !d.failed && band < d.bands; ++band) {
        int expected = band;
        if (d.next.compare_exchange_strong(expected, band + 1)) {
            bool once = true;
            d.draw([&once, band] {
                const int taken = once ? band : -1;
                once = false;
                return taken;
            });
        }
        std::unique_lock<std::mutex> hold(d.lock);
        d.bandDone.wait(hold, [&d, band] { return d.done[size_t(band)] != 0 || d.failed; });
        hold.unlock();
        if (!d.failed)
            written = writer->writeRows(d.rows(band), d.rowsOf(band), ptrdiff_t(width) * 4);
    }
    if (!written)
        d.fail(pdfDocument::writeFailed, "");
    for (std::thread& helper : helpers)
        helper.join();
    if (total) {
        total->errors += d.errors;
        total->incomplete += d.incomplete;
    }
    if (d.code != pdfDocument::none)
        std::snprintf(message, messageSize, "%s", d.message);
    return d.code;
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
    bandCookies bands;
};

pdfRenderStop::pdfRenderStop() : state_(std::make_unique<state>()) {}

pdfRenderStop::~pdfRenderStop() = default;

void pdfRenderStop::stop()
{
    // MuPDF reads the flag between drawing steps on the rendering threads.
    std::atomic_ref<int>(state_->cookie.abort).store(1);
    state_->bands.stop();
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
    imageObjects_.clear();
    imagesListed_ = false;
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

int pdfDocument::pageDrawingThreads()
{
    return int(std::max(1u, std::thread::hardware_concurrency() / 2));
}

bool pdfDocument::drawsAlikeInBands(int pageIndex, double dpi)
{
    if (!checkPage(pageIndex))
        return false;
    if (!(dpi > 0) || !std::isfinite(dpi))
        return fail(badSize);
    renderJob job;
    char message[messageSize] = {};
    const int c = prepareJob(ctx_, doc_, pageIndex, float(dpi / 72.0), 0, NULL, &job, message);
    if (c != none)
        return fail(code(c), message);
    const bool alike = pageDrawsAlikeInBands(ctx_, job.page, job.ctm) != 0;
    releaseJob(ctx_, &job);
    return alike;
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
                                   pdfRenderStop* stop, int drawingThreads)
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

    // A page held whole is drawn on several threads when its drawing comes
    // out alike in bands; otherwise on this thread, whole or band by band.
    // Left to itself, a small page is drawn whole: its drawing is mostly
    // FreeType's glyphs, which one thread at a time may make.
    int threads = 1;
    if (bandRows >= height) {
        threads = std::min(drawingThreads > 0 ? drawingThreads : pageDrawingThreads(), height / fewestBandRows);
        if (drawingThreads <= 0)
            threads = int(std::min<int64_t>(threads, int64_t(width) * height / fewestThreadPixels));
    }
    renderJob job;
    char message[messageSize] = {};
    int c = prepareJob(ctx_, doc_, pageIndex, float(dpi / 72.0), bandRows < height, cookie, &job, message);
    if (c != none)
        return fail(code(c), message);
    const bool inBands = threads > 1 && pageDrawsAlikeInBands(ctx_, job.page, job.ctm);
    if (inBands)
        c = listJob(ctx_, &job, cookie, message);
    cmykTiffWriter writer;
    bool written = writer.begin(tiffPath, width, height, dpi);
    if (written && inBands && c == none) {
        c = drawInBands(&job, width, height, threads, band.get(), &writer, stop ? &stop->state_->bands : nullptr,
                        cookie, message);
    }
    for (int y0 = 0; !inBands && written && c == none && y0 < height; y0 += bandRows) {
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
