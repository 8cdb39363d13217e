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
// window shows first is ready first and a search over every row finds them ready. Destroying the cache
// stops the threads and overwrites every decrypted text it holds.
class DecryptionCache
{
public:
    // stored holds rows * columns values, row after row. Columns whose flag is false are never decrypted.
    DecryptionCache(std::vector<QString> stored, int columns, std::vector<bool> active, QString key);
    ~DecryptionCache();
    DecryptionCache(const DecryptionCache&) = delete;
    DecryptionCache& operator=(const DecryptionCache&) = delete;

    // Starts the background threads; onFinished runs on the last thread to finish (not on the caller's).
    void start(int threads, std::function<void()> onFinished);
    QString value(int row, int column);
    // The decrypted text only when it is ready; never decrypts on the caller's thread.
    bool tryValue(int row, int column, QString* text) const;
    bool finished() const;
    // Blocks until every active cell is decrypted (the background threads keep working meanwhile).
    void waitUntilFinished();
    int rows() const { return m_columns == 0 ? 0 : int(m_stored.size() / size_t(m_columns)); }

private:
    enum State : unsigned char
    {
        Pending,
        Working,
        Done
    };
    void work();
    bool claimAndDecrypt(size_t cell);
    void wipe();

    std::vector<QString> m_stored;
    std::vector<QString> m_plain;
    std::unique_ptr<std::atomic<unsigned char>[]> m_state;
    int m_columns;
    std::vector<bool> m_active;
    QString m_key;
    size_t m_activeCells = 0;
    std::atomic<size_t> m_doneCells{0};
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_running{0};
    std::function<void()> m_onFinished;
    std::vector<std::thread> m_threads;
    // Wakes a caller waiting for the last cells that background threads still hold.
    std::mutex m_waitMutex;
    std::condition_variable m_threadsDone;
};

// Overwrites a decrypted text held only here (a shared buffer is left alone) and empties it.
void WipeText(QString& text);
