// trelvani-cli against a real FTP server: the settings it stores, the connection test and a round trip
// of the sync file between two databases of the same master password.
#include "CliRunner.h"
#include "FtpServerFixture.h"
#include "TestEnv.h"

#include "app/Language.h"
#include "app/Settings.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Master password sent as the first input line of every command; the second database in the round
// trip is created with it too, so it can read what the first uploaded.
const QString kMaster = QStringLiteral("Correct horse 1");

// Each test gets a running FTP server from FtpServerFixture, the English language texts so that
// GetLangText matches what the CLI prints, and a fresh test folder.
class CliFtp : public FtpServerFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because it creates the server that the next line checks.
        FtpServerFixture::SetUp();
        ASSERT_TRUE(server->running());
        ASSERT_TRUE(LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                         QStringLiteral("/data/language/english.dat")));
        folder = MakeTestFolder(QStringLiteral("ftp"));
    }

    // Prepends the master password, so extra input follows it in order; for add, for example, the
    // entry password is the second line.
    CliResult run(const QStringList& arguments, const QStringList& input = {})
    {
        return RunCli(arguments, Lines(QStringList{kMaster} + input));
    }

    QString newDatabase(const QString& name)
    {
        const QString path = folder + QLatin1Char('/') + name;
        // EXPECT rather than ASSERT, since ASSERT cannot return from a function that returns a
        // value; the path comes back even if creation failed.
        EXPECT_EQ(RunCli({"create", path}, Lines({kMaster})).status, 0);
        return path;
    }

    CliResult configure(const QString& db, const QString& password)
    {
        // Points sync at the fixture server on loopback, in passive mode and switched on; the FTP
        // password arrives on the input line after the master password.
        return run({"sync", "configure", db, "--host", "127.0.0.1", "--port", QString::number(server->port()),
                    "--user", server->settings().user, "--passive", "--enable"},
                   {password});
    }

    QString folder;
};

TEST_F(CliFtp, StoresTheSettingsWithThePasswordEncrypted)
{
    const QString db = newDatabase("a.fdb");
    // The settings are read back from the Options\FTPSync section after configure has written
    // them.
    ASSERT_EQ(configure(db, server->settings().password).status, 0);
    const QString section = QStringLiteral("Options\\FTPSync");
    EXPECT_EQ(ReadSettingStr("FTP Host", section), "127.0.0.1");
    EXPECT_EQ(ReadSettingInt("FTP Port", section), server->port());
    EXPECT_TRUE(ReadSettingBool("PassiveMode", section, false));
    EXPECT_TRUE(ReadSettingBool("Use FTPSync", section, false));
    const QString stored = ReadSettingStr("FTP Password", section);
    EXPECT_FALSE(stored.isEmpty());
    // Checks both the stored value and the raw settings file, so the plain password appears in
    // neither form.
    EXPECT_FALSE(stored.contains(server->settings().password));
    EXPECT_FALSE(ReadFileBytes(NativeSettingsFile()).contains(server->settings().password.toUtf8()));
    // Switching sync on asks for a first upload.
    EXPECT_TRUE(QRegularExpression("NEEDSSYNC: +1").match(run({"info", db}).out).hasMatch());
}

TEST_F(CliFtp, ConnectionTestReportsAWrongPassword)
{
    const QString db = newDatabase("a.fdb");
    // Storing a wrong password succeeds; only the connection test is expected to fail, with status
    // 1.
    ASSERT_EQ(configure(db, "not the password").status, 0);
    const CliResult failed = run({"sync", "test", db});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(GetLangText(182))) << failed.err.toStdString();

    ASSERT_EQ(configure(db, server->settings().password).status, 0);
    const CliResult passed = run({"sync", "test", db});
    EXPECT_EQ(passed.status, 0) << passed.err.toStdString();
    // A passing test must leave no pellora.test behind in the server root.
    EXPECT_FALSE(QFile::exists(server->root() + "/pellora.test"));
}

