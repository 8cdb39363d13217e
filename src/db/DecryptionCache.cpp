/*
 * Cells sit in fixed blocks of 256 reached through an atomic directory pointer, so readers never
 * see a cell move while addRow appends. addRow fills a row's cells and then raises m_published
 * under the mutex; the worker threads take chunks of 32 indices from m_next and wait on
 * m_rowsAdded for rows not yet published. Each cell goes Pending, Working, Done by
 * compare-and-swap, so one thread decrypts it, whether a worker or a reader in value or
 * waitForRow. The cache is finished once endRows has run and the done count equals the active
 * count; the destructor cancels, joins every thread and wipes the decrypted texts.
 */
#include "db/DecryptionCache.h"

#include "app/Platform.h"
#include "security/FieldCipher.h"

#include <algorithm>
#include <cstring>

DecryptionCache::DecryptionCache(int columns, std::vector<bool> active, QString key)
    : m_columns(columns), m_active(std::move(active)), m_key(std::move(key))
{
}

DecryptionCache::DecryptionCache(std::vector<QString> stored, int columns, std::vector<bool> active,
                                 QString key)
    : DecryptionCache(columns, std::move(active), std::move(key))
{
    // Leftover values that do not fill a whole row are ignored: 7 values in 3 columns give 2 rows.
    // With no columns no row is added.
    for (size_t first = 0; columns > 0 && first + size_t(columns) <= stored.size(); first += size_t(columns))
        addRow(std::vector<QString>(std::make_move_iterator(stored.begin() + qsizetype(first)),
                                    std::make_move_iterator(stored.begin() + qsizetype(first + columns))));
    endRows();
}

DecryptionCache::~DecryptionCache()
{
    {
        // Cancel is set under the mutex so that a waiter cannot test its predicate, miss the flag
        // and then sleep through the notify.
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        m_cancel.store(true);
    }
    m_rowsAdded.notify_all();
    // Threads are joined before the wipe so none still writes a plain text.
    for (std::thread& thread : m_threads)
        thread.join();
    wipe();
}

DecryptionCache::Cell& DecryptionCache::cell(size_t index) const
{
    // Index 300 is block 1, cell 44.
    return m_directory.load(std::memory_order_acquire)[index / kBlockCells][index % kBlockCells];
}

void DecryptionCache::addRow(std::vector<QString>&& stored)
{
    // A relaxed load is enough because only this adding thread changes m_published.
    const size_t first = m_published.load(std::memory_order_relaxed);
    for (size_t column = 0; column < size_t(m_columns); ++column) {
        const size_t index = first + column;
        // A new block starts at each multiple of 256 cells; the directory grows from 16 entries by
        // doubling.
        if (index % kBlockCells == 0) {
            const size_t block = index / kBlockCells;
            if (block == m_directorySize) {
                // A larger directory; the old one stays valid for readers that still hold it.
                const size_t size = std::max<size_t>(16, m_directorySize * 2);
                auto directory = std::make_unique<Cell*[]>(size);
                for (size_t i = 0; i < m_directorySize; ++i)
                    directory[i] = m_blocks[i].get();
                m_directories.push_back(std::move(directory));
                m_directorySize = size;
            }
            m_blocks.push_back(std::make_unique<Cell[]>(kBlockCells));
            m_directories.back()[block] = m_blocks.back().get();
            // Published with release after the entry is set, so a reader that acquires it sees the
            // block pointer.
            m_directory.store(m_directories.back().get(), std::memory_order_release);
        }
        Cell& c = m_blocks[index / kBlockCells][index % kBlockCells];
        const bool isActive = m_active[column];
        // A row with fewer values than columns leaves the rest empty, still Pending when active.
        if (column < stored.size())
            c.stored = std::move(stored[column]);
        // Inactive cells start as Done, so no claim on them succeeds and they never count as
        // active.
        c.state.store(isActive ? Pending : Done, std::memory_order_relaxed);
        if (isActive)
            m_activeCells.fetch_add(1, std::memory_order_relaxed);
    }
    {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        // Cells are filled before this release store; taking the mutex keeps a waiting worker from
        // missing the notify.
        m_published.store(first + size_t(m_columns), std::memory_order_release);
    }
    m_rowsAdded.notify_all();
}

void DecryptionCache::endRows()
{
    {
        const std::lock_guard<std::mutex> lock(m_waitMutex);
        m_ended.store(true, std::memory_order_release);
    }
    m_rowsAdded.notify_all();
}

void DecryptionCache::start(int threads, std::function<void()> onFinished)
{
    m_onFinished = std::move(onFinished);
    // With nothing to do, onFinished runs at once on the caller's thread and no thread starts.
    if (finished()) {
        if (m_onFinished)
            m_onFinished();
        return;
    }
    addThreads(threads);
}

void DecryptionCache::addThreads(int threads)
{
    m_running.fetch_add(threads);
    for (int i = 0; i < threads; ++i) {
        // The priority flag is copied when the thread is made; the lambda holds this, which the
        // destructor's join keeps valid.
        m_threads.emplace_back([this, low = m_lowPriority] {
            if (low)
                LowerCurrentThreadPriority();
            work();
        });
    }
}

