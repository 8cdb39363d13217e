// Two machines with one master password kept in step through a real FTP server: what each round of
// uploads and downloads leaves on both sides.
#include "DbFixture.h"
#include "FtpServerFixture.h"
#include "OldDatabaseFixture.h"
#include "SyncTestSupport.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/ItemDelete.h"
#include "db/OpenDatabase.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"
#include "sync/FtpSettingsStore.h"
#include "sync/FtpTransfer.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both databases are created and opened with this one password.
const QString kPassword = QString::fromLatin1(kTestMasterPassword);

// The fixture holds two databases, A and B, that sync through one directory on a local FTP server.
// Tests open one database at a time, and every helper acts on the one that is open.
class SyncRoundTrip : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The server starts with default options, and the sync directory is made under its root so
        // that the directory configure names already exists.
        server = std::make_unique<FtpServer>(FtpServerOptions{});
        ASSERT_TRUE(server->running());
        QDir(server->root()).mkpath(QStringLiteral("sync"));
        DataModuleDestroy();
        // Both databases carry the same file name, so they share one sync file on the server.
        pathA = CreateTestDatabase(QStringLiteral("Work.fdb"));
        // This runs while A is open, so A's own settings receive the FTP login; A is then closed
        // so that B can be created and configured the same way.
        configure();
        ASSERT_TRUE(dm1->CloseDatabase());
        pathB = CreateTestDatabase(QStringLiteral("Work.fdb"));
        configure();
        ASSERT_TRUE(dm1->CloseDatabase());
    }
    void TearDown() override
    {
        // dm1 is checked first because a test may leave no data module, as the foreign-password
        // test does when it destroys it.
        if (dm1)
            dm1->CloseDatabase();
        server.reset();
        DbFixture::TearDown();
    }
    // The FTP passwords are stored under the open database's key, so each database stores its own.
    void configure(bool reachable = true)
    {
        // The server's own login is the starting point. With reachable false, a wrong password is
        // stored, which makes the next upload fail at login.
        FtpSettings s = server->settings();
        s.directory = QStringLiteral("sync");
        if (!reachable)
            s.password = QStringLiteral("not the password");
        ASSERT_TRUE(SaveFtpSettings(s));
    }
    // A failed ASSERT inside a helper ends only that helper, not the test that called it.
    void open(const QString& path) { ASSERT_TRUE(OpenDatabase(path, kPassword)); }
    void close() { ASSERT_TRUE(dm1->CloseDatabase()); }
    void upload()
    {
        // The needs-sync flag is set before every upload, and a failure prints each text recorded
        // in messages.
        MarkNeedsSync();
        ASSERT_TRUE(UploadtoFTP()) << messages.texts().join('\n').toStdString();
    }
    void download() { ASSERT_TRUE(DownloadFromFTP()) << messages.texts().join('\n').toStdString(); }
    // The titles of the open database, by key.
    std::map<int, QString> titles()
    {
        // A std::map keyed by entry key lets two snapshots be compared with == whatever order the
        // rows were read in.
        std::map<int, QString> byKey;
        for (const auto& [key, entry] : StoredEntries())
            byKey[key] = entry.title;
        return byKey;
    }
    QString passOf(int key)
    {
        // The record class gives the password in the form the tests compare against plain text,
        // unlike StoredEntry::pass. A failed load is only reported, and Pass() is still returned.
        TPellora_Main entry;
        EXPECT_TRUE(entry.LoadFromDatabase(key));
        return entry.Pass();
    }
    void changePassword(int key, const QString& pass)
    {
        TPellora_Main entry;
        ASSERT_TRUE(entry.LoadFromDatabase(key));
        entry.SetPass(pass);
        MarkNeedsSync();
        ASSERT_TRUE(entry.SaveToDatabase(true));
    }
    // A and B both hold Bank and Mail after one round.
    void bothInStep()
    {
        // After this round, Bank and Mail carry A's keys on both sides, because B received them by
        // download.
        open(pathA);
        bank = AddEntry(QStringLiteral("Bank"), QStringLiteral("bank pw"));
        mail = AddEntry(QStringLiteral("Mail"), QStringLiteral("mail pw"));
        upload();
        close();
        open(pathB);
        download();
        close();
    }

    std::unique_ptr<FtpServer> server;
    QString pathA, pathB;
    int bank = -1, mail = -1;
};

