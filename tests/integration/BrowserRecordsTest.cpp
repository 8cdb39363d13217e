// The browser's view of a real database: the links it keeps in memory follow every kind of write, and
// the browser connections move with a master-password change.
#include "DbFixture.h"

#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/OpenDatabase.h"
#include "db/PelloraMain.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "integration/browser/BrowserLinkIndex.h"
#include "integration/browser/BrowserRecords.h"
#include "security/MasterKey.h"
#include "sync/ChangeMasterPassword.h"

#include <functional>

namespace {

// Starts from index -1, saves with SaveToDatabase(true) and returns the entry's index as it stands
// after the save; tests use that index to address the row later.
int addEntry(const QString& title, const QString& url)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(title);
    entry.SetUrl(url);
    entry.SetPass(QStringLiteral("pw"));
    EXPECT_TRUE(entry.SaveToDatabase(true));
    return entry.PelloraIndex();
}

// Looks up through the index on the main connection and returns the titles sorted, so that
// comparisons do not depend on the order Find returns them in.
QStringList titlesFor(BrowserLinkIndex& index, const QStringList& hints)
{
    QStringList titles;
    for (const BrowserLink& link : index.Find(dm1->MainConnection, hints))
        titles.append(link.title);
    titles.sort();
    return titles;
}

// Runs raw SQL on the given connection through DbStatement, reaching the table without going
// through the entry classes.
void runSql(DbConnection& connection, const QString& sql)
{
    DbStatement statement(connection);
    statement.setSql(sql);
    statement.execute();
}

} // namespace

class BrowserLinkIndexTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Only Shop's index is kept, because the writer cases change that row. The entry with an
        // empty link must never appear in any lookup.
        shop = addEntry(QStringLiteral("Shop"), QStringLiteral("https://shop.example"));
        addEntry(QStringLiteral("Mail"), QStringLiteral("https://MAIL.example/inbox"));
        addEntry(QStringLiteral("No link"), QString());
    }
    int shop = -1;
    // gtest builds a fresh fixture for each test, so the Reads count checked below covers only
    // this test's lookups.
    BrowserLinkIndex index;
};

TEST_F(BrowserLinkIndexTest, FindsByHintIgnoringCaseAndReadsTheTableOnlyAfterAWrite)
{
    // The letter case differs in both directions: the stored host is "MAIL.example" and the hint
    // is "mail.EXAMPLE".
    EXPECT_EQ(titlesFor(index, {"mail.EXAMPLE"}), QStringList({"Mail"}));
    EXPECT_EQ(titlesFor(index, {"shop.example", "nothing"}), QStringList({"Shop"}));
    // An empty hint list returns every entry that has a link, which leaves out "No link".
    EXPECT_EQ(titlesFor(index, {}), QStringList({"Mail", "Shop"})) << "every entry with a link";
    // Three lookups cost one table read, because nothing was written between them.
    EXPECT_EQ(index.Reads(), 1);

    // A write between lookups costs exactly one new read at the next lookup; the lookup after that
    // is answered from memory again.
    addEntry(QStringLiteral("Shop 2"), QStringLiteral("https://shop.example/2"));
    EXPECT_EQ(titlesFor(index, {"shop.example"}), QStringList({"Shop", "Shop 2"}));
    EXPECT_EQ(index.Reads(), 2);
    EXPECT_EQ(titlesFor(index, {"shop.example"}), QStringList({"Shop", "Shop 2"}));
    EXPECT_EQ(index.Reads(), 2);
}

// Each writer changes the Shop entry in its own way; the next request sees the change.
struct WriterCase
{
    const char* name;
    // Receives Shop's row index, the database file for cases that open their own connection, and
    // the index for cases that look up while a change is still pending.
    std::function<void(int shop, const QString& databasePath, BrowserLinkIndex& index)> write;
    QStringList expected; // the titles found for "example" afterwards
};

class BrowserLinkIndexWriters : public BrowserLinkIndexTest, public ::testing::WithParamInterface<WriterCase>
{
};

TEST_P(BrowserLinkIndexWriters, TheNextRequestSeesTheChange)
{
    // Precondition: both linked entries match "example" before the write, so any change in the
    // result comes from the write itself.
    ASSERT_EQ(titlesFor(index, {"example"}), QStringList({"Mail", "Shop"}));
    GetParam().write(shop, databasePath, index);
    EXPECT_EQ(titlesFor(index, {"example"}), GetParam().expected);
}

