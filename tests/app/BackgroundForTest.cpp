#include "app/BackgroundFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The merge writes item i as soon as waitFor(i) returns: its work must have ended by then, and each
// piece of work must run exactly once however the caller and the threads share it.
TEST(BackgroundFor, EachItemRunsOnceAndIsDoneWhenWaitedFor)
{
    constexpr std::size_t kCount = 1000;
    auto runs = std::make_unique<std::atomic<int>[]>(kCount);
    std::vector<int> results(kCount, 0);
    {
        BackgroundFor work(kCount, [&](std::size_t i) {
            results[i] = int(i) * 2;
            runs[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < kCount; i += 7) {
            work.waitFor(i);
            EXPECT_EQ(results[i], int(i) * 2) << i;
        }
        work.waitForAll();
    }
    for (std::size_t i = 0; i < kCount; ++i)
        EXPECT_EQ(runs[i].load(), 1) << i;
}

TEST(BackgroundFor, DestroyingItSkipsWorkNotStarted)
{
    std::atomic<int> started{0};
    {
        BackgroundFor work(100000, [&](std::size_t) {
            started.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
        work.waitFor(0);
    }
    const int atEnd = started.load();
    EXPECT_LT(atEnd, 100000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(started.load(), atEnd);
}
