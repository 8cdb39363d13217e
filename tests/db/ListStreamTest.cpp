// A list streamed row by row with a small window of rows decrypted ahead (so that a few hundred rows
// cross every edge of the window): the rows come in the select's order, none twice and none lost, each
// with its own decrypted texts; a failing sink or select ends the stream with its threads stopped.
#include "db/ListStream.h"
#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ListLoader.h"
#include "security/MasterKey.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kEntries = 300;

class ListStreamTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        InsertNumberedEntries(kEntries, true);
    }

    // The keys in the order the window's list shows them.
    static std::vector<int> keysOfTheList()
    {
        std::unique_ptr<ItemListModel> whole(CreateEntryListModel(nullptr));
        whole->open(GetDbKey());
        std::vector<int> keys;
        for (int row = 0; row < whole->rowCount(); ++row)
            keys.push_back(whole->key(row));
        return keys;
    }

    static int calcIndex(const QString& name)
    {
        const auto& calc = EntryListDefinition().calc;
        for (size_t i = 0; i < calc.size(); ++i) {
            if (calc[i].name == name)
                return int(i);
        }
        return -1;
    }

    static QStringList defaultSelect()
    {
        return {EntryListDefinition().selectLine, EntryListDefinition().orderLine};
    }
};

TEST_F(ListStreamTest, RowsComeInOrderOnceEachWithTheirOwnDecryptedTexts)
{
    const std::vector<int> expected = keysOfTheList();
    ASSERT_EQ(expected.size(), size_t(kEntries));
    const int user = calcIndex(QStringLiteral("USERNAME_CALC"));
    const int pass = calcIndex(QStringLiteral("PASS_CALC"));
    const int notes = calcIndex(QStringLiteral("COMMENT_CALC"));
    struct Case
    {
        int window;
        int threads;
    };
    for (const Case& c : {Case{1, 1}, Case{7, 2}, Case{64, 3}, Case{1000, 0}}) {
        ListStreamOptions options;
        options.window = c.window;
        options.threads = c.threads;
        options.withNotes = true;
        // The password stays encrypted: only what is asked for is decrypted.
        options.decrypt.assign(EntryListDefinition().calc.size(), false);
        options.decrypt[size_t(user)] = true;
        options.decrypt[size_t(notes)] = true;
        std::vector<int> keys;
        StreamList(dm1->MainConnection, defaultSelect(), EntryListDefinition(), GetDbKey(), options,
                   [&](StreamedRow& row) {
                       const int key = row.value(QStringLiteral("PELLORAINDEX")).toInt();
                       keys.push_back(key);
                       EXPECT_EQ(row.plain[size_t(user)], QStringLiteral("user%1").arg(key)) << c.window;
                       EXPECT_EQ(row.plain[size_t(notes)], QStringLiteral("notes %1").arg(key)) << c.window;
                       EXPECT_TRUE(row.plain[size_t(pass)].isEmpty()) << c.window;
                   });
        EXPECT_EQ(keys, expected) << "window " << c.window << ", threads " << c.threads;
    }
}

TEST_F(ListStreamTest, AFailingSinkOrSelectEndsTheStreamAndTheNextOneIsWhole)
{
    ListStreamOptions options;
    options.window = 5;
    options.decrypt.assign(EntryListDefinition().calc.size(), true);
    int handed = 0;
    EXPECT_THROW(StreamList(dm1->MainConnection, defaultSelect(), EntryListDefinition(), GetDbKey(), options,
                            [&](StreamedRow&) {
                                if (++handed == 42)
                                    throw std::runtime_error("output closed");
                            }),
                 std::runtime_error);
    EXPECT_EQ(handed, 42);

    EXPECT_THROW(StreamList(dm1->MainConnection, {QStringLiteral("select * from NO_SUCH_TABLE"), QString()},
                            EntryListDefinition(), GetDbKey(), options, [](StreamedRow&) {}),
                 DbError);

    int rows = 0;
    StreamList(dm1->MainConnection, defaultSelect(), EntryListDefinition(), GetDbKey(), options,
               [&](StreamedRow&) { ++rows; });
    EXPECT_EQ(rows, kEntries);
}

} // namespace
