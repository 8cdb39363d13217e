#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Re-encrypts stored values from one key to another on background threads, in the order of the values,
// so that a caller writing them back in that order finds most of them ready: the cipher work is spread
// over the cores while the caller's thread writes. Every result gets a new random seed; an empty or
// undecryptable value becomes the encryption of what it decrypts to (the empty text for an empty one).
// Decrypted texts live only inside the workers and are overwritten there.
class Reencryptor
{
public:
    Reencryptor(std::vector<QString> stored, QString oldKey, QString newKey);
    // Stops the workers (values not yet taken are dropped).
    ~Reencryptor();
    Reencryptor(const Reencryptor&) = delete;
    Reencryptor& operator=(const Reencryptor&) = delete;

    void start(int threads);
    // The re-encrypted value i. Blocks until it is ready, running idle on the calling thread every few
    // milliseconds meanwhile (so that a window keeps repainting). Throws std::runtime_error when a
    // worker failed.
    QString take(size_t index, const std::function<void()>& idle);

private:
    void work();

    std::vector<QString> m_values; // stored values, replaced one by one by their re-encryption
    std::unique_ptr<std::atomic<bool>[]> m_done;
    QString m_oldKey;
    QString m_newKey;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_failed{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::thread> m_threads;
};
