#include "db/DecryptionCache.h"

#include "security/FieldCipher.h"

#include <cstring>

DecryptionCache::DecryptionCache(std::vector<QString> stored, int columns, std::vector<bool> active,
                                 QString key)
    : m_stored(std::move(stored)), m_plain(m_stored.size()),
      m_state(std::make_unique<std::atomic<unsigned char>[]>(m_stored.size())), m_columns(columns),
      m_active(std::move(active)), m_key(std::move(key))
{
    for (size_t i = 0; i < m_stored.size(); ++i) {
        const bool isActive = m_active[i % size_t(m_columns)];
        m_state[i].store(isActive ? Pending : Done, std::memory_order_relaxed);
        if (isActive)
            ++m_activeCells;
    }
}

DecryptionCache::~DecryptionCache()
{
    m_cancel.store(true);
    for (std::thread& thread : m_threads)
        thread.join();
    wipe();
}

void DecryptionCache::start(int threads, std::function<void()> onFinished)
{
    m_onFinished = std::move(onFinished);
    if (m_doneCells.load() == m_activeCells) {
        if (m_onFinished)
            m_onFinished();
        return;
    }
    m_running.store(threads);
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

bool DecryptionCache::claimAndDecrypt(size_t cell)
{
    unsigned char expected = Pending;
    if (!m_state[cell].compare_exchange_strong(expected, Working, std::memory_order_acquire))
        return false;
    m_plain[cell] = DecryptText(m_stored[cell], m_key);
    m_state[cell].store(Done, std::memory_order_release);
    m_doneCells.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void DecryptionCache::work()
{
    constexpr size_t kChunk = 32;
    const size_t total = m_stored.size();
    while (!m_cancel.load(std::memory_order_relaxed)) {
        const size_t begin = m_next.fetch_add(kChunk);
        if (begin >= total)
            break;
        const size_t end = std::min(total, begin + kChunk);
        for (size_t cell = begin; cell < end && !m_cancel.load(std::memory_order_relaxed); ++cell)
            claimAndDecrypt(cell);
    }
    const bool last = m_running.fetch_sub(1) == 1;
    if (last && !m_cancel.load() && m_onFinished)
        m_onFinished();
    if (last) {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        m_threadsDone.notify_all();
    }
}

QString DecryptionCache::value(int row, int column)
{
    const size_t cell = size_t(row) * size_t(m_columns) + size_t(column);
    if (cell >= m_stored.size())
        return QString();
    // A column left to its callers is decrypted for each of them and never kept.
    if (!m_active[size_t(column)])
        return DecryptText(m_stored[cell], m_key);
    // Callers get their own copy, so the cache's buffer is the only one it must wipe.
    if (m_state[cell].load(std::memory_order_acquire) == Done || claimAndDecrypt(cell))
        return QString(m_plain[cell].constData(), m_plain[cell].size());
    // A background thread is on this very cell: decrypting it once more is cheaper than waiting.
    if (m_state[cell].load(std::memory_order_acquire) == Done)
        return QString(m_plain[cell].constData(), m_plain[cell].size());
    return DecryptText(m_stored[cell], m_key);
}

bool DecryptionCache::tryValue(int row, int column, QString* text) const
{
    const size_t cell = size_t(row) * size_t(m_columns) + size_t(column);
    if (cell >= m_stored.size() || !m_active[size_t(column)]) {
        text->clear();
        return true;
    }
    if (m_state[cell].load(std::memory_order_acquire) != Done)
        return false;
    *text = QString(m_plain[cell].constData(), m_plain[cell].size());
    return true;
}

bool DecryptionCache::finished() const
{
    return m_doneCells.load(std::memory_order_acquire) == m_activeCells;
}

void DecryptionCache::waitUntilFinished()
{
    for (size_t cell = 0; cell < m_stored.size(); ++cell)
        claimAndDecrypt(cell);
    // What is left is held by background threads; they end once their cells are done.
    std::unique_lock<std::mutex> lock(m_waitMutex);
    m_threadsDone.wait(lock, [this] { return finished() || m_running.load() == 0; });
}

void DecryptionCache::wipe()
{
    for (QString& text : m_plain)
        WipeText(text);
}

void WipeText(QString& text)
{
    if (!text.isEmpty() && text.data_ptr().isMutable())
        std::memset(static_cast<void*>(const_cast<QChar*>(text.constData())), 0,
                    size_t(text.size()) * sizeof(QChar));
    text.clear();
}
