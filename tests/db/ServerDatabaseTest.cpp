// Opening a database that a Firebird server holds: each cause of a failed opening gets its own
// message with the engine's reason, the server's login is kept encrypted, and the database stays open
// to other programs while it is open here.
#include "DbFixture.h"
#include "FirebirdServerFixture.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbSettings.h"
#include "db/OpenDatabase.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Master password of the database created on the server in SetUp; every open and MakeDbKey call
// here uses it.
const QString kMaster = QStringLiteral("master of the shared database");

// Writes user and password as plain values to the "Options" section; the tests then check what
// OpenDatabase leaves there.
void StoreServerLogin(const QString& user, const QString& password)
{
    WriteSettingStr(QStringLiteral("DB User"), QStringLiteral("Options"), user);
    WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), password);
}

// A port on 127.0.0.1 where nothing listens.
int silentPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// Each test starts with a database created on the test server under kMaster, the SYSDBA login
// stored in settings, no open connection and no recorded messages.
class ServerDatabase : public FirebirdServerFixture
{
protected:
    void SetUp() override
    {
        FirebirdServerFixture::SetUp();
        // Without a server the base fixture marks the test skipped and nothing else is set up.
        if (IsSkipped())
            return;
        LoadEnglishForTests();
        StoreServerLogin(QStringLiteral("SYSDBA"), server->password());
        database = server->databasePath(QStringLiteral("shared.fdb"));
        ASSERT_TRUE(DataModuleCreate()->CreateNewDatabase(database, kMaster));
        // Disconnecting makes every test go through OpenDatabase itself rather than reuse the
        // connection creation left open.
        DataModuleCreate()->MainConnection.disconnect();
        // Messages from creation are dropped so each test counts only its own.
        messages.clear();
    }
    void TearDown() override
    {
        // Clears the typed login and the remembered password before the module goes, so no login
        // carries into the next test.
        SetDbLogin(QString(), QString());
        ForgetDbPassword();
        DataModuleDestroy();
        FirebirdServerFixture::TearDown();
    }

    RecordingMessages messages;
    QString database;
};

