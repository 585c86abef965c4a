#include "edgeOutline.h"

#include <Magick++.h>

#include <mutex>

namespace {

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        // Callers run pictures on threads of their own; a team of threads
        // inside every small picture costs more than it gives.
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
    });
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
