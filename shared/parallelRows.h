#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <system_error>
#include <type_traits>

// Runs work(first, end) over consecutive chunks of [0, count) on several
// threads at once and returns when all are done. Each chunk has at least
// `minimumChunk` items; a small count runs on the calling thread alone. False
// when some chunk threw (the others still finish).
bool forEachChunk(int64_t count, int64_t minimumChunk, const std::function<void(int64_t first, int64_t end)> &work);

// `task` started on a thread of its own, to run beside what the caller does
// next; without a thread to spare it runs when its result is asked for.
template <class taskType>
std::future<std::invoke_result_t<taskType>> startedBeside(taskType task)
{
    try {
        return std::async(std::launch::async, task);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, std::move(task));
    }
}
