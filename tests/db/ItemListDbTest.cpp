/*
 * Checks the entry and card lists against a real database. Entries and cards are saved through
 * TPellora_Main and TPellora_Card, then a model from CreateEntryListModel or CreateCardListModel
 * is opened with the database key. The model is narrowed with quickFilter, findExpiredPasswords or
 * findNotUniquePasswords, and its cells are read back through text, decryptedValue and BlobRole.
 * The fixture saves entries and backdates their history rows. A model is always opened before it
 * is filtered, and the test owns and deletes it.
 */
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
    // Saves a new entry (index -1) whose user name is the title in lower case, so tests can check
    // the decrypted user name column against it. Returns the key the save assigned.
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
    // Reads one column down the rows the model shows now, so the result follows the current
    // filter; cards keep their name in NAME rather than TITLE.
    QStringList titles(const ItemListModel& model, const QString& column = QStringLiteral("TITLE"))
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.text(row, column);
        return list;
    }
    // Backdates every history row of the entry to the given number of days before today and
    // commits, before any model is opened on the data.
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

// The list sorts ignoring case, with digits first. "ab" keeps titles starting with a or b in
// either case, "#" with tag 2 keeps those starting with a digit, and "ij" keeps it's. showAll
// brings back all seven rows in the first order, with user names decrypted.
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

// A title and the one button it is listed under, in both views.
struct FirstLetterCase
{
    const char* name;
    const char* title; // UTF-8
    const char* button;
};

void PrintTo(const FirstLetterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Accented and joined Latin letters fold to their base letter: Ü to u, ß to s, Æ to a, Ø to o. A
// leading quote or bracket is passed over. Digits, Cyrillic, Greek, CJK and titles made only of
// signs go under #.
const FirstLetterCase kFirstLetters[] = {
    {"PlainUpper", "Bank", "ab"},
    {"PlainLower", "zoo", "yz"},
    {"UmlautUpper", "Übersicht", "uv"},
    {"UmlautLower", "ähnlich", "ab"},
    {"AcuteE", "école", "ef"},
    {"SharpS", "ßtraße", "st"},
    {"Ae", "Æble", "ab"},
    {"SlashedO", "Øl", "op"},
    {"CedillaC", "Çava", "cd"},
    {"Digit", "1st", "#"},
    {"Cyrillic", "Почта", "#"},
    {"Greek", "Ωmega", "#"},
    {"Cjk", "邮件", "#"},
    {"QuoteInFront", "'quoted", "qr"},
    {"BracketInFront", "(old) mail", "op"},
    {"OnlySigns", "%%%", "#"},
};

class QuickFilterLetters : public ItemListDbTest, public ::testing::WithParamInterface<FirstLetterCase>
{
};

// Each of the fourteen buttons is tried on an entry and a card with the same title. The title must
// appear under its own button and under no other.
TEST_P(QuickFilterLetters, ATitleIsListedUnderTheButtonOfItsFoldedFirstLetterOnly)
{
    const QString title = QString::fromUtf8(GetParam().title);
    const QString button = QString::fromUtf8(GetParam().button);
    addEntry(title, QStringLiteral("p"));
    addEntry(QStringLiteral("Mail"), QStringLiteral("p"));
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(title);
    ASSERT_TRUE(card.SaveToDatabase());
    const QStringList captions{"ab", "cd", "ef", "gh", "ij", "kl", "mn", "op", "qr", "st", "uv", "wx", "yz"};
    std::unique_ptr<ItemListModel> entries(CreateEntryListModel(nullptr));
    std::unique_ptr<ItemListModel> cards(CreateCardListModel(nullptr));
    entries->open(GetDbKey());
    cards->open(GetDbKey());
    for (const QString& caption : captions + QStringList{QStringLiteral("#")}) {
        const bool expected = caption == button;
        // The # button is filtered with tag 2, the letter pairs with tag 0.
        const int tag = caption == QLatin1String("#") ? 2 : 0;
        entries->quickFilter(caption, tag);
        cards->quickFilter(caption, tag);
        EXPECT_EQ(titles(*entries).contains(title), expected) << caption.toStdString();
        EXPECT_EQ(titles(*cards, QStringLiteral("NAME")).contains(title), expected) << caption.toStdString();
        // Decrypted columns of the rows kept are there as after any select.
        if (expected) {
            // The user name of the kept row is decrypted and equals the lower-cased title addEntry
            // gave it.
            EXPECT_EQ(entries->text(int(titles(*entries).indexOf(title)), QStringLiteral("USERNAME_CALC")),
                      title.toLower());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Titles, QuickFilterLetters, ::testing::ValuesIn(kFirstLetters),
                         [](const ::testing::TestParamInfo<FirstLetterCase>& info) {
                             return std::string(info.param.name);
                         });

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
    // Stores the file's bytes as the FAVICON_BLOB of the row with this key.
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

// Cards sort by name ignoring case. "uv" keeps only visa, and decryptedValue returns its security
// code in plain text.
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
    EXPECT_EQ(model->decryptedValue(0, QStringLiteral("SECURITYCODE")), QStringLiteral("123"));
    delete model;
}

// A period of 0 never expires, even with a history row 400 days old. With a period of 30, a row 31
// days old counts as expired and one 29 days old does not.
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

// Both "shared" entries are found even though each was stored encrypted on its own, so the
// comparison is on decrypted passwords; the unique one is left out.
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

// Deleting three of the four entries leaves one listed entry and one history row, the one saved
// with c. The history of the deleted entries goes with them.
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
