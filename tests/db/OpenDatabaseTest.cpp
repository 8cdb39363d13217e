/*
 * Drives OpenDatabase against the fixture's database and checks what the user is shown. A hook
 * installed for the password check counts how far each open got. The recorded messages show which
 * language text appeared and with what kind. The fixture tests cover wrong and right passwords,
 * legacy and newer version numbers, a blank path, and a file held by another process. Two
 * parameterized suites follow: one opens paths that cannot work, without the fixture, and one
 * calls CheckMasterPassword directly for each version and record style.
 */
#include "db/OpenDatabase.h"
#include "CaseText.h"
#include "DbFixture.h"
#include "app/Language.h"
#include "app/Platform.h"
#include "db/DataModule.h"
#include "db/Statement.h"
#include "security/MasterKey.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The fixture's master password as a QString, used both to open the fixture database and to create
// the default one.
const QString kPassword = QString::fromLatin1(kTestMasterPassword);

// Runs one statement on the main connection, binding text to :TEXT (empty by default), then calls
// commitRetaining so the change is stored before the test reopens the database.
void runSql(const QString& sql, const QString& text = QString())
{
    DbStatement statement(dm1->MainConnection);
    statement.setSql(sql);
    statement.params().setText(QStringLiteral("TEXT"), text);
    statement.execute();
    dm1->MainConnection.commitRetaining();
}

class OpenDatabaseTest : public DbFixture
{
protected:
    // Each test starts with a fresh hook that only counts its calls, so hookCalls says whether the
    // open got past the password check.
    void SetUp() override
    {
        DbFixture::SetUp();
        SetAfterPasswordCheckHook([this] { ++hookCalls; });
    }
    // The hook lambda captures this, so it is removed before the fixture goes away.
    void TearDown() override
    {
        SetAfterPasswordCheckHook(nullptr);
        DbFixture::TearDown();
    }
    // Zero means the open failed before the password was checked; each open that reaches the check
    // adds one.
    int hookCalls = 0;
};

TEST_F(OpenDatabaseTest, WrongPasswordShowsText77AndARightOneThenOpens)
{
    // A key from an earlier logon; a wrong password must leave it in place.
    FDbKeyStr = QStringLiteral("key of an earlier logon");
    EXPECT_FALSE(OpenDatabase(databasePath, QStringLiteral("wrong")));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Information);
    EXPECT_EQ(messages.entries[0].text, GetLangText(77));
    EXPECT_EQ(hookCalls, 1); // the Lock command shows after a wrong password too
    // A wrong password does not disconnect the database, so a retry can follow at once.
    EXPECT_TRUE(dm1->MainConnection.connected());
    EXPECT_EQ(GetDbKey(), QStringLiteral("key of an earlier logon"));

    messages.clear();
    EXPECT_TRUE(OpenDatabase(databasePath, kPassword));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(hookCalls, 2);
    // Only a right password replaces the key, with the one derived from it, and leaves a
    // transaction open.
    EXPECT_EQ(GetDbKey(), MakeDbKey(kPassword));
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
}

TEST_F(OpenDatabaseTest, LegacyRecordIsCheckedWithTheLegacyCipher)
{
    // Version 5 with a record from MakeLegacyDbKey makes the check take the legacy path; a wrong
    // password still gets language text 77.
    runSql(QStringLiteral("update OPTIONS set VERSIONNO = 5, DLLSTRING = :TEXT"), MakeLegacyDbKey(kPassword));
    EXPECT_FALSE(OpenDatabase(databasePath, QStringLiteral("wrong")));
    EXPECT_TRUE(messages.contains(GetLangText(77)));
}

TEST_F(OpenDatabaseTest, NewerDatabaseWarnsWithText69AndOpensUnchanged)
{
    // A version number above the ones the program writes gives one warning, yet the open still
    // succeeds.
    runSql(QStringLiteral("update OPTIONS set VERSIONNO = 9"));
    EXPECT_TRUE(OpenDatabase(databasePath, kPassword));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Warning);
    EXPECT_EQ(messages.entries[0].text, GetLangText(69));
}

TEST_F(OpenDatabaseTest, EmptyPathOpensTheDefaultDatabase)
{
    // The default path is the database folder, language text 9 and ".fdb"; a path of only spaces
    // must resolve to it.
    const QString defaultPath = GetDatabaseFolder() + GetLangText(9) + QStringLiteral(".fdb");
    ASSERT_TRUE(dm1->CreateNewDatabase(defaultPath, kPassword));
    EXPECT_TRUE(OpenDatabase(QStringLiteral("  "), kPassword));
    EXPECT_EQ(dm1->MainConnection.database(), defaultPath);
    // The path is kept as typed where the file system tells letter cases apart.
    EXPECT_EQ(ResolveDatabasePath(QStringLiteral("/Data/MiXed.fdb")), QStringLiteral("/Data/MiXed.fdb"));
}

TEST_F(OpenDatabaseTest, FileInUseByAnotherProcessGetsAClearMessage)
{
    // The fixture's own connection is closed first, so only the other process holds the file.
    dm1->CloseDatabase();
    QProcess holder;
    const QByteArray output = HoldDatabaseInAnotherProcess(holder, databasePath);
    // The holder prints READY once it has the database open; without it the rest of the test would
    // prove nothing.
    ASSERT_TRUE(output.contains("READY")) << output.constData();

    EXPECT_FALSE(OpenDatabase(databasePath, kPassword));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_TRUE(messages.entries[0].text.contains(GetLangText(265)))
        << messages.entries[0].text.toStdString();
    // The open fails before the password check, so the hook never runs and no connection is left.
    EXPECT_EQ(hookCalls, 0);
    EXPECT_FALSE(dm1->MainConnection.connected());

    // Closing its input lets the holder finish; once it has exited, the same open succeeds.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    messages.clear();
    EXPECT_TRUE(OpenDatabase(databasePath, kPassword));
}

