#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs work(i) for every i in [0, count) on background threads, in rising order of i, while the
// caller goes on with what is ready: waitFor(i) returns once work(i) has ended. A caller that waits
// takes pending work on its own thread meanwhile. Destruction skips what has not started and joins.
// work must be safe to run on several threads at once and must not throw.
class BackgroundFor
{
public:
    // whileWaiting, when given, runs on the waiting caller's thread between pieces of work.
    BackgroundFor(std::size_t count, std::function<void(std::size_t)> work,
                  std::function<void()> whileWaiting = {});
    ~BackgroundFor();
    BackgroundFor(const BackgroundFor&) = delete;
    BackgroundFor& operator=(const BackgroundFor&) = delete;

    void waitFor(std::size_t i);
    void waitForAll();

private:
    bool runChunk();
    void finishChunk(std::size_t begin, std::size_t end);

    std::size_t m_count;
    std::function<void(std::size_t)> m_work;
    std::function<void()> m_whileWaiting;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_progress;
    std::vector<std::thread> m_threads;
};
