#include "app/Parallel.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 const std::function<void()>& betweenChunks)
{
    constexpr std::size_t kChunk = 16;
    std::atomic<std::size_t> next{0};
    auto run = [&](bool caller) {
        for (;;) {
            const std::size_t begin = next.fetch_add(kChunk);
            if (begin >= count)
                return;
            const std::size_t end = std::min(count, begin + kChunk);
            for (std::size_t i = begin; i < end; ++i)
                work(i);
            if (caller && betweenChunks)
                betweenChunks();
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>(std::size_t(std::max(1, QThread::idealThreadCount())) - 1, count / kChunk);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(run, false);
    run(true);
    for (std::thread& thread : threads)
        thread.join();
}
