#include "cmykDisplayTransform.h"

#include <QFile>

#include <algorithm>
#include <cstring>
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

namespace {

// A run of one colour at least this long is converted once and repeated.
constexpr int64_t shortestRepeatedRun = 16;

uint32_t pixelAt(const uint8_t *cmyk, int64_t x)
{
    uint32_t v;
    std::memcpy(&v, cmyk + x * 4, 4);
    return v;
}

// `pixels` copies of the RGB triplet at `rgb`, starting there.
void repeatTriplet(uint8_t *rgb, int64_t pixels)
{
    const size_t total = size_t(pixels) * 3;
    size_t done = 3;
    while (done < total) {
        const size_t step = std::min(done, total - done);
        std::memcpy(rgb + done, rgb, step);
        done += step;
    }
}

} // namespace

void cmykDisplayTransform::convertRow(const uint8_t *cmyk, uint8_t *rgb, int64_t pixels) const
{
    if (!transform_ || pixels <= 0)
        return;
    auto *transform = static_cast<cmsHTRANSFORM>(transform_.get());
    // Paper and flat areas come in long runs of one colour. The transform's
    // own cache still unpacks and packs every pixel of a run, which made the
    // conversion the costliest step of loading a page; a run is converted
    // once and its triplet repeated. A pixel's triplet depends on the pixel
    // alone, so the rows are the same as converted in one call.
    int64_t pending = 0; // the first pixel not converted yet
    int64_t x = 0;
    while (x < pixels) {
        const uint32_t colour = pixelAt(cmyk, x);
        int64_t end = x + 1;
        while (end < pixels && pixelAt(cmyk, end) == colour)
            ++end;
        if (end - x >= shortestRepeatedRun) {
            if (pending < x)
                cmsDoTransform(transform, cmyk + pending * 4, rgb + pending * 3, cmsUInt32Number(x - pending));
            cmsDoTransform(transform, cmyk + x * 4, rgb + x * 3, 1);
            repeatTriplet(rgb + x * 3, end - x);
            pending = end;
        }
        x = end;
    }
    if (pending < pixels)
        cmsDoTransform(transform, cmyk + pending * 4, rgb + pending * 3, cmsUInt32Number(pixels - pending));
}

void cmykDisplayTransform::convertRows(const uint8_t *cmyk, int64_t cmykStride, uint8_t *rgb, int64_t rgbStride,
                                       int64_t pixels, int64_t rows) const
{
    if (!transform_ || pixels <= 0 || rows <= 0)
        return;
    for (int64_t y = 0; y < rows; ++y)
        convertRow(cmyk + y * cmykStride, rgb + y * rgbStride, pixels);
}
