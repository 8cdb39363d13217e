#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/ListLoader.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/Statement.h"
#include "security/MasterKey.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ItemListDbTest : public DbFixture
{
protected:
    int addEntry(const QString& title, const QString& pass, int daysValid = 0)
    {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(title);
        entry.SetUserName(title.toLower());
        entry.SetPass(pass);
        entry.SetDaysValid(daysValid);
        EXPECT_TRUE(entry.SaveToDatabase(true));
        return entry.PelloraIndex();
    }
    QStringList titles(const ItemListModel& model, const QString& column = QStringLiteral("TITLE"))
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.text(row, column);
        return list;
    }
    void ageHistory(int key, int days)
    {
        DbStatement& update = dm1->sqlVarIBDAC;
        update.setSql(
            QStringLiteral("update PELLORA_HISTORY set MODIFIEDDATE = CURRENT_DATE - cast(:DAYS as integer) "
                           "where PELLORAINDEX = :KEY"));
        update.params().setInteger(QStringLiteral("DAYS"), days);
        update.params().setInteger(QStringLiteral("KEY"), key);
        update.execute();
        dm1->MainConnection.commitRetaining();
    }
};

TEST_F(ItemListDbTest, QuickFiltersMatchFirstLettersInAnyCaseAndShowAllRestoresTheOrder)
{
    for (const char* title : {"beta", "Alpha", "carrot", "Bank", "9 lives", "1st", "it's"})
        addEntry(QString::fromLatin1(title), QStringLiteral("p"));
    ItemListModel* model = CreateEntryListModel(nullptr);
    model->open(GetDbKey());
    EXPECT_EQ(titles(*model), (QStringList{"1st", "9 lives", "Alpha", "Bank", "beta", "carrot", "it's"}));
    model->quickFilter(QStringLiteral("ab"), 0);
    EXPECT_EQ(titles(*model), (QStringList{"Alpha", "Bank", "beta"}));
    model->quickFilter(QStringLiteral("#"), 2);
    EXPECT_EQ(titles(*model), (QStringList{"1st", "9 lives"}));
    model->quickFilter(QStringLiteral("ij"), 0);
    EXPECT_EQ(titles(*model), (QStringList{"it's"}));
    model->showAll();
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_EQ(model->text(0, QStringLiteral("USERNAME_CALC")), QStringLiteral("1st"));
    delete model;
}

// The select leaves the notes and icons out; a row reads its own when it shows them.
TEST_F(ItemListDbTest, BlobsAreReadForTheRowThatShowsThem)
{
    const int key = addEntry(QStringLiteral("Bank"), QStringLiteral("p"));
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(key));
    entry.SetComment(QStringLiteral("notes of the bank"));
    ASSERT_TRUE(entry.SaveToDatabase(false));
    const QString icon = MakeTestFolder(QStringLiteral("icon")) + QStringLiteral("/icon.bmp");
    QFile file(icon);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM icon bytes");
    file.close();
    ASSERT_TRUE(dm1->WriteBlobFromFile(icon, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"),
                                       false, key, QStringLiteral("FAVICON_BLOB")));
    addEntry(QStringLiteral("Mail"), QStringLiteral("p"));

    for (const bool notesInSelect : {false, true}) {
        std::unique_ptr<ItemListModel> model(CreateEntryListModel(nullptr));
        model->setNotesInSelect(notesInSelect);
        model->open(GetDbKey());
        ASSERT_EQ(model->rowCount(), 2);
        EXPECT_EQ(model->text(0, QStringLiteral("COMMENT_CALC")), QStringLiteral("notes of the bank"));
        EXPECT_EQ(model->text(1, QStringLiteral("COMMENT_CALC")), QString());
        const QModelIndex iconCell = model->index(0, model->columnOf(QStringLiteral("FAVICON_BLOB")));
        EXPECT_EQ(iconCell.data(ItemListModel::BlobRole).toByteArray(), QByteArray("BM icon bytes"));
        EXPECT_FALSE(model->index(1, iconCell.column()).data(ItemListModel::BlobRole).isValid());
    }
}

TEST_F(ItemListDbTest, CardsFilterOnTheirName)
{
    for (const char* name : {"Amex", "visa", "Debit"}) {
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QString::fromLatin1(name));
        card.SetSecurityCode(QStringLiteral("123"));
        ASSERT_TRUE(card.SaveToDatabase());
    }
    ItemListModel* model = CreateCardListModel(nullptr);
    model->open(GetDbKey());
    EXPECT_EQ(titles(*model, QStringLiteral("NAME")), (QStringList{"Amex", "Debit", "visa"}));
    model->quickFilter(QStringLiteral("uv"), 0);
    EXPECT_EQ(titles(*model, QStringLiteral("NAME")), (QStringList{"visa"}));
    EXPECT_EQ(model->text(0, QStringLiteral("SECURITYCODE_CALC")), QStringLiteral("123"));
    delete model;
}

TEST_F(ItemListDbTest, ExpiredNeedsAPositivePeriodAndAnOldEnoughNewestHistoryRow)
{
    const int never = addEntry(QStringLiteral("never expires"), QStringLiteral("a"), 0);
    const int expired = addEntry(QStringLiteral("expired"), QStringLiteral("b"), 30);
    const int fresh = addEntry(QStringLiteral("fresh"), QStringLiteral("c"), 30);
    ageHistory(never, 400);
    ageHistory(expired, 31);
    ageHistory(fresh, 29);
    ItemListModel* model = CreateEntryListModel(nullptr);
    model->open(GetDbKey());
    model->findExpiredPasswords();
    EXPECT_EQ(titles(*model), (QStringList{"expired"}));
    delete model;
}

TEST_F(ItemListDbTest, NotUniqueFindsEqualPasswordsStoredWithDifferentSeeds)
{
    addEntry(QStringLiteral("one"), QStringLiteral("shared"));
    addEntry(QStringLiteral("two"), QStringLiteral("unique"));
    addEntry(QStringLiteral("three"), QStringLiteral("shared"));
    ItemListModel* model = CreateEntryListModel(nullptr);
    model->open(GetDbKey());
    model->findNotUniquePasswords();
    EXPECT_EQ(titles(*model), (QStringList{"one", "three"}));
    delete model;
}

TEST_F(ItemListDbTest, DeletedEntriesLeaveTheListWithTheirHistory)
{
    std::vector<int> keys;
    for (const char* title : {"a", "b", "c", "d"})
        keys.push_back(addEntry(QString::fromLatin1(title), QStringLiteral("p")));
    DeletePelloraEntries({keys[0], keys[1], keys[3]});
    ItemListModel* model = CreateEntryListModel(nullptr);
    model->open(GetDbKey());
    EXPECT_EQ(titles(*model), (QStringList{"c"}));
    DbQuery history(dm1->MainConnection);
    history.setSql(QStringLiteral("select count(*) from PELLORA_HISTORY"));
    history.open();
    EXPECT_EQ(history.firstField().asInteger(), 1);
    delete model;
}

} // namespace
