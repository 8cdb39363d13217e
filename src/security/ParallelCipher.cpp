#include "security/ParallelCipher.h"

#include "security/FieldCipher.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace {

// Runs work(i) for every i below count on all cores; the first exception is thrown again here.
void forEachIndex(size_t count, const std::function<void(size_t)>& work)
{
    const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

std::vector<QString> DecryptTexts(const std::vector<QString>& stored, const QString& key)
{
    std::vector<QString> plain(stored.size());
    forEachIndex(stored.size(), [&](size_t i) { plain[i] = DecryptText(stored[i], key); });
    return plain;
}

std::vector<bool> CheckDecryptTexts(const std::vector<QString>& stored, const QString& key)
{
    std::vector<char> ok(stored.size(), 0);
    forEachIndex(stored.size(), [&](size_t i) { ok[i] = CheckDecryptText(stored[i], key) ? 1 : 0; });
    return std::vector<bool>(ok.begin(), ok.end());
}

std::vector<QString> EncryptTexts(const std::vector<QString>& plain, const QString& key)
{
    std::vector<QString> stored(plain.size());
    forEachIndex(plain.size(), [&](size_t i) { stored[i] = EncryptText(plain[i], key); });
    return stored;
}
