/*
 * Reads a form's bytes out of a saved PDF through MuPDF, and gives an empty string when MuPDF
 * fails.
 */
#include "platform/pdf/pdfFixture.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

std::string storedFormOfFirstPage(const QString& file)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return {};
    const QByteArray name = QFile::encodeName(file);
    pdf_document* doc = nullptr;
    fz_buffer* raw = nullptr;
    std::string stored;
    fz_var(doc);
    fz_var(raw);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, name.constData());
        // The path starts at the page's own dictionary, so resources inherited from the page tree
        // are not seen.
        pdf_obj* forms = pdf_dict_getp(ctx, pdf_lookup_page_obj(ctx, doc, 0), "Resources/XObject");
        if (pdf_dict_len(ctx, forms) > 0) {
            pdf_obj* form = pdf_dict_get_val(ctx, forms, 0);
            raw = pdf_load_raw_stream(ctx, form);
            unsigned char* data = nullptr;
            const size_t size = fz_buffer_storage(ctx, raw, &data);
            // The data belongs to the buffer, which is dropped below, so it is copied out here.
            stored.assign(reinterpret_cast<const char*>(data), size);
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, raw);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        stored.clear();
    }
    fz_drop_context(ctx);
    return stored;
}
