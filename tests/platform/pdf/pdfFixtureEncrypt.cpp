/*
 * Opens a PDF with MuPDF and saves it again under a user and an owner password, turning a MuPDF
 * error into false.
 */
#include "platform/pdf/pdfFixture.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <cstring>

bool writeEncryptedCopy(const QString& source, const QString& target, const char* userPassword,
                        const char* ownerPassword)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return false;
    const QByteArray in = QFile::encodeName(source);
    const QByteArray out = QFile::encodeName(target);
    pdf_document* doc = nullptr;
    volatile int ok = 1;
    // The pointer is set inside the try block and read after a possible long jump, which fz_var
    // allows for.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, in.constData());
        pdf_write_options options = pdf_default_write_options;
        options.do_encrypt = PDF_ENCRYPT_AES_128;
        options.permissions = -1;
        // Copying one byte less than the array keeps the zero at its end; a longer password is
        // cut.
        std::strncpy(options.upwd_utf8, userPassword, sizeof options.upwd_utf8 - 1);
        std::strncpy(options.opwd_utf8, ownerPassword, sizeof options.opwd_utf8 - 1);
        pdf_save_document(ctx, doc, out.constData(), &options);
    }
    fz_always(ctx)
    {
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    fz_drop_context(ctx);
    return ok != 0;
}
