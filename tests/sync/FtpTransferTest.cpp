/*
 * Exercises upload, download, the connection test and the sync triggers on top of a test database
 * and a local FTP server. Each case starts with DbFixture's database, a fresh server with a "sync"
 * folder, and FTP settings stored with sync switched on; subclasses change the server options.
 * Cases check the server's files and command log, the database's sync flag and entries, the
 * recorded messages, and the texts shown in the wait window. Several cases close, create and
 * reopen databases to play two machines that share one server file.
 */
#include "sync/FtpTransfer.h"
#include "DbFixture.h"
#include "FtpServerFixture.h"
#include "SyncTestSupport.h"
#include "app/Language.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "sync/FtpConnectionTest.h"
#include "sync/FtpSettingsStore.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileReader.h"
#include "sync/SyncTriggers.h"
#include "sync/SyncWorkFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kDir = QStringLiteral("sync");

// Saves the settings and writes the sync switch. A fatal ASSERT inside this void helper ends only
// the helper, not the calling test.
void storeSettings(const FtpSettings& settings, bool on = true)
{
    ASSERT_TRUE(SaveFtpSettings(settings));
    WriteSettingBool(QStringLiteral("Use FTPSync"), QString::fromLatin1(kFtpSyncSection), on);
}

class FtpTransferTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The server must exist before storeSettings, because settings() reads the server's own
        // settings.
        server = std::make_unique<FtpServer>(options());
        ASSERT_TRUE(server->running());
        QDir(server->root()).mkpath(kDir);
        storeSettings(settings());
    }
    void TearDown() override
    {
        // The server is released before the database fixture, in the reverse order of SetUp.
        server.reset();
        DbFixture::TearDown();
    }
    virtual FtpServerOptions options() const { return {}; }
    FtpSettings settings() const
    {
        FtpSettings s = server->settings();
        s.directory = kDir;
        return s;
    }
    // Builds the path of a file inside the served "sync" folder; by default this is the sync file.
    QString serverFile(const QString& name = GetSyncFileName()) const
    {
        return server->root() + QLatin1Char('/') + kDir + QLatin1Char('/') + name;
    }
    // Matches by prefix because commands such as STOR carry a file name after the verb.
    bool commandsContain(const QString& prefix) const
    {
        for (const QString& command : server->commands()) {
            if (command.startsWith(prefix))
                return true;
        }
        return false;
    }
    QString onlyMessage() const
    {
        // Expects exactly one message. When there is none it returns an empty string, so the
        // EXPECT fails without reading an empty list.
        EXPECT_EQ(messages.entries.size(), 1u);
        return messages.entries.empty() ? QString() : messages.entries.front().text;
    }

    std::unique_ptr<FtpServer> server;
    RecordingWait wait;
};

TEST_F(FtpTransferTest, UploadWithoutChangesOpensNoConnection)
{
    const int key = AddEntry(QStringLiteral("A"));
    // -1 leaves the flag as AddEntry left it, and 0 clears it explicitly. Either way nothing is
    // pending, so no connection is made and syncVersion stays "0".
    for (const int flag : {-1, 0}) {
        if (flag >= 0)
            SetNeedsSync(flag);
        EXPECT_FALSE(UploadtoFTP());
    }
    EXPECT_TRUE(server->commands().isEmpty());
    EXPECT_EQ(StoredEntries().at(key).syncVersion, QStringLiteral("0"));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(wait.texts.isEmpty());
}

