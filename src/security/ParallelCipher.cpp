/*
 * Spreads the per-value cipher calls over ParallelFor. Each index writes only its own slot of an
 * output sized beforehand, so results keep the input order and need no lock.
 */
#include "security/ParallelCipher.h"

#include "app/Parallel.h"
#include "security/FieldCipher.h"

#include <exception>
#include <mutex>

std::vector<QString> DecryptTexts(const std::vector<QString>& stored, const QString& key)
{
    std::vector<QString> plain(stored.size());
    ParallelFor(stored.size(), [&](size_t i) { plain[i] = DecryptText(stored[i], key); });
    return plain;
}

std::vector<bool> DecryptCheckedTexts(const std::vector<QString>& stored, const QString& key,
                                      std::vector<QString>& plain)
{
    plain.assign(stored.size(), QString());
    // A char per value rather than vector<bool>, whose packed bits would make writes to
    // neighbouring values race between threads.
    std::vector<char> ok(stored.size(), 0);
    ParallelFor(stored.size(),
                [&](size_t i) { ok[i] = DecryptCheckedText(stored[i], key, plain[i]) ? 1 : 0; });
    return std::vector<bool>(ok.begin(), ok.end());
}

std::vector<QString> EncryptTexts(const std::vector<QString>& plain, const QString& key)
{
    std::vector<QString> stored(plain.size());
    // EncryptText throws only when the system gives no random bytes; the first such error is passed on.
    std::exception_ptr failure;
    std::mutex failureMutex;
    ParallelFor(plain.size(), [&](size_t i) {
        try {
            stored[i] = EncryptText(plain[i], key);
        } catch (...) {
            // The lock guards only the saved exception. The other values are still processed, but
            // when one fails all results are dropped and the error is rethrown.
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return stored;
}
