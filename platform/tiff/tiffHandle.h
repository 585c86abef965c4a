#pragma once

#include <tiffio.h>

#include <memory>
#include <mutex>

// An open libtiff file that is closed on every exit path.
struct tiffCloser {
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};
using tiffHandle = std::unique_ptr<TIFF, tiffCloser>;

// libtiff would otherwise write every complaint about a damaged input to
// stderr; the system reports a failed read through its own results.
inline void silenceLibtiff()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}