TEST_F(SyncRoundTrip, AddsAHistoryRowOnlyWhenAPasswordChanged)
{
    bothInStep();
    open(pathB);
    upload(); // the passwords are as A sent them, each encrypted as stored on B
    close();
    // B sent back unchanged passwords, so on A each entry keeps its single history row.
    open(pathA);
    download();
    EXPECT_EQ(HistoryCount(bank), 1);
    EXPECT_EQ(HistoryCount(mail), 1);
    close();

    open(pathB);
    changePassword(bank, QStringLiteral("new bank pw"));
    upload();
    close();
    open(pathA);
    download();
    EXPECT_EQ(passOf(bank), QStringLiteral("new bank pw"));
    // Only Bank's password changed, so Bank goes from 1 to 2 history rows while Mail stays at 1.
    EXPECT_EQ(HistoryCount(bank), 2);
    EXPECT_EQ(HistoryCount(mail), 1);
}

TEST_F(SyncRoundTrip, AnEntryAddedAfterAFailedUploadSurvivesTheNextDownloadAndReachesTheOtherSide)
{
    bothInStep();
    open(pathB);
    const int shop = AddEntry(QStringLiteral("Shop"));
    // A wrong FTP password is stored while B is open, so this upload fails at login; the correct
    // one is restored before B is closed.
    configure(false);
    MarkNeedsSync();
    EXPECT_FALSE(UploadtoFTP());
    configure();
    close();

    open(pathB);
    // The server does not have Shop yet, so this download must keep it, and NEEDSSYNC must stay 1
    // so the next upload still sends it.
    download();
    EXPECT_EQ(titles().count(shop), 1u);
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1")); // still to be uploaded
    upload();
    close();
    open(pathA);
    download();
    EXPECT_EQ(titles().at(shop), QStringLiteral("Shop"));
}

TEST_F(SyncRoundTrip, EntriesAddedOnBothSidesUnderOneKeyBothSurviveOnBoth)
{
    bothInStep();
    open(pathA);
    const int onA = AddEntry(QStringLiteral("Added on A"), QStringLiteral("a pw"));
    upload();
    close();
    open(pathB);
    const int onB = AddEntry(QStringLiteral("Added on B"), QStringLiteral("b pw"));
    // Both sides computed the same next key from the same two entries.
    ASSERT_EQ(onA, onB); // both took max + 1
    // B first receives A's entry under the key its own new entry already uses, then uploads the
    // merged result.
    download();
    upload();
    const std::map<int, QString> atB = titles();
    close();
    open(pathA);
    download();
    const std::map<int, QString> atA = titles();

    EXPECT_EQ(atA, atB);
    // There are four entries, Bank, Mail and the two new ones: A's entry keeps its key, while B's
    // entry is found by its title under whatever key it moved to, with its password intact.
    ASSERT_EQ(atA.size(), 4u);
    EXPECT_EQ(atA.at(onA), QStringLiteral("Added on A"));
    int movedKey = -1;
    for (const auto& [key, title] : atA) {
        if (title == QLatin1String("Added on B"))
            movedKey = key;
    }
    ASSERT_GE(movedKey, 0);
    EXPECT_EQ(passOf(movedKey), QStringLiteral("b pw"));
    EXPECT_EQ(passOf(onA), QStringLiteral("a pw"));
}

TEST_F(SyncRoundTrip, AnEntryDeletedOnADisappearsFromB)
{
    bothInStep();
    open(pathA);
    DeletePelloraEntries({mail});
    upload();
    close();
    open(pathB);
    download();
    // The deletion reaches B and removes Mail's history rows along with the entry.
    EXPECT_EQ(titles(), (std::map<int, QString>{{bank, QStringLiteral("Bank")}}));
    EXPECT_EQ(HistoryCount(mail), 0);
}

