/*
 * Builds a PDF in memory in which each page shows one picture, saves it, and can read a PDF back
 * into plain values. A pdfResultWriter goes through create, then addPage for each picture, then
 * save; without an open document addPage and save return false. addPage has deflatedRows compress
 * the picture before MuPDF wraps it as an image. readPdfResultFile is independent of the writer
 * and opens a document of its own. MuPDF errors are caught within the function that meets them and
 * come back as false or null.
 */
#include "pdfResultWriter.h"

#include "pdfContext.h"

#include <QFile>

#include <zlib.h>

#include <cstring>

namespace {

// The picture's rows as one zlib stream, taken row by row, so that no second
// page-size copy is made. Null when zlib fails.
fz_buffer *deflatedRows(fz_context *ctx, const QImage &rgb)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return nullptr;
    const size_t rowBytes = size_t(rgb.width()) * 3;
    fz_buffer *out = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        // The first size is an eighth of the raw rows: 800 x 600 pixels give 1,440,000 / 8 + 1024
        // = 181,024 bytes.
        out = fz_new_buffer(ctx, rowBytes * size_t(rgb.height()) / 8 + 1024);
        // Runs one turn more than there are rows. The extra turn passes no input and lets Z_FINISH
        // write out what zlib still holds, and it must not ask for a scan line, as that row does
        // not exist.
        for (int y = 0; y <= rgb.height() && ok; ++y) {
            const bool last = y == rgb.height();
            stream.next_in = last ? nullptr : const_cast<Bytef *>(rgb.constScanLine(y));
            stream.avail_in = last ? 0 : uInt(rowBytes);
            int state = Z_OK;
            do {
                // Gives deflate at least 64 KiB of room on each call: a buffer of 181,024 bytes
                // with less than that free grows to 427,584.
                if (out->cap - out->len < 65536)
                    fz_resize_buffer(ctx, out, out->cap * 2 + 65536);
                stream.next_out = out->data + out->len;
                stream.avail_out = uInt(out->cap - out->len);
                const size_t before = stream.avail_out;
                state = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                out->len += before - stream.avail_out;
                if (state == Z_STREAM_ERROR)
                    ok = false;
            } while (ok && (last ? state != Z_STREAM_END : stream.avail_in > 0 || stream.avail_out == 0));
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    deflateEnd(&stream);
    if (!ok) {
        fz_drop_buffer(ctx, out);
        return nullptr;
    }
    return out;
}

void putBox(fz_context *ctx, pdf_obj *page, pdf_obj *name, fz_rect box)
{
    pdf_dict_put_rect(ctx, page, name, box);
}

// Copies the four numbers as they stand, without ordering the edges. Only the page's own entry is
// looked up, not one inherited from the page tree. Without an array `into` keeps its values, and
// elements missing from a short array read as 0.
void readBox(fz_context *ctx, pdf_obj *page, pdf_obj *name, double (&into)[4])
{
    pdf_obj *box = pdf_dict_get(ctx, page, name);
    if (!pdf_is_array(ctx, box))
        return;
    for (int i = 0; i < 4; ++i)
        into[i] = pdf_to_real(ctx, pdf_array_get(ctx, box, i));
}

} // namespace

pdfResultWriter::~pdfResultWriter()
{
    discard();
}

void pdfResultWriter::discard()
{
    if (doc_)
        pdf_drop_document(pdfContext(), doc_);
    // Cleared so that a second call, such as the destructor's after save, drops nothing twice.
    doc_ = nullptr;
}

bool pdfResultWriter::create(const QString &title)
{
    discard();
    errorText.clear();
    fz_context *ctx = pdfContext();
    if (!ctx)
        return false;
    const QByteArray titleBytes = title.toUtf8();
    pdf_document *doc = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        doc->version = 16;
        pdf_obj *trailer = pdf_trailer(ctx, doc);
        pdf_obj *info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
        if (!pdf_is_dict(ctx, info)) {
            info = pdf_add_new_dict(ctx, doc, 1);
            // The trailer takes over this reference; `info` stays usable below because the trailer
            // holds it.
            pdf_dict_put_drop(ctx, trailer, PDF_NAME(Info), info);
        }
        pdf_dict_put_text_string(ctx, info, PDF_NAME(Title), titleBytes.constData());
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    if (!ok) {
        // Copied before the document is dropped, because the message lives in the context and a
        // later error there would replace it.
        errorText = QString::fromUtf8(fz_caught_message(ctx));
        if (doc)
            pdf_drop_document(ctx, doc);
        return false;
    }
    doc_ = doc;
    return true;
}