bool DecryptionCache::claimAndDecrypt(size_t index)
{
    Cell& c = cell(index);
    unsigned char expected = Pending;
    // Fails when the cell is already Working or Done, so each active cell is decrypted once.
    if (!c.state.compare_exchange_strong(expected, Working, std::memory_order_acquire))
        return false;
    c.plain = DecryptText(c.stored, m_key);
    c.state.store(Done, std::memory_order_release);
    m_doneCells.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool DecryptionCache::workChunk()
{
    constexpr size_t kChunk = 32;
    // Chunks are consecutive and in row order: two threads first take 0 to 31 and 32 to 63.
    const size_t begin = m_next.fetch_add(kChunk);
    for (size_t index = begin; index < begin + kChunk; ++index) {
        if (m_cancel.load(std::memory_order_relaxed))
            return false;
        if (index >= m_published.load(std::memory_order_acquire)) {
            // Not added yet: wait for the rows being fetched, or for the end of them.
            std::unique_lock<std::mutex> lock(m_waitMutex);
            m_rowsAdded.wait(lock,
                             [&] { return index < m_published.load() || m_ended.load() || m_cancel.load(); });
            // Woken by the end of rows or by cancel with this index still unpublished: there is no
            // more work.
            if (index >= m_published.load())
                return false;
        }
        // A false return only means another thread took the cell.
        claimAndDecrypt(index);
    }
    return true;
}

void DecryptionCache::work()
{
    while (!m_cancel.load(std::memory_order_relaxed) && workChunk()) {
    }
    // The thread whose decrement brings the count to zero is the last; onFinished is skipped after
    // a cancel.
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
    // Cells are row-major: row 2, column 1 of 3 columns is index 7.
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    if (index >= m_published.load(std::memory_order_acquire))
        return QString();
    Cell& c = cell(index);
    // A column left to its callers is decrypted for each of them and never kept.
    if (!m_active[size_t(column)])
        return DecryptText(c.stored, m_key);
    // Callers get their own copy, so the cache's buffer is the only one it must wipe.
    if (c.state.load(std::memory_order_acquire) == Done || claimAndDecrypt(index))
        return QString(c.plain.constData(), c.plain.size());
    // A background thread is on this very cell: decrypting it once more is cheaper than waiting.
    if (c.state.load(std::memory_order_acquire) == Done)
        return QString(c.plain.constData(), c.plain.size());
    // The cell is not finished yet; this copy is decrypted here and not kept.
    return DecryptText(c.stored, m_key);
}

bool DecryptionCache::tryValue(int row, int column, QString* text) const
{
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    // An unpublished cell or an inactive column reports ready with an empty text.
    if (index >= m_published.load(std::memory_order_acquire) || !m_active[size_t(column)]) {
        text->clear();
        return true;
    }
    const Cell& c = cell(index);
    if (c.state.load(std::memory_order_acquire) != Done)
        return false;
    *text = QString(c.plain.constData(), c.plain.size());
    return true;
}

bool DecryptionCache::finished() const
{
    // Never true before endRows, even when every published cell is done.
    return m_ended.load(std::memory_order_acquire) &&
           m_doneCells.load(std::memory_order_acquire) == m_activeCells.load(std::memory_order_acquire);
}

void DecryptionCache::waitForRow(int row)
{
    const size_t first = size_t(row) * size_t(m_columns);
    // Clamped to what is published, so a row not yet added waits for nothing.
    const size_t end = std::min(first + size_t(m_columns), m_published.load(std::memory_order_acquire));
    for (size_t index = first; index < end; ++index) {
        if (claimAndDecrypt(index))
            continue;
        // A background thread is on this cell: meanwhile the caller takes on cells nobody has taken.
        // (Only once every row is in: a chunk past the last row would wait for rows from this thread.)
        while (cell(index).state.load(std::memory_order_acquire) != Done) {
            if (!m_ended.load(std::memory_order_acquire) || !workChunk())
                std::this_thread::yield();
        }
    }
}

void DecryptionCache::waitUntilFinished()
{
    // The caller claims every cell nobody has taken before it waits.
    const size_t published = m_published.load(std::memory_order_acquire);
    for (size_t index = 0; index < published; ++index)
        claimAndDecrypt(index);
    // What is left is held by background threads; they end once their cells are done.
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // Only the last worker notifies; with no worker running the wait ends at once.
    m_threadsDone.wait(lock, [this] { return finished() || m_running.load() == 0; });
}

void DecryptionCache::dropStored()
{
    // Before the end a pending cell still needs its stored text.
    if (!finished())
        return;
    const size_t published = m_published.load(std::memory_order_acquire);
    for (size_t index = 0; index < published; ++index) {
        // Inactive columns keep their stored text because value decrypts it on each call.
        if (m_active[index % size_t(m_columns)])
            cell(index).stored = QString();
    }
}

void DecryptionCache::wipe()
{
    const size_t published = m_published.load(std::memory_order_acquire);
    // Only decrypted texts are wiped; stored values are left as they are.
    for (size_t index = 0; index < published; ++index)
        WipeText(cell(index).plain);
}

void WipeText(QString& text)
{
    // When the buffer is shared nothing is overwritten, but clear still empties the caller's
    // string.
    if (!text.isEmpty() && text.data_ptr().isMutable())
        std::memset(static_cast<void*>(const_cast<QChar*>(text.constData())), 0,
                    size_t(text.size()) * sizeof(QChar));
    text.clear();
}