TEST_F(ServerDatabase, LoginIsStoredEncryptedAndOpensAgainAfterALock)
{
    // On failure the recorded messages are printed to show the engine's reason.
    ASSERT_TRUE(OpenDatabase(database, kMaster)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    const QString stored = ReadSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"));
    // After a successful open the setting no longer holds the plain server password; it decrypts
    // with the database key back to it.
    EXPECT_NE(stored, server->password());
    QString plain;
    ASSERT_TRUE(DecryptCheckedText(stored, MakeDbKey(kMaster), plain));
    EXPECT_EQ(plain, server->password());

    // A lock forgets the password; the stored one serves the next logon.
    DataModuleCreate()->MainConnection.disconnect();
    // Clearing the remembered password and FDbKeyStr leaves only the encrypted setting to log on
    // with.
    ForgetDbPassword();
    FDbKeyStr.clear();
    EXPECT_TRUE(OpenDatabase(database, kMaster)) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ServerDatabase, LoginTypedAtTheLogonReplacesAWrongStoredOne)
{
    StoreServerLogin(QStringLiteral("SYSDBA"), QStringLiteral("an old password"));
    // The typed login differs from the stored one in the password and in the case of the user
    // name.
    SetDbLogin(QStringLiteral("sysdba"), server->password());
    ASSERT_TRUE(OpenDatabase(database, kMaster)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    // The user name is stored as typed, in lower case, and the typed password is stored encrypted
    // with the database key.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("DB User"), QStringLiteral("Options")), QStringLiteral("sysdba"));
    QString plain;
    EXPECT_TRUE(DecryptCheckedText(ReadSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options")),
                                   MakeDbKey(kMaster), plain));
    EXPECT_EQ(plain, server->password());
}

TEST_F(ServerDatabase, OtherProgramsReadAndWriteWhileItIsOpen)
{
    ASSERT_TRUE(OpenDatabase(database, kMaster));
    // A connection of its own, made while the main one stays connected, shows the file is not held
    // exclusively.
    DbConnection other;
    other.setDatabase(database);
    other.setPassword(server->password());
    ASSERT_NO_THROW(other.connect());
    DbStatement insert(other);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (7, 'from elsewhere')"));
    ASSERT_NO_THROW(insert.execute());

    // The main connection must see the row the other connection wrote.
    DbQuery read(DataModuleCreate()->MainConnection);
    read.setSql(QStringLiteral("select TITLE from PELLORA_MAIN where PELLORAINDEX = 7"));
    read.open();
    ASSERT_FALSE(read.eof());
    EXPECT_EQ(read.firstField().asString(), QStringLiteral("from elsewhere"));
}

// One way an open can fail: how to change the path and the login, the id of the text that must
// name the cause, and words the engine's own message must contain.
struct OpenFailure
{
    const char* name;
    // The path to open, given the server's own path of the database.
    std::function<QString(const FirebirdServer&, const QString&)> path;
    std::function<void(const FirebirdServer&)> login;
    int text;
    const char* engineWords;
};

class ServerOpenFailure : public ServerDatabase, public ::testing::WithParamInterface<OpenFailure>
{
};

TEST_P(ServerOpenFailure, NamesItsCauseAndTheEngineReason)
{
    GetParam().login(*server);
    EXPECT_FALSE(OpenDatabase(GetParam().path(*server, database), kMaster));
    // A failed open shows exactly one message, which must carry texts 139 and 141 besides the
    // cause's text and the engine's words.
    ASSERT_EQ(messages.entries.size(), 1u);
    const QString shown = messages.entries.front().text;
    EXPECT_TRUE(shown.contains(GetLangText(139))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetLangText(GetParam().text))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(GetLangText(141))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromLatin1(GetParam().engineWords))) << shown.toStdString();
    // The two other cause texts must be absent, so each cause is named alone.
    for (int other : {860, 861, 862}) {
        if (other != GetParam().text) {
            EXPECT_FALSE(shown.contains(GetLangText(other))) << shown.toStdString();
        }
    }
    // A failed open leaves the main connection disconnected.
    EXPECT_FALSE(DataModuleCreate()->MainConnection.connected());
}

// Keeps the path as the server gave it, for failures caused by the login alone.
QString same(const FirebirdServer&, const QString& path)
{
    return path;
}

void rightLogin(const FirebirdServer& server)
{
    StoreServerLogin(QStringLiteral("SYSDBA"), server.password());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ServerOpenFailure,
    ::testing::Values(OpenFailure{"WrongPassword", same,
                                  [](const FirebirdServer& server) {
                                      // The right user with a password one character too long.
                                      StoreServerLogin(QStringLiteral("SYSDBA"),
                                                       server.password() + QStringLiteral("x"));
                                  },
                                  860, "Your user name and password are not defined"},
                      OpenFailure{"UnknownUser", same,
                                  [](const FirebirdServer& server) {
                                      StoreServerLogin(QStringLiteral("NOBODY"), server.password());
                                  },
                                  860, "Your user name and password are not defined"},
                      OpenFailure{"UnknownHost",
                                  [](const FirebirdServer&, const QString& path) {
                                      // Keeps everything from the first slash and puts an
                                      // unresolvable host in front, so
                                      // "localhost/3050:/db/shared.fdb" becomes
                                      // "no-such-host.invalid/3050:/db/shared.fdb".
                                      return QStringLiteral("no-such-host.invalid") +
                                             path.mid(path.indexOf(QLatin1Char('/')));
                                  },
                                  rightLogin, 861, "no-such-host.invalid"},
                      OpenFailure{"NoServerAnswers",
                                  [](const FirebirdServer& server, const QString& path) {
                                      // Swaps the "/port:" part for the silent port, so the host
                                      // is reachable but nothing answers there.
                                      QString moved = path;
                                      return moved.replace(QStringLiteral("/%1:").arg(server.port()),
                                                           QStringLiteral("/%1:").arg(silentPort()));
                                  },
                                  rightLogin, 862, "Failed to establish a connection"}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

} // namespace
