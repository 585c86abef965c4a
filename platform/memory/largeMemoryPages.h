#pragma once

#include <string>

// A page of 600 dpi is a few hundred megabytes of pictures, each filled on
// several threads at once. With the system's small memory pages most of that
// time goes to the kernel mapping pages one by one, and threads that map
// pages at the same time wait for each other. glibc's malloc asks for large
// pages when its "glibc.malloc.hugetlb" tunable is 1, which it reads only
// when a program starts.

// The GLIBC_TUNABLES value that asks for large pages, keeping every other
// tunable already given; the value itself when it already says so.
std::string tunablesWithLargePages(const std::string &tunables);

// The same value with the large-page request taken out again, for programs
// this one starts that are to run as they would on their own; empty when
// nothing else is left.
std::string tunablesWithoutLargePages(const std::string &tunables);

// Starts this program again in its place (same process, same arguments) with
// the large-page request in its environment, before anything else has run.
// Does nothing when the request is there already, when the system keeps large
// pages for programs that ask (transparent huge pages "madvise") off or gives
// them to every program anyway, or when the program cannot be started again;
// the program then simply goes on with small pages. Programs it starts
// inherit the request.
void restartWithLargeMemoryPages(char *argv[]);

// Has malloc grow each heap by at least 8 MB at a time and keep that much
// free at its top when memory is given back, for the rest of the process. A
// page's pictures, freed, are then taken again by the next page's and by the
// tiles and rows made between them, instead of fresh memory that the kernel
// maps and clears one small page at a time on first touch, which costs most
// when many threads fill fresh pictures at once. For the server, which
// makes and frees page-size pictures all day; the short-lived band workers
// do without it.
void keepHeapPadding();