const WriterCase kWriters[] = {
    {"EditorSave",
     [](int shop, const QString&, BrowserLinkIndex&) {
         TPellora_Main entry;
         // Loads the existing row and saves it with false, moving its link to a host that no
         // longer contains "example".
         ASSERT_TRUE(entry.LoadFromDatabase(shop));
         entry.SetUrl(QStringLiteral("https://shop.elsewhere"));
         ASSERT_TRUE(entry.SaveToDatabase(false));
     },
     {"Mail"}},
    {"Delete", [](int shop, const QString&, BrowserLinkIndex&) { DeletePelloraEntries({shop}); }, {"Mail"}},
    {"NewEntry",
     [](int, const QString&, BrowserLinkIndex&) {
         addEntry(QStringLiteral("Bank"), QStringLiteral("https://bank.example"));
     },
     {"Bank", "Mail", "Shop"}},
    // A change taken back (an editor's save that failed half-way) is no change either.
    {"RolledBackToASavepoint",
     [](int shop, const QString&, BrowserLinkIndex& index) {
         // The savepoint lives only until the end of this lambda; the expected titles require the
         // update to be undone once it goes out of scope.
         DbSavepoint savepoint(dm1->MainConnection);
         runSql(dm1->MainConnection,
                QStringLiteral("update PELLORA_MAIN set TITLE = 'Gone' where PELLORAINDEX = %1").arg(shop));
         // The index is read while the change stands, then the savepoint takes it back.
         ASSERT_EQ(titlesFor(index, {"example"}), QStringList({"Gone", "Mail"}));
     },
     {"Mail", "Shop"}},
    // Another connection of this process (the engine's read-committed view shows its commit).
    {"CommitOfAnotherConnection",
     [](int shop, const QString& path, BrowserLinkIndex&) {
         // A separate connection to the same file. Its committed update, which empties Shop's URL,
         // is what the index must notice.
         DbConnection other;
         other.setDatabase(path);
         other.connect();
         other.startTransaction();
         runSql(other, QStringLiteral("update PELLORA_MAIN set URL = '' where PELLORAINDEX = %1").arg(shop));
         other.commit();
     },
     {"Mail"}},
    // The window locks, another program changes the file, the window logs on again.
    {"ChangedWhileClosed",
     [](int shop, const QString& path, BrowserLinkIndex&) {
         // The change is made while the main connection is closed, and after reopening with the
         // test master password the lookup must show the renamed title.
         dm1->CloseDatabase();
         {
             DbConnection other;
             other.setDatabase(path);
             other.connect();
             other.startTransaction();
             runSql(other, QStringLiteral("update PELLORA_MAIN set TITLE = 'Renamed' where PELLORAINDEX = %1")
                               .arg(shop));
             other.commit();
         }
         ASSERT_TRUE(OpenDatabase(path, QString::fromLatin1(kTestMasterPassword)));
     },
     {"Mail", "Renamed"}},
};

// The name function makes each case's name the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Writes, BrowserLinkIndexWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                             return std::string(info.param.name);
                         });

class BrowserAssociationsTest : public DbFixture
{
};

TEST_F(BrowserAssociationsTest, SurviveAMasterPasswordChange)
{
    // Default Hooks are enough, since only the storing and reading of the association text is
    // exercised.
    BrowserRecords records{BrowserRecords::Hooks{}};
    // The text must come back byte for byte, not merely as equivalent JSON.
    const QByteArray stored = R"({"my browser":{"key":"a2V5"}})";
    ASSERT_TRUE(records.storeAssociations(stored));
    // The key from before the change, kept so the test can prove below that the password change
    // really replaced it.
    const QString oldKey = GetDbKey();

    const QString password = QStringLiteral("a new master password 42!");
    ASSERT_TRUE(ChangeMasterPassword(QString::fromLatin1(kTestMasterPassword), password, password));
    ASSERT_NE(GetDbKey(), oldKey);
    EXPECT_EQ(records.associations(), stored);

    // After a logon with the new password as well.
    dm1->CloseDatabase();
    // Reading after a fresh logon that only the new password allows shows that the associations
    // are still readable under the new key.
    ASSERT_TRUE(OpenDatabase(databasePath, password));
    EXPECT_EQ(records.associations(), stored);
}