TEST_F(FtpTransferTest, UploadSendsTheFileAndClearsTheFlag)
{
    AddEntry(QStringLiteral("A"));
    AddEntry(QStringLiteral("B"));
    MarkNeedsSync();
    ASSERT_TRUE(UploadtoFTP()) << messages.texts().join('\n').toStdString();

    SyncFileContent content;
    QString error;
    ASSERT_TRUE(ReadSyncFile(serverFile(), content, error)) << error.toStdString();
    EXPECT_EQ(content.items.size(), 2u);
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("0"));
    // The local work copy is removed once the upload is done.
    EXPECT_FALSE(QFile::exists(GetSyncFilePath()));
    // The upload shows four wait texts in this order, the first two ending in dots.
    EXPECT_EQ(wait.texts, QStringList({GetLangText(183) + "...", GetLangText(176) + "...", GetLangText(177),
                                       GetLangText(184)}));
    EXPECT_GE(wait.hides, 1);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(FtpTransferTest, UploadReplacesTheServerCopy)
{
    AddEntry(QStringLiteral("A"));
    WriteTextFile(serverFile(), "old copy");
    MarkNeedsSync();
    ASSERT_TRUE(UploadtoFTP());
    EXPECT_NE(ReadFileBytes(serverFile()), QByteArray("old copy"));
    const QStringList commands = server->commands();
    const int dele = commands.indexOf(QStringLiteral("DELE ") + GetSyncFileName());
    const int stor = commands.indexOf(QStringLiteral("STOR ") + GetSyncFileName());
    EXPECT_GE(dele, 0);
    // The old server copy is deleted before the new one is stored.
    EXPECT_GT(stor, dele);
}

// Counters raised for a file that never reached the server would make the other machine's next
// change count as not newer here: they are undone.
TEST_F(FtpTransferTest, WrongLoginKeepsTheFlagAndTheCountersAndTellsTheServersReason)
{
    const int key = AddEntry(QStringLiteral("A"));
    FtpSettings wrong = settings();
    wrong.password = QStringLiteral("wrong");
    storeSettings(wrong);
    MarkNeedsSync();
    EXPECT_FALSE(UploadtoFTP());
    const QString message = onlyMessage();
    EXPECT_TRUE(message.startsWith(GetLangText(182) + QLatin1Char('\n'))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("530")));
    EXPECT_EQ(messages.entries.front().kind, IMessages::Kind::Error);
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
    // syncVersion back at "0" shows that the counters raised for the export were undone.
    EXPECT_EQ(StoredEntries().at(key).syncVersion, QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(GetSyncFilePath()));
}

TEST_F(FtpTransferTest, FailedExportIsNotUploaded)
{
    AddEntry(QStringLiteral("A"));
    MarkNeedsSync();
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 2147483647")); // cannot be raised
    EXPECT_FALSE(UploadtoFTP());
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(182) + QLatin1Char('\n')));
    // The export fails before any connection, so the server's log stays empty and the flag stays
    // "1".
    EXPECT_TRUE(server->commands().isEmpty());
    EXPECT_FALSE(QFile::exists(serverFile()));
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
}

class RefusingDeletion : public FtpTransferTest
{
protected:
    FtpServerOptions options() const override
    {
        FtpServerOptions o;
        o.perm = QStringLiteral("elrw"); // may store, may not delete
        return o;
    }
};

TEST_F(RefusingDeletion, UploadStopsWithAnErrorAndNoUpload)
{
    AddEntry(QStringLiteral("A"));
    WriteTextFile(serverFile(), "old copy");
    MarkNeedsSync();
    EXPECT_FALSE(UploadtoFTP());
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(182)));
    // The deletion is refused with 550, so no STOR follows and the old copy stays unchanged.
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("550")));
    EXPECT_EQ(ReadFileBytes(serverFile()), QByteArray("old copy"));
    EXPECT_FALSE(commandsContain(QStringLiteral("STOR")));
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
}

TEST_F(FtpTransferTest, DownloadMergesTheServerFile)
{
    const int local = AddEntry(QStringLiteral("Only here"));
    // Once exported, an entry the server's file lacks was deleted elsewhere.
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 1"));
    WriteSyncFileAt({MakeSyncItem(3, 1, QStringLiteral("From server"), QStringLiteral("pw"))}, serverFile());
    ASSERT_TRUE(DownloadFromFTP()) << messages.texts().join('\n').toStdString();
    const std::map<int, StoredEntry> stored = StoredEntries();
    EXPECT_EQ(stored.size(), 1u);
    // The local-only entry is gone and entry 3 from the server's file has arrived.
    EXPECT_EQ(stored.count(local), 0u);
    EXPECT_EQ(stored.at(3).title, QStringLiteral("From server"));
    EXPECT_FALSE(QFile::exists(GetSyncFilePath()));
    // A download shows three wait texts, without the upload's opening one.
    EXPECT_EQ(wait.texts, QStringList({GetLangText(176) + "...", GetLangText(177), GetLangText(184)}));
    EXPECT_TRUE(messages.entries.empty());
}

