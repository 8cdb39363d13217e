// The change stamp moves with every add, edit and delete of an item, in the table it belongs to, and
// the stamp of one item tells whether that item changed or went.
#include "db/ChangeStamp.h"
#include "DbFixture.h"
#include "db/Blobs.h"
#include "db/DataModule.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/Statement.h"

#include <gtest/gtest.h>

namespace {

// Fixture that adds entries through the program's own entry class and runs raw SQL on the same
// connection, so a test can compare stamps after writes made either way.
class ChangeStampTest : public DbFixture
{
protected:
    DbConnection& connection() { return dm1->MainConnection; }
    // Sets the index to -1 before the save and reads it back afterwards, so the returned key is
    // whatever the save left in the entry.
    int addEntry(const QString& title)
    {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(title);
        entry.SetPass(QStringLiteral("pw"));
        EXPECT_TRUE(entry.SaveToDatabase(true));
        return entry.PelloraIndex();
    }
    // Writes with plain SQL and bypasses the entry classes, so the stamp must move for changes the
    // program's own save code did not make.
    void run(const QString& sql)
    {
        DbStatement statement(connection());
        statement.setSql(sql);
        statement.execute();
    }
};

TEST_F(ChangeStampTest, EveryChangeMovesTheStampOfItsTableOnly)
{
    // Baseline stamp of the fixture's database before any entry exists.
    const ChangeStamp empty = ReadChangeStamp(connection());
    const int key = addEntry(QStringLiteral("first"));
    const ChangeStamp added = ReadChangeStamp(connection());
    EXPECT_TRUE(added.entriesDiffer(empty));
    // Adding an entry leaves the card part of the stamp as it was.
    EXPECT_FALSE(added.cardsDiffer(empty));

    // A save with the same values still moves it: the secrets get a fresh seed.
    TPellora_Main same;
    ASSERT_TRUE(same.LoadFromDatabase(key));
    ASSERT_TRUE(same.SaveToDatabase(false));
    const ChangeStamp resaved = ReadChangeStamp(connection());
    EXPECT_TRUE(resaved.entriesDiffer(added));

    // Changes that touch one plain column or one blob only, as another build might write them.
    ChangeStamp before = resaved;
    // Each change is compared with the stamp after the previous one, because before is reset at
    // the end of every pass, so every statement must move the stamp on its own. The word "icon" is
    // a marker handled inside the loop, not SQL, and the delete runs last because it removes the
    // row the blob write targets.
    for (const QString& sql : {QStringLiteral("update PELLORA_MAIN set GROUPNAME = 'Web'"),
                               QStringLiteral("update PELLORA_MAIN set DAYSVALID = 30"),
                               QStringLiteral("update PELLORA_MAIN set COMMENT = 'plain note'"),
                               QStringLiteral("icon"), QStringLiteral("delete from PELLORA_MAIN")}) {
        if (sql == QStringLiteral("icon"))
            WriteBlobColumn(QByteArrayLiteral("BM\0"), QStringLiteral("PELLORA_MAIN"),
                            QStringLiteral("PELLORAINDEX"), key, QStringLiteral("FAVICON_BLOB"));
        else
            run(sql);
        const ChangeStamp after = ReadChangeStamp(connection());
        EXPECT_TRUE(after.entriesDiffer(before)) << sql.toStdString();
        before = after;
    }

    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(QStringLiteral("card"));
    ASSERT_TRUE(card.SaveToDatabase());
    // Saving a card moves the card part and leaves the entry part equal to the stamp after the
    // delete.
    const ChangeStamp withCard = ReadChangeStamp(connection());
    EXPECT_TRUE(withCard.cardsDiffer(before));
    EXPECT_FALSE(withCard.entriesDiffer(before));
}

TEST_F(ChangeStampTest, RowStampTellsAChangedAndAGoneItem)
{
    const int key = addEntry(QStringLiteral("mine"));
    const std::optional<qint64> opened = ReadRowStamp(connection(), false, key);
    ASSERT_TRUE(opened.has_value());
    // Two reads with no change in between give the same row stamp.
    EXPECT_EQ(ReadRowStamp(connection(), false, key), opened);
    addEntry(QStringLiteral("another"));
    EXPECT_EQ(ReadRowStamp(connection(), false, key), opened) << "another item's change is not this one's";
    run(QStringLiteral("update PELLORA_MAIN set TITLE = 'theirs' where PELLORAINDEX = %1").arg(key));
    // A plain SQL edit of this row's title moves its row stamp.
    EXPECT_NE(ReadRowStamp(connection(), false, key), opened);
    run(QStringLiteral("delete from PELLORA_MAIN where PELLORAINDEX = %1").arg(key));
    EXPECT_FALSE(ReadRowStamp(connection(), false, key).has_value());
    // The call with true and key 0 also yields no value on this database.
    EXPECT_FALSE(ReadRowStamp(connection(), true, 0).has_value());
}

} // namespace