// One unusable path: name labels the case, make builds the path (creating files where needed), and
// serverHint says whether language text 140 or 862 must appear.
struct BadPath
{
    const char* name;
    QString (*make)();
    bool serverHint;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const BadPath& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

// Not the database fixture: each case loads the language, records messages, sets the hook and
// destroys the data module itself.
class OpenDatabaseBadPath : public ::testing::TestWithParam<BadPath>
{
};

TEST_P(OpenDatabaseBadPath, ShowsText139WithTheEnginesMessage)
{
    LoadEnglishForTests();
    RecordingMessages messages;
    int hookCalls = 0;
    SetAfterPasswordCheckHook([&] { ++hookCalls; });
    const QString path = GetParam().make();

    EXPECT_FALSE(OpenDatabase(path, kPassword));
    ASSERT_EQ(messages.entries.size(), 1u);
    const QString text = messages.entries[0].text;
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Warning);
    // The message begins with language text 139 and a blank line, before any details.
    EXPECT_TRUE(text.startsWith(GetLangText(139) + QStringLiteral("\n\n"))) << text.toStdString();
    // A server names why it cannot be reached (a server that does not answer here), else the hint.
    EXPECT_EQ(text.contains(GetLangText(140)) || text.contains(GetLangText(862)), GetParam().serverHint)
        << text.toStdString();
    // Language text 141 and a newline mark where the engine's message begins; it must not open the
    // text, and more must follow it.
    const int details = text.indexOf(GetLangText(141) + QLatin1Char('\n'));
    ASSERT_GT(details, 0);
    EXPECT_GT(text.size(), details + GetLangText(141).size() + 1); // the engine's own words follow
    EXPECT_EQ(hookCalls, 0);
    EXPECT_FALSE(dm1->MainConnection.connected());

    SetAfterPasswordCheckHook(nullptr);
    // With no fixture teardown, the data module is destroyed here so the next case starts without
    // it.
    DataModuleDestroy();
}

// A path in a fresh test folder where no file is ever written.
QString missingFile()
{
    return MakeTestFolder(QStringLiteral("bad")) + QStringLiteral("/missing.fdb");
}

QString notADatabase()
{
    const QString path = MakeTestFolder(QStringLiteral("bad")) + QStringLiteral("/text.fdb");
    // 8192 bytes of 'x': the file exists, but it is no database.
    WriteTextFile(path, QByteArray(8192, 'x'));
    return path;
}

// A real database created straight through DbConnection, not through the data module.
QString foreignDatabase()
{
    const QString path = MakeTestFolder(QStringLiteral("bad")) + QStringLiteral("/foreign.fdb");
    DbConnection connection;
    connection.setDatabase(path);
    connection.setCreationParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'x'")});
    connection.createDatabase();
    return path;
}

// The only case with serverHint set, since only a server path can yield a reason the server cannot
// be reached.
QString serverPath()
{
    // Nothing listens on port 1: the connection is refused at once.
    return QStringLiteral("127.0.0.1/1:/data/none.fdb");
}

// Each case's name becomes the test's name, as in
// Cases/OpenDatabaseBadPath.ShowsText139WithTheEnginesMessage/MissingFile.
INSTANTIATE_TEST_SUITE_P(Cases, OpenDatabaseBadPath,
                         ::testing::Values(BadPath{"MissingFile", missingFile, false},
                                           BadPath{"NotADatabase", notADatabase, false},
                                           BadPath{"ForeignDatabase", foreignDatabase, false},
                                           BadPath{"ServerPath", serverPath, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One master password check: version is passed as the database's version, record builds the stored
// record from the password "pässword", typed is what the user entered, and accepted is the
// expected answer.
struct PasswordCase
{
    const char* name;
    int version;
    QString (*record)(const QString&);
    const char* typed;
    bool accepted;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const PasswordCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

class MasterPasswordCheck : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(MasterPasswordCheck, AcceptsExactlyTheRightPasswordOfTheGeneration)
{
    const PasswordCase& c = GetParam();
    // The typed text comes from UTF-8 bytes, so the "ä" reaches the check as one character, just
    // as it did when the record was built.
    EXPECT_EQ(
        CheckMasterPassword(c.version, c.record(QStringLiteral("pässword")), QString::fromUtf8(c.typed)),
        c.accepted);
}

QString current(const QString& password)
{
    return MakeDbKey(password);
}
QString legacy(const QString& password)
{
    return MakeLegacyDbKey(password);
}
// Yields the same text for any password, so it can never match.
QString garbage(const QString&)
{
    return QStringLiteral("not a verification record");
}

// Versions 8 and 6 accept the current record, and version 5 the legacy one; each refuses the
// other's kind. A change of "ä" to "a", or of the first letter's case, is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterPasswordCheck,
    ::testing::Values(PasswordCase{"Current", 8, current, "pässword", true},
                      PasswordCase{"Version6", 6, current, "pässword", true},
                      PasswordCase{"CurrentWrong", 8, current, "password", false},
                      PasswordCase{"CurrentUndecodable", 8, garbage, "pässword", false},
                      PasswordCase{"Legacy", 5, legacy, "pässword", true},
                      PasswordCase{"LegacyWrong", 5, legacy, "Pässword", false},
                      PasswordCase{"LegacyRecordInCurrentDatabase", 8, legacy, "pässword", false},
                      PasswordCase{"CurrentRecordInLegacyDatabase", 5, current, "pässword", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
