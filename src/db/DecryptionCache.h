#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Decrypted texts of a list, a grid of rows × columns of stored values under one key. A cell is decrypted
// when it is first asked for, and background threads decrypt the rest in row order, so that what the
// window shows first is ready first and a search over every row finds them ready. Rows may be added
// while the threads run (as a select fetches them); the threads decrypt what has been added and wait
// for more until endRows(). Destroying the cache stops the threads and overwrites every decrypted text
// it holds.
class DecryptionCache
{
public:
    // Empty, for rows to come with addRow. Columns whose flag is false are never decrypted.
    DecryptionCache(int columns, std::vector<bool> active, QString key);
    // Every row at once: stored holds rows * columns values, row after row.
    DecryptionCache(std::vector<QString> stored, int columns, std::vector<bool> active, QString key);
    ~DecryptionCache();
    DecryptionCache(const DecryptionCache&) = delete;
    DecryptionCache& operator=(const DecryptionCache&) = delete;

    // One row's stored values, `columns` of them. Only one thread adds rows.
    void addRow(std::vector<QString>&& stored);
    void endRows();

    // Starts the background threads; onFinished runs on the last thread to finish (not on the caller's)
    // once every row has been added and decrypted.
    void start(int threads, std::function<void()> onFinished);
    // More threads for the same work; only before endRows().
    void addThreads(int threads);
    // The threads started from now on yield the processor to the program's other threads (a window's).
    void setBackgroundPriority(bool on) { m_lowPriority = on; }
    QString value(int row, int column);
    // The decrypted text only when it is ready; never decrypts on the caller's thread.
    bool tryValue(int row, int column, QString* text) const;
    bool finished() const;
    // Decrypts the row's pending cells on the caller's thread and waits for those a background thread
    // is on.
    void waitForRow(int row);
    // Once finished: lets go of the stored values of the decrypted columns, whose texts are kept.
    void dropStored();
    // Blocks until every active cell is decrypted (the background threads keep working meanwhile).
    // Only after endRows().
    void waitUntilFinished();
    int rows() const
    {
        return m_columns == 0 ? 0 : int(m_published.load(std::memory_order_acquire) / size_t(m_columns));
    }

private:
    enum State : unsigned char
    {
        Pending,
        Working,
        Done
    };
    struct Cell
    {
        QString stored;
        QString plain;
        std::atomic<unsigned char> state{Done};
    };
    // Cells live in blocks that never move, so that threads read them while rows are added.
    static constexpr size_t kBlockCells = 256;

    Cell& cell(size_t index) const;
    void work();
    // Decrypts the next chunk of cells nobody has taken; false when there is none and none will come.
    bool workChunk();
    bool claimAndDecrypt(size_t index);
    void wipe();

    int m_columns;
    std::vector<bool> m_active;
    QString m_key;
    // Owned by the adding thread; the readers go through m_directory. Every directory ever published is
    // kept, as a reader may still hold an older one.
    std::vector<std::unique_ptr<Cell[]>> m_blocks;
    std::vector<std::unique_ptr<Cell*[]>> m_directories;
    size_t m_directorySize = 0;
    std::atomic<Cell**> m_directory{nullptr};
    std::atomic<size_t> m_published{0};
    std::atomic<bool> m_ended{false};
    std::atomic<size_t> m_activeCells{0};
    std::atomic<size_t> m_doneCells{0};
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_running{0};
    std::function<void()> m_onFinished;
    bool m_lowPriority = false;
    std::vector<std::thread> m_threads;
    // Wakes threads waiting for rows to be added, and a caller waiting for the last cells.
    std::mutex m_waitMutex;
    std::condition_variable m_rowsAdded;
    std::condition_variable m_threadsDone;
};

// Overwrites a decrypted text held only here (a shared buffer is left alone) and empties it.
void WipeText(QString& text);
