// A list whose select runs in the background and hands its rows over in pages (a small page size here,
// so that a few hundred rows cross every page edge): the rows arrive in order, none twice and none lost;
// closing, locking or a failing select while it loads stops it cleanly with nothing half shown.
#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ListLoader.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/MasterKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

constexpr int kEntries = 300;

class ListPagingTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        InsertNumberedEntries(kEntries, false);
    }

    static std::vector<int> keys(const ItemListModel& model)
    {
        std::vector<int> list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.push_back(model.key(row));
        return list;
    }

    // The keys in the order a list read at once shows them.
    static std::vector<int> keysReadAtOnce()
    {
        std::unique_ptr<ItemListModel> whole(CreateEntryListModel(nullptr));
        whole->open(GetDbKey());
        return keys(*whole);
    }

    static std::unique_ptr<ItemListModel> pagedList(int pageSize)
    {
        std::unique_ptr<ItemListModel> list(CreateEntryListModel(nullptr));
        LoadInBackground(*list);
        list->setPageSize(pageSize);
        return list;
    }

    static bool waitUntilLoaded(const ItemListModel& list)
    {
        QElapsedTimer clock;
        clock.start();
        while (list.isLoading() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return !list.isLoading();
    }
};

TEST_F(ListPagingTest, PagesArriveAtTheEndInOrderWithNoRowTwiceAndNoneLost)
{
    const std::vector<int> expected = keysReadAtOnce();
    ASSERT_EQ(expected.size(), size_t(kEntries));
    for (int pageSize : {1, 7, 100, 1000}) {
        std::unique_ptr<ItemListModel> list = pagedList(pageSize);
        std::vector<std::pair<int, int>> inserted;
        QObject::connect(
            list.get(), &QAbstractItemModel::rowsInserted, list.get(),
            [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
        QSignalSpy finished(list.get(), &ItemListModel::loadFinished);
        list->open(GetDbKey());
        // The open brings the first page only: a screenful at most.
        const int firstPage = std::min({pageSize, 100, kEntries});
        EXPECT_EQ(list->rowCount(), firstPage) << pageSize;
        EXPECT_TRUE(list->isOpen());
        ASSERT_TRUE(waitUntilLoaded(*list)) << pageSize;
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(keys(*list), expected) << pageSize;
        // Every later page went in at the end, right after the rows before it.
        int next = firstPage;
        for (const auto& [first, last] : inserted) {
            EXPECT_EQ(first, next) << pageSize;
            next = last + 1;
        }
        EXPECT_EQ(next, kEntries);
        list->waitForDecryption();
        for (int row = 0; row < list->rowCount(); ++row)
            ASSERT_EQ(list->text(row, QStringLiteral("USERNAME_CALC")),
                      QStringLiteral("user%1").arg(list->key(row)));
    }
}

TEST_F(ListPagingTest, OnceDecryptedTheEncryptedValuesGoAndTheDecryptedOnesAnswerForThem)
{
    std::unique_ptr<ItemListModel> list = pagedList(50);
    QSignalSpy decrypted(list.get(), &ItemListModel::decryptionFinished);
    list->open(GetDbKey());
    ASSERT_TRUE(waitUntilLoaded(*list));
    ASSERT_TRUE(decrypted.wait(60000) || decrypted.count() == 1);
    // The user name is decrypted in the background; the password stays masked and encrypted.
    const int row = 7;
    const int key = list->key(row);
    EXPECT_FALSE(list->value(row, QStringLiteral("USERNAME")).isValid());
    EXPECT_TRUE(list->value(row, QStringLiteral("PASS")).isValid());
    EXPECT_EQ(list->decryptedValue(row, QStringLiteral("USERNAME")), QStringLiteral("user%1").arg(key));
    EXPECT_EQ(list->decryptedValue(row, QStringLiteral("PASS")), QStringLiteral("pw%1").arg(key));
    EXPECT_EQ(list->text(row, QStringLiteral("USERNAME_CALC")), QStringLiteral("user%1").arg(key));
}

TEST_F(ListPagingTest, AQuickFilterKeepsItsRowsAsThePagesCome)
{
    std::unique_ptr<ItemListModel> whole(CreateEntryListModel(nullptr));
    whole->setKey(GetDbKey());
    whole->quickFilter(QStringLiteral("ef"), 0);
    std::unique_ptr<ItemListModel> paged = pagedList(7);
    paged->setKey(GetDbKey());
    paged->quickFilter(QStringLiteral("ef"), 0);
    ASSERT_TRUE(waitUntilLoaded(*paged));
    EXPECT_EQ(keys(*paged), keys(*whole));
    EXPECT_EQ(paged->rowCount(), kEntries);
    paged->quickFilter(QStringLiteral("ab"), 0);
    ASSERT_TRUE(waitUntilLoaded(*paged));
    EXPECT_EQ(paged->rowCount(), 0);
}

TEST_F(ListPagingTest, ClosingOrLockingWhileItLoadsStopsCleanlyAndTheNextOpenIsWhole)
{
    std::unique_ptr<ItemListModel> list = pagedList(3);
    QSignalSpy failed(list.get(), &ItemListModel::loadFailed);
    list->open(GetDbKey());
    ASSERT_TRUE(list->isLoading());
    list->close();
    EXPECT_FALSE(list->isLoading());
    EXPECT_EQ(list->rowCount(), 0);

    // The lock closes the lists, then the database.
    list->open(GetDbKey());
    ASSERT_TRUE(list->isLoading());
    list->close();
    ASSERT_TRUE(dm1->CloseDatabase());
    QCoreApplication::processEvents();
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(failed.count(), 0);

    ASSERT_TRUE(OpenDatabase(databasePath, QString::fromLatin1(kTestMasterPassword)));
    list->open(GetDbKey());
    ASSERT_TRUE(waitUntilLoaded(*list));
    EXPECT_EQ(keys(*list), keysReadAtOnce());
    // Without a database the open fails at once, as it always did.
    dm1->CloseDatabase();
    EXPECT_THROW(list->open(GetDbKey()), DbError);
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_FALSE(list->isLoading());
}

TEST_F(ListPagingTest, AnotherProgramChangingRowsWhileItLoadsNeitherLosesNorDoublesThem)
{
    const std::vector<int> expected = keysReadAtOnce();
    std::unique_ptr<ItemListModel> list = pagedList(5);
    list->open(GetDbKey());
    ASSERT_TRUE(list->isLoading());
    // Retitled rows move in the title order the select walks; deleted ones would leave it.
    DbStatement change(dm1->MainConnection);
    change.setSql(
        QStringLiteral("update PELLORA_MAIN set TITLE = 'A' || TITLE where mod(PELLORAINDEX, 2) = 0"));
    change.execute();
    change.setSql(QStringLiteral("delete from PELLORA_MAIN where mod(PELLORAINDEX, 3) = 0"));
    change.execute();
    dm1->MainConnection.commitRetaining();
    ASSERT_TRUE(waitUntilLoaded(*list));
    // The list shows the database as it was when it opened.
    EXPECT_EQ(keys(*list), expected);
}

TEST_F(ListPagingTest, ASelectFailingAfterTheFirstPageLeavesNothingHalfShown)
{
    ItemListModel list(EntryListDefinition());
    std::atomic<bool> opened{false};
    list.setBackgroundLoader([&]() -> ItemListModel::BackgroundLoader {
        return [&](const QStringList&, const ItemListModel::RowSink& sink) -> QStringList {
            const QStringList columns{QStringLiteral("PELLORAINDEX"), QStringLiteral("TITLE")};
            for (int i = 0; i < 40; ++i) {
                sink(columns, QVariantList{i, QStringLiteral("T%1").arg(i)});
                // The link breaks once the window shows the first page.
                while (i == 10 && !opened.load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            throw DbError(QStringLiteral("connection lost"));
        };
    });
    list.setPageSize(10);
    QSignalSpy failed(&list, &ItemListModel::loadFailed);
    list.open(GetDbKey());
    opened.store(true);
    EXPECT_EQ(list.rowCount(), 10);
    ASSERT_TRUE(waitUntilLoaded(list));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("connection lost")));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.isOpen());
}

} // namespace
