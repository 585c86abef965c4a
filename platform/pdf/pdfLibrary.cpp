/*
 * Keeps the one base MuPDF context of the process together with the mutexes MuPDF locks through
 * it. pdfContext makes the context on first use and returns the same pointer afterwards,
 * pdfThreadContext clones it for work on a further thread, and the static holder drops it at
 * program exit. startPdfLibrary forces that creation and then reads the start-up file or writes
 * it; only a context that cannot be made turns its result false.
 */
#include "platform/pdf/pdfLibrary.h"
#include "platform/pdf/pdfContext.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <mutex>

namespace {

// MuPDF would print warnings and errors to stderr; callers get result codes.
void quietMessage(void*, const char*) {}

// The mutexes MuPDF asks for, declared before the context they serve so
// that they outlive it.
struct contextHolder {
    std::mutex locks[FZ_LOCK_MAX];
    fz_context* ctx = nullptr;
    ~contextHolder()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};

contextHolder& holder()
{
    // Built on the first call and destroyed at program exit. Clones of the context lock through
    // this object too, so they must be dropped before then.
    static contextHolder h;
    return h;
}

void lockMuPdf(void* user, int lock)
{
    static_cast<contextHolder*>(user)->locks[lock].lock();
}

void unlockMuPdf(void* user, int lock)
{
    static_cast<contextHolder*>(user)->locks[lock].unlock();
}

void quieten(fz_context* ctx)
{
    fz_set_warning_callback(ctx, quietMessage, nullptr);
    fz_set_error_callback(ctx, quietMessage, nullptr);
}

// A4, the page size the start-up file is written with.
constexpr float startupPageWidth = 595.0f;
constexpr float startupPageHeight = 842.0f;

int writeStartupFile(fz_context* ctx, const char* name)
{
    pdf_document* doc = NULL;
    fz_buffer* content = NULL;
    pdf_obj* page = NULL;
    int ok = 1;
    fz_var(doc);
    fz_var(content);
    fz_var(page);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        // 19 is the length of the literal without its closing zero. The buffer only points at
        // these bytes and neither copies nor frees them, which suits a literal.
        content = fz_new_buffer_from_shared_data(ctx, (const unsigned char*)"1 0 0 1 100 100 cm\n", 19);
        page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, startupPageWidth, startupPageHeight), 0, NULL, content);
        pdf_insert_page(ctx, doc, -1, page);
        pdf_save_document(ctx, doc, name, &pdf_default_write_options);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, content);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    return ok;
}

int readStartupFile(fz_context* ctx, const char* name)
{
    pdf_document* src = NULL;
    pdf_document* dst = NULL;
    int ok = 1;
    fz_var(src);
    fz_var(dst);
    fz_try(ctx)
    {
        src = pdf_open_document(ctx, name);
        dst = pdf_create_document(ctx);
        if (pdf_count_pages(ctx, src) > 0)
            pdf_graft_page(ctx, dst, -1, src, 0);
    }
    fz_always(ctx)
    {
        pdf_drop_document(ctx, dst);
        pdf_drop_document(ctx, src);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    return ok;
}

} // namespace

fz_context* pdfContext()
{
    contextHolder& h = holder();
    // No lock guards this check, so the first call must have returned before another thread asks.
    // A failed creation leaves null and is tried again on the next call.
    if (!h.ctx) {
        const fz_locks_context locks{&h, lockMuPdf, unlockMuPdf};
        h.ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (h.ctx)
            quieten(h.ctx);
    }
    return h.ctx;
}

fz_context* pdfThreadContext()
{
    fz_context* base = pdfContext();
    // The clone shares the base's store and locks but has an error state of its own, which is why
    // a thread needs one. The caller has to drop it.
    fz_context* ctx = base ? fz_clone_context(base) : nullptr;
    if (ctx)
        quieten(ctx);
    return ctx;
}

bool startPdfLibrary(const QString& startupFile)
{
    fz_context* ctx = pdfContext();
    if (!ctx)
        return false;
    if (startupFile.isEmpty())
        return true;
    const QByteArray name = QFile::encodeName(startupFile);
    if (QFileInfo::exists(startupFile)) {
        readStartupFile(ctx, name.constData());
    } else {
        // Written aside and renamed, so an interrupted start leaves no half file.
        const QByteArray part = name + ".part";
        if (writeStartupFile(ctx, part.constData()))
            std::rename(part.constData(), name.constData());
        else
            std::remove(part.constData());
    }
    return true;
}
