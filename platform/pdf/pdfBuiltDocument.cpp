#include "platform/pdf/pdfBuiltDocument.h"
#include "platform/pdf/pdfContext.h"

#include <QFile>

#include <cstdio>

// As in pdfDocument.cpp: each MuPDF sequence lives in a plain function whose
// locals have no destructors, and leaves it as a code.

namespace {

constexpr int messageSize = 256;

int failedWith(fz_context* ctx, int otherwise, char* message)
{
    std::snprintf(message, messageSize, "%s", fz_caught_message(ctx));
    return fz_caught(ctx) == FZ_ERROR_MEMORY ? pdfDocument::outOfMemory : otherwise;
}

int createDocument(fz_context* ctx, pdf_document** out, char* message)
{
    int code = pdfDocument::none;
    fz_var(code);
    fz_try(ctx)
    {
        *out = pdf_create_document(ctx);
    }
    fz_catch(ctx)
    {
        code = failedWith(ctx, pdfDocument::outOfMemory, message);
    }
    return code;
}

int appendEmptyPage(fz_context* ctx, pdf_document* doc, float width, float height, char* message)
{
    int code = pdfDocument::none;
    pdf_obj* page = NULL;
    fz_var(code);
    fz_var(page);
    fz_try(ctx)
    {
        page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, width, height), 0, NULL, NULL);
        pdf_insert_page(ctx, doc, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
    }
    fz_catch(ctx)
    {
        code = failedWith(ctx, pdfDocument::outOfMemory, message);
    }
    return code;
}

// What a page carries over, looked up through the page tree for the keys a
// page may inherit. Annotations stay behind.
struct carriedKey {
    pdf_obj* name;
    int inheritable;
};

// The open page's keys are replaced by those of the input page, each value
// copied with the objects it reaches; a key the input page lacks is removed,
// so the page is the input page's size whatever it was appended with.
int copyPage(fz_context* ctx, pdf_document* dst, int openPage, pdf_document* src, int pageIndex, char* message)
{
    const carriedKey keys[] = {
        {PDF_NAME(Contents), 0}, {PDF_NAME(Resources), 1}, {PDF_NAME(MediaBox), 1}, {PDF_NAME(CropBox), 1},
        {PDF_NAME(BleedBox), 0}, {PDF_NAME(TrimBox), 0},   {PDF_NAME(ArtBox), 0},   {PDF_NAME(Rotate), 1},
        {PDF_NAME(UserUnit), 0}, {PDF_NAME(Group), 0},
    };
    int code = pdfDocument::none;
    pdf_graft_map* map = NULL;
    fz_var(code);
    fz_var(map);
    fz_try(ctx)
    {
        pdf_obj* from = pdf_lookup_page_obj(ctx, src, pageIndex);
        pdf_obj* into = pdf_lookup_page_obj(ctx, dst, openPage);
        map = pdf_new_graft_map(ctx, dst);
        for (const carriedKey& key : keys) {
            pdf_obj* value = key.inheritable ? pdf_dict_get_inheritable(ctx, from, key.name)
                                             : pdf_dict_get(ctx, from, key.name);
            if (value)
                pdf_dict_put_drop(ctx, into, key.name, pdf_graft_mapped_object(ctx, map, value));
            else
                pdf_dict_del(ctx, into, key.name);
        }
        // Optional content keeps its print state; a document that has its
        // own already keeps that.
        pdf_obj* dstRoot = pdf_dict_get(ctx, pdf_trailer(ctx, dst), PDF_NAME(Root));
        pdf_obj* ocProperties =
            pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, src), PDF_NAME(Root)), PDF_NAME(OCProperties));
        if (ocProperties && !pdf_dict_get(ctx, dstRoot, PDF_NAME(OCProperties)))
            pdf_dict_put_drop(ctx, dstRoot, PDF_NAME(OCProperties), pdf_graft_mapped_object(ctx, map, ocProperties));
    }
    fz_always(ctx)
    {
        pdf_drop_graft_map(ctx, map);
    }
    fz_catch(ctx)
    {
        code = failedWith(ctx, pdfDocument::damaged, message);
    }
    return code;
}

int saveDocument(fz_context* ctx, pdf_document* doc, const char* name, char* message)
{
    int code = pdfDocument::none;
    fz_var(code);
    fz_try(ctx)
    {
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        pdf_save_document(ctx, doc, name, &options);
    }
    fz_catch(ctx)
    {
        code = failedWith(ctx, pdfDocument::writeFailed, message);
    }
    return code;
}

} // namespace

pdfBuiltDocument::~pdfBuiltDocument()
{
    if (!ctx_)
        return;
    pdf_drop_document(ctx_, doc_);
    fz_drop_context(ctx_);
}

bool pdfBuiltDocument::fail(pdfDocument::code c, const char* message)
{
    error = c;
    errorText = message ? QString::fromUtf8(message) : QString();
    return false;
}

// The document is made at its first use, so that one never used costs nothing.
bool pdfBuiltDocument::ready()
{
    if (doc_)
        return true;
    if (!ctx_)
        ctx_ = pdfThreadContext();
    if (!ctx_)
        return fail(pdfDocument::noLibrary);
    char message[messageSize] = {};
    const int c = createDocument(ctx_, &doc_, message);
    if (c != pdfDocument::none)
        return fail(pdfDocument::code(c), message);
    return true;
}

bool pdfBuiltDocument::appendPage(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return fail(pdfDocument::badSize);
    if (!ready())
        return false;
    char message[messageSize] = {};
    const int c = appendEmptyPage(ctx_, doc_, float(width), float(height), message);
    if (c != pdfDocument::none)
        return fail(pdfDocument::code(c), message);
    openPage_ = pageCount_++;
    return true;
}

bool pdfBuiltDocument::importPage(pdfDocument& from, int pageIndex)
{
    if (openPage_ < 0 || !from.checkPage(pageIndex))
        return fail(pdfDocument::noSuchPage);
    char message[messageSize] = {};
    const int c = copyPage(ctx_, doc_, openPage_, from.doc_, pageIndex, message);
    if (c != pdfDocument::none)
        return fail(pdfDocument::code(c), message);
    return true;
}

bool pdfBuiltDocument::save(const QString& path)
{
    if (!ready())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const QByteArray part = name + ".part";
    char message[messageSize] = {};
    const int c = saveDocument(ctx_, doc_, part.constData(), message);
    if (c != pdfDocument::none) {
        std::remove(part.constData());
        return fail(pdfDocument::code(c), message);
    }
    if (std::rename(part.constData(), name.constData()) != 0) {
        std::remove(part.constData());
        return fail(pdfDocument::writeFailed);
    }
    return true;
}
