/*
 * Runs a work function over every index below count on worker threads, each claiming chunks of
 * eight indices from a shared atomic counter, and lets the caller wait for any one index. A
 * finished chunk marks its indices done under the mutex and wakes waiters; a waiting caller claims
 * chunks itself before blocking.
 */
#include "app/BackgroundFor.h"

#include <QThread>
#include <algorithm>

namespace {

// Small enough that the caller gets the first results early, large enough that claiming costs nothing.
constexpr std::size_t kChunk = 8;

} // namespace

BackgroundFor::BackgroundFor(std::size_t count, std::function<void(std::size_t)> work,
                             std::function<void()> whileWaiting)
    : m_count(count), m_work(std::move(work)), m_whileWaiting(std::move(whileWaiting)),
      m_done(std::make_unique<std::atomic<bool>[]>(count))
{
    for (std::size_t i = 0; i < count; ++i)
        m_done[i].store(false, std::memory_order_relaxed);
    // At most one thread per chunk: 20 items make 3 chunks, so at most 3 threads even on 8 cores;
    // 0 items start none.
    const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, QThread::idealThreadCount())),
                                                      (count + kChunk - 1) / kChunk);
    m_threads.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t)
        m_threads.emplace_back([this] {
            while (!m_cancel.load(std::memory_order_relaxed) && runChunk()) {
            }
        });
}

BackgroundFor::~BackgroundFor()
{
    // Workers check this only between chunks, so a chunk in progress still finishes before its
    // join returns.
    m_cancel.store(true);
    for (std::thread& thread : m_threads)
        thread.join();
}

bool BackgroundFor::runChunk()
{
    // Claims past m_count are harmless: each one returns false without running work.
    const std::size_t begin = m_next.fetch_add(kChunk);
    if (begin >= m_count)
        return false;
    const std::size_t end = std::min(m_count, begin + kChunk);
    for (std::size_t i = begin; i < end; ++i)
        m_work(i);
    finishChunk(begin, end);
    return true;
}

void BackgroundFor::finishChunk(std::size_t begin, std::size_t end)
{
    {
        // Setting the flags under the mutex keeps a waiter from checking its predicate and then
        // missing this notify.
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = begin; i < end; ++i)
            m_done[i].store(true, std::memory_order_release);
    }
    m_progress.notify_all();
}

void BackgroundFor::waitFor(std::size_t i)
{
    if (i >= m_count || m_done[i].load(std::memory_order_acquire))
        return;
    // Rather than sit idle, the caller works through what nobody has taken yet.
    while (!m_done[i].load(std::memory_order_acquire) && runChunk()) {
        if (m_whileWaiting)
            m_whileWaiting();
    }
    // Reached once no chunk is left to claim, so index i lies in a chunk another thread is still
    // running.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return m_done[i].load(std::memory_order_acquire); });
}

void BackgroundFor::waitForAll()
{
    for (std::size_t i = 0; i < m_count; ++i)
        waitFor(i);
}
