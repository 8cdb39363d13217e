/*
 * Saves, loads, numbers and deletes entries and cards through TPellora_Main and TPellora_Card, and
 * checks the raw columns of the fixture's database. entry builds an entry with every field derived
 * from its title. stored reads one column back as written, so a test can see which values are
 * encrypted, which stay in clear, and whether SYNCVERSION or the blobs changed. Other tests cover
 * keys from an empty table up to the top of the int range, password history, failed saves that
 * must store nothing, the reuse check against an entry's earlier passwords, blob writes from
 * files, deletes that take history along, and the sync flag across a change of database.
 */
#include "CaseText.h"
#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/ItemReaders.h"
#include "db/OpenDatabase.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

using Records = DbFixture;

// Key -1 marks a new entry, and the save assigns the key. For the title "mail", the user name is
// "user of mail" and the notes are "notes" and "of mail" on two lines.
TPellora_Main entry(const QString& title, const QString& pass, int key = -1)
{
    TPellora_Main e;
    e.SetPelloraIndex(key);
    e.SetTitle(title);
    e.SetUserName(QStringLiteral("user of ") + title);
    e.SetPass(pass);
    e.SetDaysValid(30);
    e.SetGroupName(QStringLiteral("Group"));
    e.SetUrl(QStringLiteral("https://example.org"));
    e.SetComment(QStringLiteral("notes\nof ") + title);
    return e;
}

// The save asks for history. The returned key is the one the save wrote into the entry, and a
// failed save is reported without ending the test.
int saveNew(const QString& title, const QString& pass)
{
    TPellora_Main e = entry(title, pass);
    EXPECT_TRUE(e.SaveToDatabase(true));
    return e.PelloraIndex();
}

// One column of one row as stored.
DbValue stored(const QString& table, const QString& keyColumn, int key, const QString& column)
{
    // Table and column names are pasted into the SQL, and only the key is bound, so callers pass
    // fixed names only.
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select %1 from %2 where %3 = :KEY").arg(column, table, keyColumn));
    query.params().setInteger(QStringLiteral("KEY"), key);
    query.open();
    // When no row has that key, a default DbValue comes back instead of a field.
    return query.eof() ? DbValue() : query.firstField();
}

DbValue storedEntry(int key, const QString& column)
{
    return stored(QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"), key, column);
}

TEST_F(Records, FirstKeysAndHistoryNumbersStartAtZero)
{
    // In an empty table the first new entry gets key 0 and the next gets 1, so the next key is max
    // + 1, or 0 when the table is empty.
    EXPECT_EQ(saveNew(QStringLiteral("first"), QStringLiteral("p1")), 0);
    EXPECT_EQ(saveNew(QStringLiteral("second"), QStringLiteral("p2")), 1);
    TPellora_Main changed = entry(QStringLiteral("first"), QStringLiteral("p1 new"), 0);
    ASSERT_TRUE(changed.SaveToDatabase(true));

    // A first save with history already writes a row, so after one change entry 0 has two rows,
    // numbered 1 and 0, newest first.
    const std::vector<HistoryRow> history = ReadPasswordHistory(0);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].listNr, 1); // newest first
    EXPECT_EQ(history[0].pass, QStringLiteral("p1 new"));
    EXPECT_EQ(history[1].listNr, 0);
    EXPECT_EQ(history[1].pass, QStringLiteral("p1"));
    EXPECT_EQ(history[1].modifiedDate, QDate::currentDate());
    // History numbers count per entry: entry 1's only row is number 0.
    EXPECT_EQ(ReadPasswordHistory(1).at(0).listNr, 0);

    // Cards are numbered apart from entries, again from 0. Setting the key back to -1 makes the
    // next save a new card.
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    ASSERT_TRUE(card.SaveToDatabase());
    EXPECT_EQ(card.PelloraCardIndex(), 0);
    card.SetPelloraCardIndex(-1);
    ASSERT_TRUE(card.SaveToDatabase());
    EXPECT_EQ(card.PelloraCardIndex(), 1);
}

