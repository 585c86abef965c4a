/*
 * Splits the count into consecutive ranges, runs the first on the calling thread and the others on
 * threads joined before returning, so `work` may refer to the caller's locals.
 */
#include "parallelRows.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

bool forEachChunk(int64_t count, int64_t minimumChunk, const std::function<void(int64_t first, int64_t end)> &work)
{
    if (count <= 0)
        return true;
    const int64_t threads =
        std::clamp<int64_t>(count / std::max<int64_t>(minimumChunk, 1), 1, std::max(QThread::idealThreadCount(), 1));
    std::atomic<bool> failed{false};
    const auto run = [&](int64_t first, int64_t end) {
        // An exception leaving a thread's function would end the program.
        try {
            work(first, end);
        } catch (...) {
            failed = true;
        }
    };
    if (threads == 1) {
        run(0, count);
        return !failed;
    }
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    // Rounded up to cover every item: 10 on 3 threads give 4, 4 and 2.
    const int64_t chunk = (count + threads - 1) / threads;
    for (int64_t first = chunk; first < count; first += chunk)
        pool.emplace_back(run, first, std::min(count, first + chunk));
    run(0, std::min(count, chunk));
    for (std::thread &thread : pool)
        thread.join();
    return !failed;
}
