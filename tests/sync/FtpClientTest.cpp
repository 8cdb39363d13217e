/*
 * Exercises the FTP client against a local test server that a fixture starts for each case. Each
 * case connects, sends commands, and then checks the files in the server's root folder and the
 * command log the server keeps. Failures come out as thrown FtpError, which errorOf turns into a
 * message string so a case can look for the server's reply code in it. Subclassed fixtures
 * override serverOptions to make the server refuse rights, ask for an account, act as a site proxy
 * or send slowly. Cases that shorten the global timeouts save them first and set them back after
 * the call.
 */
#include "sync/FtpClient.h"
#include "FtpServerFixture.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns the message of an FtpError the action throws, or an empty string when the action returns
// normally, so an empty result means success. Other exception types are not caught and reach the
// test framework. Callers check isEmpty or look for a reply code such as 530 or 550.
QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FtpError& error) {
        return error.message();
    }
    return QString();
}

// The bool parameter becomes settings.passive, so true runs the data connection in passive mode
// and false in active mode.
class FtpClientModes : public FtpServerFixture, public ::testing::WithParamInterface<bool>
{
};

// Binary bytes (line ends, NUL, high bytes) must arrive unchanged in both data-connection modes, and
// names with blanks and non-ASCII letters must reach the server as they are.
TEST_P(FtpClientModes, StoresListsRetrievesAndDeletes)
{
    FtpSettings settings = server->settings();
    settings.passive = GetParam();
    settings.directory = QStringLiteral("sync dir");
    QDir(server->root()).mkpath(QStringLiteral("sync dir/Sub"));
    // The 18-byte pattern holds CR LF, a lone LF, a NUL and two high bytes, and it is repeated
    // 5000 times to make 90000 bytes. The explicit length is needed because the literal contains a
    // NUL, which would end it otherwise.
    const QByteArray payload = QByteArray("line\r\nnext\n\0\xff\xfe end", 18).repeated(5000);
    const QString name = QStringLiteral("Wörk base.fdb_sync.xml");

    FtpClient client(settings);
    client.Connect();
    EXPECT_TRUE(client.Connected());
    client.ChangeDir(settings.directory);
    client.List();
    // Each FtpFileExists here follows a fresh List, so the check sees the server's state after the
    // store or delete just made.
    EXPECT_FALSE(client.FtpFileExists(name));
    client.StoreData(payload, name);
    client.List();
    EXPECT_TRUE(client.FtpFileExists(name));
    EXPECT_EQ(ReadFileBytes(server->root() + QStringLiteral("/sync dir/") + name), payload);

    const QString local = MakeTestFolder(QStringLiteral("local")) + QStringLiteral("/copy.xml");
    // The 10 MiB cap (10485760 bytes) is well above the 90000-byte payload, so the size limit
    // cannot trip here.
    client.Retrieve(name, local, 10 * 1024 * 1024);
    EXPECT_EQ(ReadFileBytes(local), payload);

    client.Delete(name);
    client.List();
    EXPECT_FALSE(client.FtpFileExists(name));
    client.Disconnect();
    EXPECT_FALSE(client.Connected());
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, FtpClientModes, ::testing::Values(true, false));

using FtpClientTest = FtpServerFixture;

// A folder or a name in other letters is no file of that name.
TEST_F(FtpClientTest, FileExistsMatchesFilesByExactName)
{
    // The server holds a folder whose name extends the queried one, a folder named like an xml
    // file, a file that differs from a query only in letter case, and a name with two inner blanks
    // and a trailing blank.
    QDir(server->root()).mkpath(QStringLiteral("Work.fdb_sync.xml.d"));
    QDir(server->root()).mkpath(QStringLiteral("folder.xml"));
    WriteTextFile(server->root() + QStringLiteral("/work.FDB_sync.xml"), "x");
    WriteTextFile(server->root() + QStringLiteral("/with  two blanks "), "x");
    FtpClient client(server->settings());
    client.Connect();
    client.List();
    // Matching is case-sensitive: only the exact lower-case spelling finds the file.
    EXPECT_FALSE(client.FtpFileExists(QStringLiteral("Work.fdb_sync.xml")));
    EXPECT_TRUE(client.FtpFileExists(QStringLiteral("work.FDB_sync.xml")));
    EXPECT_FALSE(client.FtpFileExists(QStringLiteral("folder.xml")));
    EXPECT_TRUE(client.FtpFileExists(QStringLiteral("with  two blanks ")));
}

