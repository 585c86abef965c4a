#pragma once

#include <cstdint>
#include <functional>

// Runs work(first, end) over consecutive chunks of [0, count) on several
// threads at once and returns when all are done. Each chunk has at least
// `minimumChunk` items; a small count runs on the calling thread alone. False
// when some chunk threw (the others still finish).
bool forEachChunk(int64_t count, int64_t minimumChunk, const std::function<void(int64_t first, int64_t end)> &work);