// A key or history number at the top of the range leaves no room for max + 1: the save is refused,
// never given a key that wrapped round to a negative number.
TEST_F(Records, KeysAtTheTopOfTheRangeAreRefusedNotWrapped)
{
    // A row written straight into the table at int max leaves no max + 1 for the next new entry.
    const int top = std::numeric_limits<int>::max();
    DbStatement statement(dm1->MainConnection);
    statement.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (%1, 'Top')").arg(top));
    statement.execute();
    TPellora_Main added = entry(QStringLiteral("Next"), QStringLiteral("pw"));
    EXPECT_FALSE(added.SaveToDatabase(true));
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(QStringLiteral("Card"));
    // The card table has its own keys, so a card still saves here.
    ASSERT_TRUE(card.SaveToDatabase());

    statement.setSql(
        QStringLiteral("insert into PELLORA_CARD (PELLORACARDINDEX, NAME) values (%1, 'Top')").arg(top));
    statement.execute();
    TPellora_Card next;
    next.SetPelloraCardIndex(-1);
    next.SetCardName(QStringLiteral("Next"));
    EXPECT_FALSE(next.SaveToDatabase());

    // With history number max stored for the entry at the top, saving its changed password with
    // history would need number max + 1, so that save is refused too.
    statement.setSql(
        QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS) values (%1, %1, 'x')")
            .arg(top));
    statement.execute();
    TPellora_Main topEntry = entry(QStringLiteral("Top"), QStringLiteral("changed"), top);
    EXPECT_FALSE(topEntry.SaveToDatabase(true));

    // The one-row RDB$DATABASE lets the three counts add up in a single select. Any negative key
    // or history number would make the sum non-zero.
    DbQuery negative(dm1->MainConnection);
    negative.setSql(
        QStringLiteral("select (select count(*) from PELLORA_MAIN where PELLORAINDEX < 0) + "
                       "(select count(*) from PELLORA_CARD where PELLORACARDINDEX < 0) + "
                       "(select count(*) from PELLORA_HISTORY where LISTNR < 0) from RDB$DATABASE"));
    negative.open();
    EXPECT_EQ(negative.firstField().asInteger(), 0);
}

TEST_F(Records, EntryRoundTripsWithApostrophesAndSecretsEncrypted)
{
    // Apostrophes, a character outside the basic plane, and 5000 apostrophes in the notes: quoting
    // must not break, and the text must survive whole. The save is done without history.
    TPellora_Main e = entry(QStringLiteral("O'Brien's bank"), QStringLiteral("pa'ss ü😀"));
    e.SetGroupName(QStringLiteral("it's"));
    e.SetUrl(QStringLiteral("https://x.org/?q='a'"));
    e.SetComment(QString(5000, QLatin1Char('\'')));
    ASSERT_TRUE(e.SaveToDatabase(false));

    // The first entry of a fresh database, so key 0.
    EXPECT_EQ(storedEntry(0, QStringLiteral("TITLE")).asString(), QStringLiteral("O'Brien's bank"));
    EXPECT_EQ(storedEntry(0, QStringLiteral("GROUPNAME")).asString(), QStringLiteral("it's"));
    EXPECT_EQ(storedEntry(0, QStringLiteral("URL")).asString(), QStringLiteral("https://x.org/?q='a'"));
    EXPECT_EQ(storedEntry(0, QStringLiteral("SYNCVERSION")).asInteger(), 0);
    // The stored password differs from the one typed, yet decrypts to it with the database key.
    const QString storedPass = storedEntry(0, QStringLiteral("PASS")).asString();
    EXPECT_NE(storedPass, e.Pass());
    EXPECT_EQ(DecryptText(storedPass, GetDbKey()), e.Pass());

    TPellora_Main loaded;
    ASSERT_TRUE(loaded.LoadFromDatabase(0));
    EXPECT_EQ(loaded.Title(), e.Title());
    EXPECT_EQ(loaded.UserName(), e.UserName());
    EXPECT_EQ(loaded.Pass(), e.Pass());
    EXPECT_EQ(loaded.DaysValid(), 30);
    EXPECT_EQ(loaded.GroupName(), e.GroupName());
    EXPECT_EQ(loaded.Url(), e.Url());
    EXPECT_EQ(loaded.Comment(), e.Comment());
    // Loading a key that has no row returns false.
    EXPECT_FALSE(loaded.LoadFromDatabase(7));
}

