/*
 * Shares one vector of stored values between the worker threads and the caller. Workers claim
 * indices in increasing order through an atomic counter, replace each value in place and raise its
 * done flag. take waits for that flag under a mutex and condition variable, then moves the value
 * out. A failure in any worker sets one shared flag.
 */
#include "security/Reencryptor.h"

#include "app/Language.h"
#include "security/FieldCipher.h"

#include <chrono>
#include <stdexcept>

Reencryptor::Reencryptor(std::vector<QString> stored, QString oldKey, QString newKey)
    : m_values(std::move(stored)), m_done(std::make_unique<std::atomic<bool>[]>(m_values.size())),
      m_oldKey(std::move(oldKey)), m_newKey(std::move(newKey))
{
    for (size_t i = 0; i < m_values.size(); ++i)
        m_done[i].store(false, std::memory_order_relaxed);
}

Reencryptor::~Reencryptor()
{
    m_cancel.store(true);
    for (std::thread& thread : m_threads)
        thread.join();
}

void Reencryptor::start(int threads)
{
    // A count of zero or less still starts one worker.
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { work(); });
}

void Reencryptor::work()
{
    const size_t total = m_values.size();
    while (!m_cancel.load(std::memory_order_relaxed)) {
        // fetch_add hands each index to exactly one worker, and hands them out in increasing
        // order.
        const size_t i = m_next.fetch_add(1);
        if (i >= total)
            break;
        try {
            QString plain = DecryptText(m_values[i], m_oldKey);
            QString renewed = EncryptText(plain, m_newKey);
            plain.fill(QChar(0));
            m_values[i] = std::move(renewed);
        } catch (...) {
            m_failed.store(true);
        }
        m_done[i].store(true, std::memory_order_release);
        // Taken under the lock, so that a waiting caller cannot miss the wake-up.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_ready.notify_one();
    }
}

QString Reencryptor::take(size_t index, const std::function<void()>& idle)
{
    while (!m_done[index].load(std::memory_order_acquire)) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait_for(lock, std::chrono::milliseconds(20),
                             [&] { return m_done[index].load(std::memory_order_acquire); });
        }
        if (!m_done[index].load(std::memory_order_acquire) && idle)
            idle();
    }
    // The failure flag is shared by all values, so once any value has failed, every later take
    // throws, whatever its index.
    if (m_failed.load())
        throw std::runtime_error(GetLangText(276).toStdString());
    return std::move(m_values[index]);
}