// Another process working on a database of the same file name has its own copy: a transfer here
// neither reads, replaces nor deletes it, and leaves no copy of its own behind.
TEST_F(FtpTransferTest, TransfersNeverShareTheirLocalCopy)
{
    AddEntry(QStringLiteral("Here"));
    const QString foreign = GetSyncFilePath();
    WriteTextFile(foreign, "another process's copy");
    MarkNeedsSync();
    ASSERT_TRUE(UploadtoFTP()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(ReadFileBytes(foreign), QByteArray("another process's copy"));
    ASSERT_TRUE(DownloadFromFTP()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(ReadFileBytes(foreign), QByteArray("another process's copy"));
    EXPECT_EQ(StoredEntries().size(), 1u);
    // No folder matching sync-* remains in the temp folder after both transfers.
    EXPECT_TRUE(QDir(GetTempFolder()).entryList({QStringLiteral("sync-*")}, QDir::AllEntries).isEmpty());

    const SyncWorkFile first;
    const SyncWorkFile second;
    // Two work files get different paths but the same file name, so each sits in a folder of its
    // own.
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(QFileInfo(first.path()).fileName(), GetSyncFileName());
}

// The folder of a killed process goes at the next start; one of a running process stays.
TEST_F(FtpTransferTest, LeftoversOfGoneProcessesAreRemoved)
{
    QProcess gone;
    // Running /bin/true to its end yields a process id known to belong to no running process.
    gone.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 goneId = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    // Leftover folders are named sync-<pid>-<suffix>, and the pid decides whether a folder is
    // removed.
    const QString dead = GetTempFolder() + QStringLiteral("sync-%1-abc123").arg(goneId);
    const QString alive =
        GetTempFolder() + QStringLiteral("sync-%1-abc123").arg(QCoreApplication::applicationPid());
    for (const QString& folder : {dead, alive}) {
        QDir().mkpath(folder);
        WriteTextFile(folder + QStringLiteral("/x.fdb_sync.xml"), "left over");
    }
    RemoveSyncLeftovers();
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(alive));
    // The live process's folder is kept by RemoveSyncLeftovers, so the test removes it itself.
    QDir(alive).removeRecursively();
}

class DownloadWithoutServerFile : public FtpTransferTest, public ::testing::WithParamInterface<int>
{
};

// No file, the file under other letters, a folder of that name: all count as missing.
TEST_P(DownloadWithoutServerFile, ShowsText186AndChangesNothing)
{
    const int local = AddEntry(QStringLiteral("Local"));
    // Parameter 0 leaves the file absent, 1 stores it under an upper-case name, and 2 makes a
    // folder with the exact name.
    if (GetParam() == 1)
        WriteSyncFileAt({}, serverFile(GetSyncFileName().toUpper()));
    if (GetParam() == 2)
        QDir().mkpath(serverFile());
    EXPECT_FALSE(DownloadFromFTP());
    EXPECT_EQ(onlyMessage(), GetLangText(186));
    EXPECT_EQ(StoredEntries().count(local), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadWithoutServerFile, ::testing::Values(0, 1, 2));

TEST_F(FtpTransferTest, DownloadOfABadFileShowsText187AndChangesNothing)
{
    const int local = AddEntry(QStringLiteral("Local"));
    // The XML is cut off with its elements left open, so reading it fails and the database is left
    // as it was.
    WriteTextFile(serverFile(), "<?xml version=\"1.0\"?><ZRX><Item ID=\"x\">");
    EXPECT_FALSE(DownloadFromFTP());
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(187)));
    EXPECT_EQ(StoredEntries().count(local), 1u);
    EXPECT_FALSE(QFile::exists(GetSyncFilePath()));
}

TEST_F(FtpTransferTest, DownloadFromAMissingDirectoryShowsText189WithTheReason)
{
    FtpSettings s = settings();
    s.directory = QStringLiteral("gone");
    storeSettings(s);
    EXPECT_FALSE(DownloadFromFTP());
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(189) + QLatin1Char('\n')));
    // The missing folder is reported with text 189 and the server's 550 reason.
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("550")));
}

