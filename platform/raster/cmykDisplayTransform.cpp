#include "cmykDisplayTransform.h"

#include <QFile>

#include <mutex>

#include <lcms2.h>

namespace {

struct profileCloser {
    void operator()(void *profile) const { cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }
};
using profileHandle = std::unique_ptr<void, profileCloser>;

// Little CMS reports a bad profile through its log handler as well as by a
// null result; the result is what the engine acts on.
void silenceLittleCms()
{
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(nullptr); });
}

profileHandle openProfile(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return profileHandle();
    return profileHandle(cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r"));
}

} // namespace

void cmykDisplayTransform::transformDeleter::operator()(void *transform) const
{
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
}

cmykDisplayTransform::cmykDisplayTransform() = default;
cmykDisplayTransform::~cmykDisplayTransform() = default;

bool cmykDisplayTransform::open(const QString &cmykProfilePath, const QString &rgbProfilePath)
{
    transform_.reset();
    silenceLittleCms();
    profileHandle cmyk = openProfile(cmykProfilePath);
    profileHandle rgb = openProfile(rgbProfilePath);
    if (!cmyk || !rgb)
        return false;
    if (cmsGetColorSpace(static_cast<cmsHPROFILE>(cmyk.get())) != cmsSigCmykData
        || cmsGetColorSpace(static_cast<cmsHPROFILE>(rgb.get())) != cmsSigRgbData)
        return false;
    // TYPE_CMYK_8 is 0 = no ink, the page buffer's sense.
    cmsHTRANSFORM transform = cmsCreateTransform(static_cast<cmsHPROFILE>(cmyk.get()), TYPE_CMYK_8,
                                                 static_cast<cmsHPROFILE>(rgb.get()), TYPE_RGB_8,
                                                 INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!transform)
        return false;
    transform_.reset(transform);
    return true;
}

void cmykDisplayTransform::convertRow(const uint8_t *cmyk, uint8_t *rgb, int64_t pixels) const
{
    if (!transform_ || pixels <= 0)
        return;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_.get()), cmyk, rgb, cmsUInt32Number(pixels));
}

void cmykDisplayTransform::convertRows(const uint8_t *cmyk, int64_t cmykStride, uint8_t *rgb, int64_t rgbStride,
                                       int64_t pixels, int64_t rows) const
{
    if (!transform_ || pixels <= 0 || rows <= 0)
        return;
    cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(transform_.get()), cmyk, rgb, cmsUInt32Number(pixels),
                             cmsUInt32Number(rows), cmsUInt32Number(cmykStride), cmsUInt32Number(rgbStride), 0, 0);
}
