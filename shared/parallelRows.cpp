#include "parallelRows.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call's chunks: whoever takes a chunk runs it, the caller among them.
struct chunkJob {
    const std::function<void(int64_t, int64_t)> *work = nullptr;
    int64_t count = 0;
    int64_t chunk = 1;
    int64_t chunks = 0;
    std::atomic<int64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex doneLock;
    std::condition_variable allDone;
    int64_t done = 0;

    // Runs chunks until none is left to take; False when none was left.
    bool runOne()
    {
        const int64_t index = next.fetch_add(1);
        if (index >= chunks)
            return false;
        const int64_t first = index * chunk;
        try {
            (*work)(first, std::min(count, first + chunk));
        } catch (...) {
            failed = true;
        }
        std::lock_guard<std::mutex> lock(doneLock);
        if (++done == chunks)
            allDone.notify_all();
        return true;
    }
    void waitForAll()
    {
        std::unique_lock<std::mutex> lock(doneLock);
        allDone.wait(lock, [this] { return done == chunks; });
    }
};

// Threads kept for the whole run of the program: a page's steps call for
// threads dozens of times, and starting them anew each time cost as much as
// the work itself on small pages. A caller always works on its own chunks
// too, so a call made while every thread is busy (or from one of them) still
// finishes.
class chunkThreads {
public:
    explicit chunkThreads(int64_t threads)
    {
        for (int64_t i = 0; i < threads; ++i)
            std::thread([this] { serve(); }).detach();
    }
    void offer(const std::shared_ptr<chunkJob> &job)
    {
        {
            std::lock_guard<std::mutex> lock(queueLock);
            queue.push_back(job);
        }
        waiting.notify_all();
    }

private:
    void serve()
    {
        for (;;) {
            std::shared_ptr<chunkJob> job;
            {
                std::unique_lock<std::mutex> lock(queueLock);
                waiting.wait(lock, [this] { return !queue.empty(); });
                job = queue.front();
                // A job whose every chunk is taken leaves the queue.
                if (job->next.load() >= job->chunks) {
                    queue.pop_front();
                    continue;
                }
            }
            while (job->runOne()) {
            }
        }
    }

    std::mutex queueLock;
    std::condition_variable waiting;
    std::deque<std::shared_ptr<chunkJob>> queue;
};

chunkThreads &sharedThreads()
{
    // Never destroyed: its threads wait for work until the program ends.
    static chunkThreads *threads = new chunkThreads(std::max(QThread::idealThreadCount(), 1) - 1);
    return *threads;
}

} // namespace

bool forEachChunk(int64_t count, int64_t minimumChunk, const std::function<void(int64_t first, int64_t end)> &work)
{
    if (count <= 0)
        return true;
    const int64_t threads =
        std::clamp<int64_t>(count / std::max<int64_t>(minimumChunk, 1), 1, std::max(QThread::idealThreadCount(), 1));
    if (threads == 1) {
        try {
            work(0, count);
        } catch (...) {
            return false;
        }
        return true;
    }
    auto job = std::make_shared<chunkJob>();
    job->work = &work;
    job->count = count;
    job->chunk = (count + threads - 1) / threads;
    job->chunks = (count + job->chunk - 1) / job->chunk;
    sharedThreads().offer(job);
    while (job->runOne()) {
    }
    job->waitForAll();
    return !job->failed;
}