// The test runs with what is typed; the download it offers uses what is stored.
TEST_F(FtpTransferTest, ConnectionTestUsesTheDialogValuesAndTheOfferedDownloadTheStoredOnes)
{
    FtpSettings stored = settings();
    stored.password = QStringLiteral("stored but wrong");
    storeSettings(stored);
    FtpSettings typed = settings();
    typed.host = QStringLiteral("  127.0.0.1 ");
    typed.user = QStringLiteral(" sync ");

    // The offered download is declined. The test file is stored and afterwards absent from the
    // server, and the blanks around host and user do not make the test fail.
    messages.answers = {false};
    EXPECT_TRUE(TestFtpConnection(typed));
    EXPECT_EQ(messages.questions, QStringList{GetLangText(179)});
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_FALSE(QFile::exists(serverFile(QString::fromLatin1(kFtpTestFileName))));
    EXPECT_TRUE(commandsContain(QStringLiteral("STOR pellora.test")));
    EXPECT_TRUE(wait.texts.contains(GetLangText(178)));

    messages.clear();
    messages.answers = {true};
    EXPECT_TRUE(TestFtpConnection(typed));
    // The connection test itself still returns true; only the download that follows, which uses
    // the stored wrong password, fails.
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(189))); // the stored password is refused

    messages.clear();
    // With correct values stored, the accepted download brings in entry 3 and reports text 180 as
    // information.
    storeSettings(settings());
    WriteSyncFileAt({MakeSyncItem(3, 1, QStringLiteral("From server"), QStringLiteral("pw"))}, serverFile());
    messages.answers = {true};
    EXPECT_TRUE(TestFtpConnection(typed));
    EXPECT_EQ(onlyMessage(), GetLangText(180));
    EXPECT_EQ(messages.entries.front().kind, IMessages::Kind::Information);
    EXPECT_EQ(StoredEntries().count(3), 1u);
}

TEST_F(FtpTransferTest, ConnectionTestWithWrongValuesShowsText182)
{
    FtpSettings typed = settings();
    typed.directory = QStringLiteral("no such folder");
    EXPECT_FALSE(TestFtpConnection(typed));
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(182) + QLatin1Char('\n')));
    // A failed test asks no question about downloading.
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(FtpTransferTest, TriggersRespectTheSyncSwitch)
{
    AddEntry(QStringLiteral("A"));
    MarkNeedsSync();
    storeSettings(settings(), false);
    // With the switch off, none of the triggers contacts the server.
    EXPECT_FALSE(SyncOnLogon());
    EXPECT_FALSE(SyncOnLock());
    EXPECT_FALSE(SyncOnClose());
    EXPECT_TRUE(server->commands().isEmpty());

    storeSettings(settings(), true);
    // With the switch on, closing uploads the file, and the following logon downloads it.
    EXPECT_TRUE(SyncOnClose());
    EXPECT_TRUE(QFile::exists(serverFile()));
    EXPECT_TRUE(SyncOnLogon());
}

// Leaving the database rolls back what was not committed; the mark must not go with it.
TEST_F(FtpTransferTest, LeavingForANewDatabaseMarksTheOldOneEvenWithSyncOff)
{
    storeSettings(settings(), false);
    EXPECT_FALSE(SyncBeforeNewDatabase());
    // The rollback must not undo the mark, so the flag is set outside the uncommitted work. With
    // sync on, the upload runs and the flag is cleared.
    dm1->MainConnection.rollback();
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
    EXPECT_TRUE(server->commands().isEmpty());

    storeSettings(settings(), true);
    EXPECT_TRUE(SyncBeforeNewDatabase());
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("0"));
}

TEST_F(FtpTransferTest, ActivationNeedsAnOpenLocalDatabase)
{
    EXPECT_TRUE(CanActivateFtpSync());
    EXPECT_TRUE(messages.entries.empty());
    DataModuleDestroy();
    // Without the data module, activation is refused with text 175.
    EXPECT_FALSE(CanActivateFtpSync());
    EXPECT_EQ(onlyMessage(), GetLangText(175));
}