TEST_F(CliFtp, UploadThenDownloadIntoASecondDatabase)
{
    const QString first = newDatabase("Work.fdb");
    ASSERT_EQ(run({"add", first, "--title", "Mail", "--username", "bob"}, {"hunter2x"}).status, 0);
    ASSERT_EQ(configure(first, server->settings().password).status, 0);

    const CliResult upload = run({"sync", "upload", first});
    ASSERT_EQ(upload.status, 0) << upload.err.toStdString();
    // The server file name is the database file name plus _sync.xml.
    EXPECT_TRUE(QFile::exists(server->root() + "/Work.fdb_sync.xml"));
    EXPECT_TRUE(QRegularExpression("NEEDSSYNC: +0").match(run({"info", first}).out).hasMatch());
    // Nothing left to send: no connection, status 0.
    EXPECT_EQ(run({"sync", "upload", first}).status, 0);
    // Removing an entry is a change to send, or the next download would bring it back.
    ASSERT_EQ(run({"add", first, "--title", "Old"}, {"pw"}).status, 0);
    // This upload makes Old part of the server copy, so removing it afterwards is a change
    // relative to the server.
    ASSERT_EQ(run({"sync", "upload", first}).status, 0);
    // Key 1 is Old: Mail was added first and is listed under key 0 below.
    ASSERT_EQ(run({"rm", first, "1"}).status, 0);
    EXPECT_TRUE(QRegularExpression("NEEDSSYNC: +1").match(run({"info", first}).out).hasMatch());
    ASSERT_EQ(run({"sync", "upload", first}).status, 0);

    // The second machine: a database of the same name and master password in another folder.
    const QString other = MakeTestFolder(QStringLiteral("other")) + QStringLiteral("/Work.fdb");
    // Same file name in another folder, so the download looks for the same Work.fdb_sync.xml.
    ASSERT_EQ(RunCli({"create", other}, Lines({kMaster})).status, 0);
    const CliResult download = run({"sync", "download", other});
    ASSERT_EQ(download.status, 0) << download.err.toStdString();
    EXPECT_TRUE(download.out.contains(GetLangText(180)));
    // Without --show-secrets the password column would not show hunter2x; the pattern also
    // requires Mail under key 0 on a line of its own.
    const CliResult list = run({"ls", other, "--show-secrets"});
    EXPECT_TRUE(QRegularExpression("\\n0 +Mail +bob +hunter2x\\n").match(list.out).hasMatch())
        << list.out.toStdString();
}

TEST_F(CliFtp, DownloadWithoutAFileOnTheServerChangesNothing)
{
    const QString db = newDatabase("a.fdb");
    ASSERT_EQ(run({"add", db, "--title", "Keep"}, {"pw"}).status, 0);
    ASSERT_EQ(configure(db, server->settings().password).status, 0);
    const CliResult download = run({"sync", "download", db});
    // Status 1 and an error, yet the local entry Keep must still be listed.
    EXPECT_EQ(download.status, 1);
    EXPECT_TRUE(download.err.contains(GetLangText(186))) << download.err.toStdString();
    EXPECT_TRUE(run({"ls", db}).out.contains("Keep"));
}

// A server that trickles its data: SIGTERM (or SIGINT) stops the command within a moment, with an
// error and the database as it was.
class CliFtpTrickle : public CliFtp
{
protected:
    FtpServerOptions serverOptions() const override
    {
        FtpServerOptions o;
        // At 2 bytes per second every data transfer lasts long enough to be interrupted part way.
        o.trickleBytesPerSecond = 2;
        return o;
    }
};

TEST_F(CliFtpTrickle, SignalStopsTheTransferAtOnceAndChangesNothing)
{
    const QString db = newDatabase("a.fdb");
    ASSERT_EQ(configure(db, server->settings().password).status, 0);
    ASSERT_EQ(run({"add", db, "--title", "Kept"}, {"pw"}).status, 0);
    // A small sync file of dozens of bytes for the download to fetch; at the trickle rate it takes
    // many seconds.
    WriteTextFile(server->root() + QStringLiteral("/a.fdb_sync.xml"),
                  "<?xml version=\"1.0\"?>\n<ZRX version=\"8.1.0\">\n</ZRX>\n");

    QProcess cli;
    // The binary is started directly instead of through RunCli, so the test can signal it while it
    // runs.
    cli.start(QString::fromUtf8(TRELVANI_BIN_DIR) + QStringLiteral("/trelvani-cli"),
              {"sync", "download", db});
    ASSERT_TRUE(cli.waitForStarted());
    cli.write(Lines({kMaster}));
    // Without an event loop the password reaches the pipe only here.
    ASSERT_TRUE(cli.waitForBytesWritten(5000));
    // Closing input shows the CLI that no more lines follow the master password.
    cli.closeWriteChannel();
    // Wait until the data connection trickles (the listing comes over one).
    const auto listing = [this] {
        const QStringList commands = server->commands();
        return std::any_of(commands.begin(), commands.end(),
                           [](const QString& c) { return c.startsWith(QLatin1String("LIST")); });
    };
    // Polls every 50 ms, up to 600 times (30 s), for a LIST command on the server.
    for (int i = 0; i < 600 && !listing(); ++i)
        QThread::msleep(50);
    // On failure the message shows every command the server saw and the CLI's error output.
    ASSERT_TRUE(listing()) << server->commands().join(QStringLiteral(" | ")).toStdString()
                           << cli.readAllStandardError().toStdString();
    // A further 300 ms so the slow transfer is already under way when the signal arrives.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
    // NormalExit with code 1 means the CLI caught SIGTERM and ended on its own, instead of being
    // killed by the signal.
    ASSERT_TRUE(cli.waitForFinished(10000)) << "still running after SIGTERM";
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains(QStringLiteral("stopped")));
    EXPECT_TRUE(run({"ls", db}).out.contains(QStringLiteral("Kept")));
}

} // namespace