TEST_F(FtpClientTest, StoreReplacesAndDirectoryMayBeAbsoluteOrNested)
{
    QDir(server->root()).mkpath(QStringLiteral("a/b"));
    WriteTextFile(server->root() + QStringLiteral("/a/b/f.xml"), "old and longer");
    // The same target is given as absolute, as relative with a trailing slash, and as absolute
    // with a trailing slash. The file starts as "old and longer", so a store that did not truncate
    // would leave a tail after "new".
    for (const QString& dir : {QStringLiteral("/a/b"), QStringLiteral("a/b/"), QStringLiteral("/a/b/")}) {
        FtpClient client(server->settings());
        client.Connect();
        client.ChangeDir(dir);
        client.StoreData("new", QStringLiteral("f.xml"));
        EXPECT_EQ(ReadFileBytes(server->root() + QStringLiteral("/a/b/f.xml")), QByteArray("new"))
            << dir.toStdString();
    }
    EXPECT_TRUE(server->commands().contains(QStringLiteral("CWD /a/b")));
    // "CWD a/b" can only come from "a/b/", so a trailing slash is dropped before the path is sent.
    EXPECT_TRUE(server->commands().contains(QStringLiteral("CWD a/b")));
    FtpClient client(server->settings());
    client.Connect();
    client.ChangeDir(QStringLiteral("/"));
    client.List();
    // The root holds only folder a, so the listing has exactly one entry, and it is a Directory.
    ASSERT_EQ(client.Entries().size(), 1u);
    EXPECT_EQ(client.Entries()[0].kind, FtpEntryKind::Directory);
}

TEST_F(FtpClientTest, WrongLoginGivesTheServersReason)
{
    FtpSettings settings = server->settings();
    settings.password = QStringLiteral("wrong");
    FtpClient client(settings);
    const QString error = errorOf([&] { client.Connect(); });
    // The server's 530 reply must appear in the thrown message, and a failed logon must leave the
    // client not connected.
    EXPECT_TRUE(error.contains(QStringLiteral("530"))) << error.toStdString();
    EXPECT_FALSE(client.Connected());
}

TEST_F(FtpClientTest, MissingDirectoryIsAnError)
{
    FtpClient client(server->settings());
    client.Connect();
    const QString error = errorOf([&] { client.ChangeDir(QStringLiteral("no such dir")); });
    EXPECT_TRUE(error.contains(QStringLiteral("550"))) << error.toStdString();
}

TEST_F(FtpClientTest, RetrieveNeverTouchesAnExistingLocalFile)
{
    WriteTextFile(server->root() + QStringLiteral("/f.xml"), "server");
    const QString local = MakeTestFolder(QStringLiteral("local")) + QStringLiteral("/f.xml");
    WriteTextFile(local, "mine");
    FtpClient client(server->settings());
    client.Connect();
    // The local target already exists, so Retrieve must fail rather than overwrite it, and "mine"
    // stays in the file.
    EXPECT_FALSE(errorOf([&] { client.Retrieve(QStringLiteral("f.xml"), local, 1000); }).isEmpty());
    EXPECT_EQ(ReadFileBytes(local), QByteArray("mine"));
}

