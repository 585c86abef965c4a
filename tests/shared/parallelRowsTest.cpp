#include "shared/parallelRows.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// How often each index of [0, count) was worked on, and the smallest chunk.
std::vector<int> coverage(int64_t count, int64_t minimumChunk, int64_t &smallest, bool &done)
{
    std::vector<std::atomic<int>> seen(size_t(std::max<int64_t>(count, 0)));
    std::atomic<int64_t> least{INT64_MAX};
    std::atomic<int> lastChunks{0};
    done = forEachChunk(count, minimumChunk, [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i)
            ++seen[size_t(i)];
        if (end == count)
            ++lastChunks;
        else
            for (int64_t l = least; end - first < l && !least.compare_exchange_weak(l, end - first);) {
            }
    });
    smallest = least;
    std::vector<int> counts;
    for (const std::atomic<int> &s : seen)
        counts.push_back(s);
    return counts;
}

} // namespace

TEST(forEachChunk, everyIndexOnceInChunksOfAtLeastTheMinimum)
{
    const struct {
        int64_t count, minimumChunk;
    } rows[] = {{0, 64}, {1, 64}, {63, 64}, {64, 64}, {1000, 64}, {7016, 64}, {7016, 1}, {5, 1}, {100000, 32}};
    for (const auto &row : rows) {
        int64_t smallest = 0;
        bool done = false;
        const std::vector<int> counts = coverage(row.count, row.minimumChunk, smallest, done);
        EXPECT_TRUE(done);
        EXPECT_EQ(counts, std::vector<int>(size_t(row.count), 1)) << row.count << " " << row.minimumChunk;
        // Only the chunk that ends the range may be shorter.
        if (smallest != INT64_MAX)
            EXPECT_GE(smallest, row.minimumChunk) << row.count;
    }
}

TEST(forEachChunk, aThrowingChunkFailsTheCallAndTheOthersStillRun)
{
    std::atomic<int64_t> worked{0};
    EXPECT_FALSE(forEachChunk(10000, 10, [&](int64_t first, int64_t end) {
        worked += end - first;
        if (first == 0)
            throw std::runtime_error("chunk");
    }));
    EXPECT_EQ(worked, 10000);
    EXPECT_FALSE(forEachChunk(5, 64, [](int64_t, int64_t) { throw std::runtime_error("alone"); }));
    // The threads are there for the next call as before.
    int64_t smallest = 0;
    bool done = false;
    EXPECT_EQ(coverage(5000, 16, smallest, done), std::vector<int>(5000, 1));
    EXPECT_TRUE(done);
}

// Calls made from inside a chunk and from several threads at once all
// finish, whoever is busy: each caller works on its own chunks too.
TEST(forEachChunk, nestedAndSimultaneousCallsFinish)
{
    std::atomic<int64_t> inner{0};
    EXPECT_TRUE(forEachChunk(64, 1, [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i)
            EXPECT_TRUE(forEachChunk(256, 8, [&](int64_t a, int64_t b) { inner += b - a; }));
    }));
    EXPECT_EQ(inner, 64 * 256);

    std::atomic<int64_t> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 8; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                EXPECT_TRUE(forEachChunk(4096, 16, [&](int64_t a, int64_t b) { total += b - a; }));
        });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(total, 8 * 20 * 4096);
}
