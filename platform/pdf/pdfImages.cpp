// The image objects of an open PDF file and their colour tables.

#include "platform/pdf/pdfContext.h"
#include "platform/pdf/pdfDocument.h"

#include <algorithm>
#include <new>

namespace {

// 1 when object `num` is a stream whose /Subtype is /Image; an object that
// cannot be read is none. Only its dictionary is loaded.
int isImageObject(fz_context* ctx, pdf_document* doc, int num)
{
    int image = 0;
    pdf_obj* obj = NULL;
    fz_var(image);
    fz_var(obj);
    fz_try(ctx)
    {
        if (pdf_obj_num_is_stream(ctx, doc, num)) {
            obj = pdf_load_object(ctx, doc, num);
            image = pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Image));
        }
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, obj);
    }
    fz_catch(ctx)
    {
        image = 0;
    }
    return image;
}

// The entries of the image's /Indexed colour space (its highest index + 1,
// held to the 256 a colour table may have), 0 without one; -1 when the
// object cannot be read.
int indexedColours(fz_context* ctx, pdf_document* doc, int num)
{
    int colours = 0;
    pdf_obj* obj = NULL;
    fz_var(colours);
    fz_var(obj);
    fz_try(ctx)
    {
        obj = pdf_load_object(ctx, doc, num);
        pdf_obj* space = pdf_dict_get(ctx, obj, PDF_NAME(ColorSpace));
        if (pdf_is_array(ctx, space) && pdf_name_eq(ctx, pdf_array_get(ctx, space, 0), PDF_NAME(Indexed)))
            colours = std::clamp(pdf_array_get_int(ctx, space, 2), 0, 255) + 1;
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, obj);
    }
    fz_catch(ctx)
    {
        colours = -1;
    }
    return colours;
}

} // namespace

int pdfDocument::imageCount()
{
    if (!doc_)
        return 0;
    if (!imagesListed_) {
        try {
            const int objects = pdf_xref_len(ctx_, doc_);
            for (int num = 1; num < objects; ++num) {
                if (isImageObject(ctx_, doc_, num))
                    imageObjects_.push_back(num);
            }
        } catch (const std::bad_alloc&) {
            imageObjects_.clear();
            fail(outOfMemory);
            return 0;
        }
        imagesListed_ = true;
    }
    return int(imageObjects_.size());
}

bool pdfDocument::imageColourCount(int index, int& colours)
{
    if (index < 0 || index >= imageCount())
        return fail(noSuchPage);
    const int found = indexedColours(ctx_, doc_, imageObjects_[size_t(index)]);
    if (found < 0)
        return fail(damaged);
    colours = found;
    return true;
}