TEST_F(FtpClientTest, FailedOrOversizedRetrieveLeavesNoFile)
{
    WriteTextFile(server->root() + QStringLiteral("/big.xml"), QByteArray(100000, 'x'));
    const QString folder = MakeTestFolder(QStringLiteral("local"));
    FtpClient client(server->settings());
    client.Connect();
    // 100000 bytes against a cap of 1000 fails, and a file missing on the server fails too. In
    // both cases the folder stays empty, so no partial file is kept.
    EXPECT_FALSE(errorOf([&] { client.Retrieve(QStringLiteral("big.xml"), folder + "/a", 1000); }).isEmpty());
    EXPECT_FALSE(
        errorOf([&] { client.Retrieve(QStringLiteral("none.xml"), folder + "/b", 1000); }).isEmpty());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(FtpClientTest, LineBreaksInValuesAreRefusedBeforeAnythingIsSent)
{
    FtpSettings settings = server->settings();
    settings.user = QStringLiteral("sync\r\nDELE x");
    // A user name that carries CR LF plus a second command is refused when the client is built,
    // before any connection. A file name given to Delete is refused the same way. The server log
    // must hold no RMD, so the injected line never reached the server.
    EXPECT_FALSE(errorOf([&] { FtpClient client(settings); }).isEmpty());
    FtpClient client(server->settings());
    client.Connect();
    EXPECT_FALSE(errorOf([&] { client.Delete(QStringLiteral("a\r\nRMD b")); }).isEmpty());
    EXPECT_FALSE(server->commands().join('\n').contains(QStringLiteral("RMD")));
}

TEST_F(FtpClientTest, ServerThatDoesNotAnswerTimesOut)
{
    SilentServer silent;
    FtpTimeouts saved = GetFtpTimeouts();
    // The timeouts are shortened so that the server that never answers makes Connect fail quickly
    // instead of waiting for the defaults.
    SetFtpTimeouts({1000, 1000, 1});
    FtpSettings settings = server->settings();
    settings.port = silent.port();
    FtpClient client(settings);
    const QString error = errorOf([&] { client.Connect(); });
    SetFtpTimeouts(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(client.Connected());
}

class TrickleServer : public FtpServerFixture
{
protected:
    FtpServerOptions serverOptions() const override
    {
        FtpServerOptions o;
        o.trickleBytesPerSecond = 2;
        return o;
    }
};

// Two bytes a second keep a connection alive but would hold the database for ages: a transfer
// slower than the low-speed limit is aborted, and no file is left.
TEST_F(TrickleServer, TooSlowTransferIsAborted)
{
    // 2000 bytes at 2 bytes a second would take 1000 seconds. With stallSeconds at 2, the client
    // aborts the transfer, and the local file must not exist afterwards.
    WriteTextFile(server->root() + QStringLiteral("/slow.xml"), QByteArray(2000, 'x'));
    const FtpTimeouts saved = GetFtpTimeouts();
    FtpTimeouts quick = saved;
    quick.stallSeconds = 2;
    SetFtpTimeouts(quick);
    FtpClient client(server->settings());
    const QString local = MakeTestFolder(QStringLiteral("slow")) + QStringLiteral("/slow.xml");
    const QString error = errorOf([&] {
        client.Connect();
        client.Retrieve(QStringLiteral("slow.xml"), local, 1 << 20);
    });
    SetFtpTimeouts(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(local));
}

// The deadline grows with what an operation may move.
TEST(FtpDeadline, GrowsWithTheSizeCap)
{
    FtpTimeouts t;
    t.baseDeadlineSeconds = 10;
    t.minBytesPerSecond = 1000;
    // With a base of 10 s and 1000 bytes/s, a cap of 0 gives 10000 ms. A cap of 5000 bytes adds
    // 5000/1000 = 5 s, for 15000 ms.
    EXPECT_EQ(FtpDeadlineMs(t, 0), 10000);
    EXPECT_EQ(FtpDeadlineMs(t, 5000), 15000);
}

class RefusingServer : public FtpServerFixture
{
protected:
    FtpServerOptions serverOptions() const override
    {
        FtpServerOptions options;
        options.perm = QStringLiteral("elr"); // no delete, no store
        return options;
    }
};

TEST_F(RefusingServer, RefusedDeletionAndStorageAreErrors)
{
    WriteTextFile(server->root() + QStringLiteral("/f.xml"), "x");
    FtpClient client(server->settings());
    client.Connect();
    // Both refused operations come back with the server's 550, and f.xml keeps its content "x".
    EXPECT_TRUE(errorOf([&] { client.Delete(QStringLiteral("f.xml")); }).contains(QStringLiteral("550")));
    EXPECT_TRUE(
        errorOf([&] { client.StoreData("y", QStringLiteral("g.xml")); }).contains(QStringLiteral("550")));
    EXPECT_EQ(ReadFileBytes(server->root() + QStringLiteral("/f.xml")), QByteArray("x"));
}

class AccountServer : public FtpServerFixture
{
protected:
    FtpServerOptions serverOptions() const override
    {
        FtpServerOptions options;
        options.account = QStringLiteral("acct-7");
        return options;
    }
};

TEST_F(AccountServer, AccountIsSentWhenTheServerAsksForIt)
{
    FtpClient client(server->settings());
    client.Connect();
    client.List();
    // The server asks for an account after logon, and the one in the settings is sent as ACCT. A
    // different account makes Connect fail with 530.
    EXPECT_TRUE(server->commands().contains(QStringLiteral("ACCT acct-7")));

    FtpSettings wrong = server->settings();
    wrong.account = QStringLiteral("other");
    FtpClient refused(wrong);
    EXPECT_TRUE(errorOf([&] { refused.Connect(); }).contains(QStringLiteral("530")));
}

class ProxyServer : public FtpServerFixture
{
protected:
    FtpServerOptions serverOptions() const override
    {
        FtpServerOptions options;
        options.proxyUser = QStringLiteral("gate");
        options.proxyPassword = QStringLiteral("gate pass");
        return options;
    }
};

// Proxy logon, SITE with the target, target logon: on every operation's own connection.
TEST_F(ProxyServer, SiteProxyIsToldTheTargetAfterItsOwnLogon)
{
    FtpClient client(server->proxySettings());
    client.Connect();
    client.StoreData("data", QStringLiteral("f.xml"));
    client.List();
    EXPECT_TRUE(client.FtpFileExists(QStringLiteral("f.xml")));
    QStringList commands = server->commands();
    // PWD lines are dropped so that the first five entries of the log are exactly the two logons
    // with SITE between them.
    commands.removeAll(QStringLiteral("PWD"));
    EXPECT_EQ(commands.mid(0, 5).join(QLatin1Char('|')),
              QStringLiteral("USER gate|PASS gate pass|SITE target.example:2121|USER sync|PASS s3cret pass"));
    // Connect, StoreData and List each send one SITE here, so the count of 3 shows a full proxy
    // logon per operation.
    EXPECT_EQ(commands.count(QStringLiteral("SITE target.example:2121")), 3);
}

} // namespace