TEST_F(Records, HistoryGrowsOnlyWhenAskedAndSyncVersionIsKept)
{
    const int key = saveNew(QStringLiteral("mail"), QStringLiteral("same"));
    DbStatement bump(dm1->MainConnection);
    // Sets SYNCVERSION on every row, here the only one, to a value no save writes, so a later save
    // that changes it would show.
    bump.setSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 7"));
    bump.execute();

    TPellora_Main retitled = entry(QStringLiteral("mail, renamed"), QStringLiteral("same"), key);
    // Without history asked, a save with the same password leaves the one row from the first save.
    ASSERT_TRUE(retitled.SaveToDatabase(false));
    EXPECT_EQ(ReadPasswordHistory(key).size(), 1u);
    EXPECT_EQ(storedEntry(key, QStringLiteral("TITLE")).asString(), QStringLiteral("mail, renamed"));
    EXPECT_EQ(storedEntry(key, QStringLiteral("SYNCVERSION")).asInteger(), 7);

    // The same password saved again is stored as a different text (random seed).
    const QString before = storedEntry(key, QStringLiteral("PASS")).asString();
    ASSERT_TRUE(retitled.SaveToDatabase(false));
    EXPECT_NE(storedEntry(key, QStringLiteral("PASS")).asString(), before);

    TPellora_Main repassed = entry(QStringLiteral("mail"), QStringLiteral("new one"), key);
    // With history asked, a new row is added, and SYNCVERSION still keeps the value set by hand.
    ASSERT_TRUE(repassed.SaveToDatabase(true));
    EXPECT_EQ(ReadPasswordHistory(key).size(), 2u);
    EXPECT_EQ(storedEntry(key, QStringLiteral("SYNCVERSION")).asInteger(), 7);
}

TEST_F(Records, FailedSaveStoresNothingAndTheDatabaseStaysUsable)
{
    const int key = saveNew(QStringLiteral("kept"), QStringLiteral("old"));

    // 101 characters is more than the title column takes, so the save fails and the entry keeps
    // key -1.
    TPellora_Main tooLong = entry(QString(101, QLatin1Char('t')), QStringLiteral("x"));
    EXPECT_FALSE(tooLong.SaveToDatabase(true));
    EXPECT_EQ(tooLong.PelloraIndex(), -1);

    // The update fails after nothing else ran; with history asked, no history row may stay either.
    TPellora_Main badUpdate = entry(QStringLiteral("kept"), QStringLiteral("new"), key);
    badUpdate.SetGroupName(QString(101, QLatin1Char('g')));
    EXPECT_FALSE(badUpdate.SaveToDatabase(true));

    // Key 42 has no row, so the update finds nothing and the save reports failure.
    TPellora_Main missing = entry(QStringLiteral("gone"), QStringLiteral("x"), 42);
    EXPECT_FALSE(missing.SaveToDatabase(true));

    // After the commit, only the first save is left: one entry, its one history row, and the old
    // password. The next key is key + 1, so no failed save took a key.
    dm1->MainConnection.commitRetaining();
    const ItemCounts counts = CountItems();
    EXPECT_EQ(counts.entries, 1);
    EXPECT_EQ(counts.historyRows, 1);
    TPellora_Main loaded;
    ASSERT_TRUE(loaded.LoadFromDatabase(key));
    EXPECT_EQ(loaded.Pass(), QStringLiteral("old"));
    EXPECT_EQ(saveNew(QStringLiteral("next"), QStringLiteral("y")), key + 1);
}