// A server that never answers must neither hang the program nor freeze its window.
TEST_F(FtpTransferTest, WindowKeepsRunningWhileTheServerDoesNotAnswer)
{
    SilentServer silent;
    FtpSettings s = settings();
    s.port = silent.port();
    storeSettings(s);
    AddEntry(QStringLiteral("A"));
    MarkNeedsSync();
    const FtpTimeouts saved = GetFtpTimeouts();
    SetFtpTimeouts({2000, 2000, 2});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer ticks every 10 ms while UploadtoFTP waits on the silent server. More than 5 ticks
    // show that the event loop kept running during the wait.
    timer.start(10);
    EXPECT_FALSE(UploadtoFTP());
    SetFtpTimeouts(saved);
    EXPECT_GT(ticks, 5);
    EXPECT_TRUE(onlyMessage().startsWith(GetLangText(182)));
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
}

TEST_F(FtpTransferTest, PasswordsAreStoredEncryptedUnderTheDatabaseKey)
{
    const QString section = QString::fromLatin1(kFtpSyncSection);
    ASSERT_TRUE(StoreFtpPassword(QStringLiteral("ftp secret")));
    ASSERT_TRUE(StoreProxyPassword(QStringLiteral("proxy secret")));
    // The stored values must not contain the plain text, yet they read back correctly.
    EXPECT_FALSE(ReadSettingStr(QStringLiteral("FTP Password"), section).contains(QStringLiteral("secret")));
    EXPECT_FALSE(
        ReadSettingStr(QStringLiteral("Proxy Password"), section).contains(QStringLiteral("secret")));
    EXPECT_EQ(ReadFtpPassword(), QStringLiteral("ftp secret"));
    EXPECT_EQ(ReadProxyPassword(), QStringLiteral("proxy secret"));

    // A value written in clear cannot be decrypted and reads as empty.
    WriteSettingStr(QStringLiteral("Proxy Password"), section, QStringLiteral("typed in clear"));
    EXPECT_EQ(ReadProxyPassword(), QString());

    // Another master password, another key: the value cannot be read and reads as empty.
    DataModuleDestroy();
    CreateTestDatabase(QStringLiteral("other.fdb"), QStringLiteral("another master password"));
    EXPECT_EQ(ReadFtpPassword(), QString());
    EXPECT_EQ(LoadFtpSettings().password, QString());
}

class ThroughProxy : public FtpTransferTest
{
protected:
    FtpServerOptions options() const override
    {
        FtpServerOptions o;
        o.proxyUser = QStringLiteral("gate");
        o.proxyPassword = QStringLiteral("gate pw");
        return o;
    }
};

TEST_F(ThroughProxy, StoredProxySettingsCarryTheUpload)
{
    FtpSettings s = server->proxySettings();
    s.directory = kDir;
    storeSettings(s);
    AddEntry(QStringLiteral("A"));
    MarkNeedsSync();
    ASSERT_TRUE(UploadtoFTP()) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(serverFile()));
    // The stored proxy settings make the upload send SITE with the target.
    EXPECT_TRUE(server->commands().contains(QStringLiteral("SITE target.example:2121")));
}

