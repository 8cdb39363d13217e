// Failures on a real Firebird server name the server's reason, whichever command met them.
#include "CliRunner.h"
#include "FirebirdServerFixture.h"
#include "TestEnv.h"
#include "app/Language.h"
#include "app/Settings.h"

#include <gtest/gtest.h>

namespace {

// Master password sent on standard input to every run in these tests.
const QString kMaster = QStringLiteral("master of the login test");
// The engine's words for a login it refuses.
const QString kRefusedLogin = QStringLiteral("Your user name and password are not defined");

// The fixture supplies a running server or skips the test. The helpers set the password the
// command line presents to the server and give the database's address on that server.
class ServerFailures : public FirebirdServerFixture
{
protected:
    void useServerPassword(const QString& password)
    {
        // Each test writes this setting before the run it should affect, so a later run sees the
        // changed value.
        WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), password);
    }
    QString database() const { return server->databasePath(QStringLiteral("vault.fdb")); }
};

TEST_F(ServerFailures, CreateRefusedByTheServerNamesTheReason)
{
    // Appending one character gives a password that cannot equal the server's, so the login is
    // refused during create.
    useServerPassword(server->password() + QStringLiteral("x"));
    const CliResult created = RunCli({QStringLiteral("create"), database()}, Lines({kMaster}));
    EXPECT_NE(created.status, 0);
    // Two language texts and the engine's own words must all appear, so the message carries the
    // program's wording and the server's reason together.
    EXPECT_TRUE(created.err.contains(GetLangText(301))) << created.err.toStdString();
    EXPECT_TRUE(created.err.contains(GetLangText(141))) << created.err.toStdString();
    EXPECT_TRUE(created.err.contains(kRefusedLogin)) << created.err.toStdString();
}

TEST_F(ServerFailures, OpenRefusedByTheServerNamesTheReason)
{
    // Create runs with the right password first, so the refused login below happens on opening an
    // existing database, not on creating one.
    useServerPassword(server->password());
    ASSERT_EQ(RunCli({QStringLiteral("create"), database()}, Lines({kMaster})).status, 0);
    useServerPassword(QStringLiteral("not the server's"));
    const CliResult listed = RunCli({QStringLiteral("ls"), database()}, Lines({kMaster}));
    EXPECT_NE(listed.status, 0);
    EXPECT_TRUE(listed.err.contains(GetLangText(139))) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains(kRefusedLogin)) << listed.err.toStdString();
}

TEST_F(ServerFailures, BackupTheServerCannotWriteNamesTheReason)
{
    useServerPassword(server->password());
    ASSERT_EQ(RunCli({QStringLiteral("create"), database()}, Lines({kMaster})).status, 0);
    // A folder the server's disk does not have.
    const QString target = MakeTestFolder(QStringLiteral("gone")) + QStringLiteral("/missing/vault.bak");
    const CliResult backup = RunCli({QStringLiteral("backup"), database(), target}, Lines({kMaster}));
    EXPECT_NE(backup.status, 0);
    EXPECT_TRUE(backup.err.contains(GetLangText(60))) << backup.err.toStdString();
    // The message must also name the target path it could not write.
    EXPECT_TRUE(backup.err.contains(QStringLiteral("missing/vault.bak"))) << backup.err.toStdString();
}

} // namespace
