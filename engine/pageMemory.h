#pragma once

#include <cstdint>

// What one page of an inspection takes at its peak, the server and its
// workers together, for a common page of width x height pixels: the two
// rasters as the workers read them, the display, frame, point and marked
// pictures, and what the programs take whatever the page.
int64_t pageMemoryNeed(int64_t width, int64_t height);

// Physical memory the system reports as available (MemAvailable), in bytes;
// -1 when it does not say.
int64_t systemAvailableMemory();

// True when a page needing `need` bytes fits in `available` bytes, keeping a
// tenth of it and a fixed reserve for everything else on the machine. An
// unknown amount (-1) lets every page through, as before there was a test.
bool pageFitsInMemory(int64_t need, int64_t available);
