#include "edgeOutline.h"

#include <Magick++.h>

#include <mutex>

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
    // Callers run pictures on threads of their own; a team of threads inside
    // every small picture costs more than it gives. The thread limit is
    // OpenMP's team size, which each calling thread keeps for itself, so
    // every thread sets it before its first picture.
    thread_local bool limited = false;
    if (!limited) {
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
        limited = true;
    }
}

} // namespace

bool edgeGreyPicture(std::vector<uint8_t> &grey, int64_t width, int64_t height, double radius)
{
    if (width < 1 || height < 1 || width > 1000000 || height > 1000000 || int64_t(grey.size()) != width * height)
        return false;
    try {
        initialiseOnce();
        Magick::Image image(unsigned(width), unsigned(height), "I", Magick::CharPixel, grey.data());
        image.edge(radius);
        image.write(0, 0, unsigned(width), unsigned(height), "I", Magick::CharPixel, grey.data());
        return true;
    } catch (...) {
        return false;
    }
}
