#include "db/DecryptionCache.h"
#include "security/FieldCipher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

const QString kKey = QStringLiteral("database key of the test");

std::vector<QString> storedRow(int row)
{
    return {EncryptText(QStringLiteral("user %1").arg(row), kKey),
            EncryptText(QStringLiteral("not decrypted %1").arg(row), kKey),
            EncryptText(QStringLiteral("notes %1").arg(row), kKey)};
}

// Rows come while the threads run (as a select fetches them, more than one block of cells): the threads
// wait for them, decrypt each once, and the cache is finished only after the last row.
TEST(DecryptionCache, RowsAddedWhileTheThreadsRunAreAllDecrypted)
{
    constexpr int kRows = 300;
    std::atomic<int> finishedCalls{0};
    DecryptionCache cache(3, {true, false, true}, kKey);
    cache.start(2, [&] { finishedCalls.fetch_add(1); });
    for (int row = 0; row < kRows; ++row) {
        cache.addRow(storedRow(row));
        if (row % 100 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the threads catch up and wait
    }
    EXPECT_FALSE(cache.finished());
    cache.endRows();
    cache.waitForRow(kRows - 1);
    EXPECT_EQ(cache.value(kRows - 1, 2), QStringLiteral("notes %1").arg(kRows - 1));
    cache.waitUntilFinished();
    EXPECT_TRUE(cache.finished());
    EXPECT_EQ(cache.rows(), kRows);
    for (int row = 0; row < kRows; ++row) {
        QString text;
        ASSERT_TRUE(cache.tryValue(row, 0, &text)) << row;
        EXPECT_EQ(text, QStringLiteral("user %1").arg(row));
        ASSERT_TRUE(cache.tryValue(row, 1, &text));
        EXPECT_TRUE(text.isEmpty()); // a column left to its callers
    }
    EXPECT_EQ(cache.value(7, 1), QStringLiteral("not decrypted 7"));
    // The last thread reports the end once, after the rows have ended.
    for (int wait = 0; wait < 100 && finishedCalls.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(finishedCalls.load(), 1);
}

// A list closed while its select is still running: the threads waiting for rows end with it.
TEST(DecryptionCache, DestroyedWhileTheThreadsWaitForRows)
{
    std::atomic<int> finishedCalls{0};
    {
        DecryptionCache cache(3, {true, true, true}, kKey);
        cache.start(2, [&] { finishedCalls.fetch_add(1); });
        cache.addRow(storedRow(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(finishedCalls.load(), 0);
}

} // namespace