// Two machines, one master password, one server: changes travel both ways.
TEST_F(FtpTransferTest, TwoDatabasesStayInStepThroughTheServer)
{
    const QString password = QString::fromLatin1(kTestMasterPassword);
    DataModuleDestroy();
    const QString pathA = CreateTestDatabase(QStringLiteral("Work.fdb"));
    // The title holds the CDATA end marker and non-ASCII letters, so it must survive the file
    // round trip unchanged.
    const int bank = AddEntry(QStringLiteral("Bank ]]> Ünïcode"), QStringLiteral("pw A"));
    AddEntry(QStringLiteral("Mail"), QStringLiteral("mail pw"));
    MarkNeedsSync();
    ASSERT_TRUE(SyncOnClose());
    ASSERT_TRUE(dm1->CloseDatabase());

    // Machine B starts empty and takes everything over.
    const QString pathB = CreateTestDatabase(QStringLiteral("Work.fdb"));
    // Both databases share a file name but sit at different paths, so the sync file name matches
    // and the two stay separate.
    ASSERT_NE(pathA, pathB);
    ASSERT_TRUE(SyncOnLogon()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(StoredEntries().size(), 2u);
    TPellora_Main entry;
    // The entry keeps its key across machines, so B loads it by the key it had on A.
    ASSERT_TRUE(entry.LoadFromDatabase(bank));
    EXPECT_EQ(entry.Title(), QStringLiteral("Bank ]]> Ünïcode"));
    EXPECT_EQ(entry.Pass(), QStringLiteral("pw A"));

    // B changes the password and adds an entry, then locks.
    entry.SetPass(QStringLiteral("pw B"));
    MarkNeedsSync();
    ASSERT_TRUE(entry.SaveToDatabase(true));
    const int shop = AddEntry(QStringLiteral("Shop"));
    ASSERT_TRUE(SyncOnLock());
    ASSERT_TRUE(dm1->CloseDatabase());

    // A logs on again and sees B's work.
    ASSERT_TRUE(OpenDatabase(pathA, password));
    ASSERT_TRUE(SyncOnLogon()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(StoredEntries().size(), 3u);
    TPellora_Main atA;
    ASSERT_TRUE(atA.LoadFromDatabase(bank));
    EXPECT_EQ(atA.Pass(), QStringLiteral("pw B"));
    EXPECT_EQ(HistoryCount(bank), 2);
    TPellora_Main shopAtA;
    ASSERT_TRUE(shopAtA.LoadFromDatabase(shop));
    EXPECT_EQ(shopAtA.Title(), QStringLiteral("Shop"));
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("0")); // a merge sends nothing back
}

// Both machines hold the entry; A uploads twice, B takes that over, edits and uploads once. B's edit
// must reach A: after the merge B's entry counts as A's version, so B's next upload is newer.
TEST_F(FtpTransferTest, EditAfterAMergeReachesTheMachineThatSentIt)
{
    const QString password = QString::fromLatin1(kTestMasterPassword);
    DataModuleDestroy();
    const QString pathA = CreateTestDatabase(QStringLiteral("Work.fdb"));
    const int bank = AddEntry(QStringLiteral("Bank"), QStringLiteral("pw 1"));
    MarkNeedsSync();
    ASSERT_TRUE(SyncOnLock());
    ASSERT_TRUE(dm1->CloseDatabase());
    const QString pathB = CreateTestDatabase(QStringLiteral("Work.fdb"));
    ASSERT_TRUE(SyncOnLogon());
    ASSERT_TRUE(dm1->CloseDatabase());

    ASSERT_TRUE(OpenDatabase(pathA, password));
    // A changes the password twice and uploads after each change, raising its counters twice.
    for (const char* pass : {"pw 2", "pw 3"}) {
        TPellora_Main entry;
        ASSERT_TRUE(entry.LoadFromDatabase(bank));
        entry.SetPass(QString::fromLatin1(pass));
        MarkNeedsSync();
        ASSERT_TRUE(entry.SaveToDatabase(true));
        ASSERT_TRUE(SyncOnLock());
    }
    ASSERT_TRUE(dm1->CloseDatabase());

    ASSERT_TRUE(OpenDatabase(pathB, password));
    ASSERT_TRUE(SyncOnLogon());
    TPellora_Main atB;
    ASSERT_TRUE(atB.LoadFromDatabase(bank));
    EXPECT_EQ(atB.Pass(), QStringLiteral("pw 3"));
    // B changes only the title, so A must take the new title and keep the password "pw 3".
    atB.SetTitle(QStringLiteral("Bank, edited on B"));
    MarkNeedsSync();
    ASSERT_TRUE(atB.SaveToDatabase(false));
    ASSERT_TRUE(SyncOnClose());
    ASSERT_TRUE(dm1->CloseDatabase());

    ASSERT_TRUE(OpenDatabase(pathA, password));
    ASSERT_TRUE(SyncOnLogon()) << messages.texts().join('\n').toStdString();
    TPellora_Main atA;
    ASSERT_TRUE(atA.LoadFromDatabase(bank));
    EXPECT_EQ(atA.Title(), QStringLiteral("Bank, edited on B"));
    EXPECT_EQ(atA.Pass(), QStringLiteral("pw 3"));
}

} // namespace
