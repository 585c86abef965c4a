#pragma once

#include <tiffio.h>

#include <memory>

// An open libtiff file that is closed on every exit path.
struct tiffCloser {
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};
using tiffHandle = std::unique_ptr<TIFF, tiffCloser>;