// One candidate password: key is the entry it is checked for (-1 for a new one), and allowed is
// the expected result of CheckPassword.
struct ReuseCase
{
    const char* name;
    int key;
    const char* pass;
    bool allowed;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const ReuseCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

// Mixes the database fixture with the parameter interface, so each case gets a fresh database.
class CheckPasswordTest : public DbFixture, public ::testing::WithParamInterface<ReuseCase>
{
};

TEST_P(CheckPasswordTest, RefusesExactlyTheEntrysEarlierPasswords)
{
    // Entry 0 is given the history "first" and then "second"; entry 1 has its own password, which
    // belongs to no earlier version of entry 0.
    const int edited = saveNew(QStringLiteral("edited"), QStringLiteral("first"));
    TPellora_Main second = entry(QStringLiteral("edited"), QStringLiteral("second"), edited);
    ASSERT_TRUE(second.SaveToDatabase(true));
    saveNew(QStringLiteral("other"), QStringLiteral("of another entry"));

    TPellora_Main candidate =
        entry(QStringLiteral("edited"), QString::fromUtf8(GetParam().pass), GetParam().key);
    EXPECT_EQ(candidate.CheckPassword(), GetParam().allowed);
}

// Only an exact earlier password of the same entry is refused: case changes, another entry's
// password and any password of a new entry all pass.
INSTANTIATE_TEST_SUITE_P(Cases, CheckPasswordTest,
                         ::testing::Values(ReuseCase{"Oldest", 0, "first", false},
                                           ReuseCase{"Newest", 0, "second", false},
                                           ReuseCase{"Fresh", 0, "third", true},
                                           ReuseCase{"CaseMatters", 0, "First", true},
                                           ReuseCase{"AnotherEntrysPassword", 0, "of another entry", true},
                                           ReuseCase{"NewEntry", -1, "first", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every card field is filled, with an apostrophe and a non-ASCII letter among them.
TEST_F(Records, CardRoundTripsWithOnlyNameAndWebsiteInClear)
{
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(QStringLiteral("Visa d'or"));
    card.SetPin(QStringLiteral("1234"));
    card.SetBank(QStringLiteral("Bänk"));
    card.SetBankPhone(QStringLiteral("+46 8 123"));
    card.SetBankPhoneCode(QStringLiteral("99"));
    card.SetBankWebsite(QStringLiteral("https://bank.example"));
    card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
    card.SetNameOnCard(QStringLiteral("A N Other"));
    card.SetSecurityCode(QStringLiteral("321"));
    card.SetExpirationMonth(QStringLiteral("04"));
    card.SetExpirationYear(QStringLiteral("2031"));
    card.SetAddress1(QStringLiteral("1 Main St"));
    card.SetAddress2(QStringLiteral("Flat 2"));
    card.SetCity(QStringLiteral("Town"));
    card.SetState_Province(QStringLiteral("State"));
    card.SetZip_PostalCode(QStringLiteral("12345"));
    card.SetCountry(QStringLiteral("Country"));
    card.SetComment(QStringLiteral("card notes"));
    ASSERT_TRUE(card.SaveToDatabase());

    auto column = [&](const char* name) {
        return stored(QStringLiteral("PELLORA_CARD"), QStringLiteral("PELLORACARDINDEX"),
                      card.PelloraCardIndex(), QLatin1String(name))
            .asString();
    };
    // Only the name and the website are stored as typed. The PIN and the notes decrypt to their
    // values, and the card number is not stored in clear.
    EXPECT_EQ(column("NAME"), card.CardName());
    EXPECT_EQ(column("BANKWEBSITE"), card.BankWebsite());
    EXPECT_EQ(DecryptText(column("PIN"), GetDbKey()), card.Pin());
    EXPECT_EQ(DecryptText(column("COMMENT"), GetDbKey()), card.Comment());
    EXPECT_NE(column("CARDNUMBER"), card.CardNumber());

    // Saving again with the same key updates the card, so there is still one card, holding the new
    // city.
    card.SetCity(QStringLiteral("Other town"));
    ASSERT_TRUE(card.SaveToDatabase());
    TPellora_Card loaded;
    ASSERT_TRUE(loaded.LoadFromDatabase(card.PelloraCardIndex()));
    EXPECT_EQ(loaded.CardName(), card.CardName());
    EXPECT_EQ(loaded.Pin(), card.Pin());
    EXPECT_EQ(loaded.Bank(), card.Bank());
    EXPECT_EQ(loaded.BankPhone(), card.BankPhone());
    EXPECT_EQ(loaded.BankPhoneCode(), card.BankPhoneCode());
    EXPECT_EQ(loaded.BankWebsite(), card.BankWebsite());
    EXPECT_EQ(loaded.CardNumber(), card.CardNumber());
    EXPECT_EQ(loaded.NameOnCard(), card.NameOnCard());
    EXPECT_EQ(loaded.SecurityCode(), card.SecurityCode());
    EXPECT_EQ(loaded.ExpirationMonth(), card.ExpirationMonth());
    EXPECT_EQ(loaded.ExpirationYear(), card.ExpirationYear());
    EXPECT_EQ(loaded.Address1(), card.Address1());
    EXPECT_EQ(loaded.Address2(), card.Address2());
    EXPECT_EQ(loaded.City(), QStringLiteral("Other town"));
    EXPECT_EQ(loaded.State_Province(), card.State_Province());
    EXPECT_EQ(loaded.Zip_PostalCode(), card.Zip_PostalCode());
    EXPECT_EQ(loaded.Country(), card.Country());
    EXPECT_EQ(loaded.Comment(), card.Comment());
    EXPECT_EQ(CountItems().cards, 1);
}

TEST_F(Records, BlobsAreWrittenFromFilesAndCleared)
{
    const int key = saveNew(QStringLiteral("icon"), QStringLiteral("p"));
    const QString folder = MakeTestFolder(QStringLiteral("icons"));
    const QString icon = folder + QStringLiteral("/icon.bmp");
    // 822 bytes holding 0, 1, 2 and on: the cast wraps them, so byte 256 is 0 again, and every
    // byte value occurs, zero included.
    QByteArray bytes(822, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    WriteTextFile(icon, bytes);
    const QString table = QStringLiteral("PELLORA_MAIN");
    const QString keyColumn = QStringLiteral("PELLORAINDEX");
    const QString blob = QStringLiteral("FAVICON_BLOB");

    // The fourth argument false keeps the file; the write with true, further down, deletes it
    // afterwards.
    ASSERT_TRUE(dm1->WriteBlobFromFile(icon, table, keyColumn, false, key, blob));
    EXPECT_TRUE(QFile::exists(icon));
    EXPECT_EQ(storedEntry(key, blob).asBytes(), bytes);

    // A missing file changes nothing.
    EXPECT_TRUE(
        dm1->WriteBlobFromFile(folder + QStringLiteral("/none.bmp"), table, keyColumn, true, key, blob));
    EXPECT_EQ(storedEntry(key, blob).asBytes(), bytes);
    // Names that are no plain identifiers never reach the database.
    EXPECT_FALSE(
        dm1->WriteBlobFromFile(icon, table, QStringLiteral("PELLORAINDEX = 0 or 1"), true, key, blob));
    EXPECT_TRUE(QFile::exists(icon));

    // ClearBlob leaves the column null, not an empty value.
    EXPECT_TRUE(dm1->ClearBlob(table, keyColumn, blob, key));
    EXPECT_TRUE(storedEntry(key, blob).isNull());

    ASSERT_TRUE(dm1->WriteBlobFromFile(icon, table, keyColumn, true, key, blob));
    EXPECT_FALSE(QFile::exists(icon));
    EXPECT_EQ(storedEntry(key, blob).asBytes(), bytes);
}

TEST_F(Records, DeletingEntriesTakesTheirHistoryAlong)
{
    // Four entries, each saved with "a" and then "b" with history asked, have two history rows
    // each, eight in all.
    for (int i = 0; i < 4; ++i) {
        const int key = saveNew(QStringLiteral("entry %1").arg(i), QStringLiteral("a"));
        TPellora_Main changed = entry(QStringLiteral("entry %1").arg(i), QStringLiteral("b"), key);
        ASSERT_TRUE(changed.SaveToDatabase(true));
    }
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    ASSERT_TRUE(card.SaveToDatabase());

    // Deleting entries 0, 2 and 3 leaves entry 1 and its two rows; the card is not touched.
    DeletePelloraEntries({0, 2, 3});
    ItemCounts counts = CountItems();
    EXPECT_EQ(counts.entries, 1);
    EXPECT_EQ(counts.historyRows, 2);
    EXPECT_EQ(ReadPasswordHistory(1).size(), 2u);
    EXPECT_EQ(counts.cards, 1);

    // Deleting a card takes no history along.
    DeletePelloraCards({card.PelloraCardIndex()});
    counts = CountItems();
    EXPECT_EQ(counts.cards, 0);
    EXPECT_EQ(counts.historyRows, 2);
}

TEST_F(Records, MarkNeedsSyncSetsTheFlagAndLeavingTheDatabaseKeepsIt)
{
    // A fresh database starts without the flag.
    EXPECT_FALSE(ReadNeedsSync());
    MarkNeedsSync();
    EXPECT_TRUE(ReadNeedsSync());
    // The flag has no commit of its own; moving on to a new database must not drop it.
    ASSERT_FALSE(CreateTestDatabase(QStringLiteral("next.fdb")).isEmpty());
    ASSERT_TRUE(OpenDatabase(databasePath, QString::fromLatin1(kTestMasterPassword)));
    EXPECT_TRUE(ReadNeedsSync());
}

} // namespace
