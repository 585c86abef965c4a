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

// Blocks of a megabyte or more are taken from the system on their own and
// given back when freed. The allocator's own rule would raise that limit to
// the largest block freed so far, after which page-size pictures and rasters
// drawn on other threads stay held by the process, page after page. Set once
// per process; later calls do nothing.
void returnLargeBlocksToTheSystem();