bool pdfResultWriter::addPage(const QImage &picture, double width, double height, double drawWidth,
                              double drawHeight)
{
    if (!doc_ || picture.isNull() || !(width > 0) || !(height > 0))
        return false;
    // deflatedRows reads three bytes a pixel, so pictures of other formats are converted first.
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    fz_context *ctx = pdfContext();
    fz_buffer *data = deflatedRows(ctx, rgb);
    if (!data)
        return false;
    const fz_rect box = fz_make_rect(0, 0, float(width), float(height));
    fz_compressed_buffer *compressed = nullptr;
    fz_image *image = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *contents = nullptr;
    pdf_obj *page = nullptr;
    bool ok = true;
    fz_var(ok);
    fz_var(compressed);
    fz_var(image);
    fz_var(resources);
    fz_var(contents);
    fz_var(page);
    fz_var(data);
    fz_try(ctx)
    {
        compressed = static_cast<fz_compressed_buffer *>(fz_calloc(ctx, 1, sizeof(fz_compressed_buffer)));
        // These values must match what deflatedRows produces: plain rows of three 8-bit samples,
        // where predictor 1 means no row prediction.
        compressed->params.type = FZ_IMAGE_FLATE;
        compressed->params.u.flate.columns = rgb.width();
        compressed->params.u.flate.colors = 3;
        compressed->params.u.flate.predictor = 1;
        compressed->params.u.flate.bpc = 8;
        // Ownership moves in two steps, and each old pointer is nulled so that fz_always does not
        // free the data a second time. `compressed` is nulled before the call because MuPDF takes
        // the buffer over there, even when making the image fails.
        compressed->buffer = data;
        data = nullptr;
        fz_compressed_buffer *owned = compressed;
        compressed = nullptr;
        image = fz_new_image_from_compressed_buffer(ctx, rgb.width(), rgb.height(), 8, fz_device_rgb(ctx), 72, 72,
                                                    0, 0, nullptr, nullptr, owned, nullptr);
        resources = pdf_new_dict(ctx, doc_, 1);
        pdf_obj *xobjects = pdf_dict_put_dict(ctx, resources, PDF_NAME(XObject), 1);
        pdf_dict_puts_drop(ctx, xobjects, "Im0", pdf_add_image(ctx, doc_, image));
        contents = fz_new_buffer(ctx, 64);
        // An image fills the unit square, so this matrix sets its size in points from the page's
        // lower-left corner. On a 595 x 842 page a drawn size of 595 x 420 covers the bottom and
        // leaves 422 points blank above. The name must be the one entered in the resources.
        fz_append_printf(ctx, contents, "q %g 0 0 %g 0 0 cm /Im0 Do Q", drawWidth, drawHeight);
        page = pdf_add_page(ctx, doc_, box, 0, resources, contents);
        putBox(ctx, page, PDF_NAME(CropBox), box);
        putBox(ctx, page, PDF_NAME(BleedBox), box);
        putBox(ctx, page, PDF_NAME(TrimBox), box);
        // Inserted last, so an error in the steps above leaves the page tree unchanged.
        pdf_insert_page(ctx, doc_, -1, page);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        fz_drop_image(ctx, image);
        fz_drop_compressed_buffer(ctx, compressed);
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    if (!ok)
        errorText = QString::fromUtf8(fz_caught_message(ctx));
    return ok;
}

bool pdfResultWriter::save(const QString &path)
{
    if (!doc_)
        return false;
    fz_context *ctx = pdfContext();
    const QByteArray name = QFile::encodeName(path);
    pdf_write_options options = pdf_default_write_options;
    options.do_compress = 1;
    options.do_compress_images = 1;
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_save_document(ctx, doc_, name.constData(), &options);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    if (!ok)
        errorText = QString::fromUtf8(fz_caught_message(ctx));
    // The document is given up after a failed save too, so another attempt has to begin with
    // create.
    discard();
    return ok;
}

bool readPdfResultFile(const QString &path, pdfResultFile &file)
{
    fz_context *ctx = pdfContext();
    if (!ctx)
        return false;
    const QByteArray name = QFile::encodeName(path);
    pdf_document *doc = nullptr;
    fz_buffer *decoded = nullptr;
    bool ok = true;
    fz_var(ok);
    // Cleared up front, yet an error midway leaves the pages read until then in `file`; only a
    // true result means it is complete.
    file = pdfResultFile();
    fz_var(doc);
    fz_var(decoded);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, name.constData());
        file.version = pdf_version(ctx, doc);
        pdf_obj *info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
        file.title = QString::fromUtf8(pdf_dict_get_text_string(ctx, info, PDF_NAME(Title)));
        const int count = pdf_count_pages(ctx, doc);
        for (int i = 0; i < count; ++i) {
            pdfResultPage page;
            pdf_obj *object = pdf_lookup_page_obj(ctx, doc, i);
            readBox(ctx, object, PDF_NAME(MediaBox), page.mediaBox);
            readBox(ctx, object, PDF_NAME(CropBox), page.cropBox);
            readBox(ctx, object, PDF_NAME(BleedBox), page.bleedBox);
            readBox(ctx, object, PDF_NAME(TrimBox), page.trimBox);
            page.hasArtBox = pdf_dict_get(ctx, object, PDF_NAME(ArtBox)) != nullptr;
            pdf_obj *xobjects = pdf_dict_getp(ctx, object, "Resources/XObject");
            // Only the first XObject entry is looked at, which is enough for pages made by
            // addPage. A filter that is not a single name gives an empty string.
            if (pdf_dict_len(ctx, xobjects) > 0) {
                pdf_obj *image = pdf_dict_get_val(ctx, xobjects, 0);
                page.imageWidth = pdf_dict_get_int(ctx, image, PDF_NAME(Width));
                page.imageHeight = pdf_dict_get_int(ctx, image, PDF_NAME(Height));
                page.imageFilter = QString::fromUtf8(pdf_to_name(ctx, pdf_dict_get(ctx, image, PDF_NAME(Filter))));
            }
            // MuPDF throws when /Contents is not a stream, and that ends the whole read with
            // false.
            decoded = pdf_load_stream(ctx, pdf_dict_get(ctx, object, PDF_NAME(Contents)));
            unsigned char *bytes = nullptr;
            const size_t length = fz_buffer_storage(ctx, decoded, &bytes);
            // Latin-1 turns each byte into one character, so the text keeps the stream's exact
            // length.
            page.contents = QString::fromLatin1(reinterpret_cast<const char *>(bytes), qsizetype(length));
            fz_drop_buffer(ctx, decoded);
            // Nulled because fz_always drops `decoded` again, after the last page or after an
            // error.
            decoded = nullptr;
            file.pages.push_back(page);
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, decoded);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    return ok;
}