// Both machines upgraded the same version-5 database: every counter is 0 on both, and equal keys
// there are the same entry.
TEST_F(SyncRoundTrip, TwoCopiesOfOneUpgradedVersion5DatabaseMergeWithoutDuplicates)
{
    QFile::remove(pathA);
    QFile::remove(pathB);
    const OldContent content = OldFixtureContent(5);
    BuildOldDatabase(pathA, 5, kPassword, content);
    // A byte-for-byte copy gives both sides the same keys and the same zero counters.
    ASSERT_TRUE(QFile::copy(pathA, pathB));
    for (const QString& path : {pathA, pathB}) {
        open(path);
        configure();
        close();
    }
    open(pathA);
    const std::map<int, QString> before = titles();
    ASSERT_EQ(before.size(), content.entries.size());
    upload();
    close();
    open(pathB);
    download();
    // After each round the titles equal the original set, so no entry was duplicated under a new
    // key.
    EXPECT_EQ(titles(), before);
    upload();
    close();
    open(pathA);
    download();
    EXPECT_EQ(titles(), before);
    // Each entry's history count must equal the rows the old content held for that key, so the
    // rounds added and lost none.
    for (const OldEntry& entry : content.entries)
        EXPECT_EQ(HistoryCount(entry.key),
                  int(std::count_if(content.history.begin(), content.history.end(),
                                    [&](const OldHistoryRow& h) { return h.key == entry.key; })))
            << entry.key;
}

TEST_F(SyncRoundTrip, AnFtpPasswordStoredUnderAnotherDatabaseIsNamedInsteadOfTried)
{
    open(pathA);
    // The FTP password read here was stored under A's key.
    const QString storedForA =
        ReadSettingStr(QStringLiteral("FTP Password"), QString::fromLatin1(kFtpSyncSection));
    close();
    DataModuleDestroy();
    const QString other =
        CreateTestDatabase(QStringLiteral("Other.fdb"), QStringLiteral("another master password"));
    ASSERT_FALSE(other.isEmpty());
    // The database now open has a different master password but holds A's stored FTP password.
    WriteSettingStr(QStringLiteral("FTP Password"), QString::fromLatin1(kFtpSyncSection), storedForA);
    // The number of commands the server has seen so far is the baseline for showing that no login
    // happens.
    const int logins = int(server->commands().size());
    MarkNeedsSync();
    EXPECT_FALSE(UploadtoFTP());
    EXPECT_FALSE(DownloadFromFTP());
    EXPECT_EQ(int(server->commands().size()), logins); // no connection was made
    const QStringList shown = messages.texts();
    // One message comes from the upload and one from the download, and each must contain language
    // text 400.
    ASSERT_EQ(shown.size(), 2);
    for (const QString& text : shown)
        EXPECT_TRUE(text.contains(GetLangText(400))) << text.toStdString();
}

} // namespace

namespace {

TEST_F(SyncRoundTrip, AOneTimeCodeSetUpOnAGivesTheSameCodeOnB)
{
    bothInStep();
    const QString address = QStringLiteral("otpauth://totp/Bank:ann?secret=JBFHX9CSUMMI2IFV&issuer=Bank");
    open(pathA);
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(bank));
    // The address is placed on a later line of the notes, after other text.
    entry.SetComment(QStringLiteral("pin 1234\n") + address);
    ASSERT_TRUE(entry.SaveToDatabase(false));
    upload();
    close();
    open(pathB);
    download();
    TPellora_Main arrived;
    ASSERT_TRUE(arrived.LoadFromDatabase(bank));
    // On B the address must come back whole from the notes, and both copies must give the same
    // code at one fixed moment.
    const OtpNotesLine line = OtpNotesLine::Find(arrived.Comment());
    ASSERT_TRUE(line.found());
    EXPECT_EQ(line.uri(), address);
    EXPECT_EQ(OtpAuthUri::Parse(line.uri()).codeAt(1765623600).code,
              OtpAuthUri::Parse(address).codeAt(1765623600).code);
}

} // namespace
