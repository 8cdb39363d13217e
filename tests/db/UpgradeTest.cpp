/*
 * Tests that opening a database file of an older schema version upgrades it in place to the
 * current schema and cipher while every value stays readable. Each test builds an old file through
 * the fixture, opens it with OpenDatabase under one fixed password, and checks the result through
 * the main connection of dm1 or through RawFile, a separate connection that reads stored bytes
 * unconverted. The Upgrade fixture loads English texts before each test and destroys the data
 * module after it; its RecordingMessages member holds what each open reported. Some tests damage
 * the file first (a refusing trigger, a lowered version number, a half-made table) to check that
 * an interrupted or partly done upgrade is left unchanged or completed on the next open.
 */
#include "db/Upgrade.h"
#include "DbFixture.h"
#include "OldDatabaseFixture.h"
#include "app/CodePage.h"
#include "app/Language.h"
#include "app/Platform.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/OpenDatabase.h"
#include "db/UpgradeCopy.h"
#include "db/UpgradeSteps.h"
#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"
#include "security/MasterKey.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// Holds a non-ASCII letter, a space and an apostrophe, so the upgrade runs with a password that is
// not plain ASCII.
const QString kPassword = QStringLiteral("Mäster pass'wort");

QString join(const RecordingMessages& messages)
{
    // The separator keeps several messages apart in a failure's output.
    return messages.texts().join(QStringLiteral("\n---\n"));
}

// A current-format value under the open database's key: its tag must verify, then its text counts.
QString decrypted(const DbValue& stored)
{
    const QString text = stored.asString();
    EXPECT_TRUE(CheckDecryptText(text, GetDbKey()))
        << "not encrypted under the database key: " << text.toStdString();
    // Decrypts even when the check failed, so the field comparison in the caller still reports the
    // mismatch.
    return DecryptText(text, GetDbKey());
}

int selectInteger(const QString& sql)
{
    DbQuery query(dm1->MainConnection);
    query.setSql(sql);
    query.open();
    // An empty result gives -1, a value that none of the counts or indexes checked here can take.
    return query.eof() ? -1 : query.firstField().asInteger();
}

// Every entry and history row of the open database against the fixture's plain content.
void expectContent(const OldContent& content)
{
    DbQuery query(dm1->MainConnection);
    query.setSql(
        QStringLiteral("select PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, DAYSVALID, COMMENT "
                       "from PELLORA_MAIN order by PELLORAINDEX"));
    query.open();
    // Stopping here when the counts differ keeps the loop from stepping past the last row; the
    // loop relies on content.entries being in the same key order as the query.
    ASSERT_EQ(query.recordCount(), int(content.entries.size()));
    for (const OldEntry& e : content.entries) {
        SCOPED_TRACE(e.key);
        ASSERT_EQ(query.fieldByName(QStringLiteral("PELLORAINDEX")).asInteger(), e.key);
        // Titles are not encrypted; they are compared with the fixture title after the mapping
        // UpgradedTitle applies.
        EXPECT_EQ(query.fieldByName(QStringLiteral("TITLE")).asString(), UpgradedTitle(e.title));
        EXPECT_EQ(decrypted(query.fieldByName(QStringLiteral("USERNAME"))), e.userName);
        EXPECT_EQ(decrypted(query.fieldByName(QStringLiteral("PASS"))), e.password);
        EXPECT_EQ(query.fieldByName(QStringLiteral("GROUPNAME")).asString(), e.group);
        EXPECT_EQ(query.fieldByName(QStringLiteral("URL")).asString(), e.url);
        EXPECT_EQ(query.fieldByName(QStringLiteral("DAYSVALID")).asInteger(), e.daysValid);
        // A null COMMENT is accepted only when the fixture's comment is empty.
        if (!query.fieldByName(QStringLiteral("COMMENT")).isNull())
            EXPECT_EQ(decrypted(query.fieldByName(QStringLiteral("COMMENT"))), e.comment);
        else
            EXPECT_TRUE(e.comment.isEmpty());
        query.next();
    }

    // Rows are ordered by key, then LISTNR, so content.history must list them in that same order.
    query.setSql(QStringLiteral("select PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE from PELLORA_HISTORY "
                                "order by PELLORAINDEX, LISTNR"));
    query.open();
    ASSERT_EQ(query.recordCount(), int(content.history.size()));
    for (const OldHistoryRow& h : content.history) {
        SCOPED_TRACE(QStringLiteral("history %1/%2").arg(h.key).arg(h.listNr).toStdString());
        EXPECT_EQ(query.fieldByName(QStringLiteral("PELLORAINDEX")).asInteger(), h.key);
        EXPECT_EQ(query.fieldByName(QStringLiteral("LISTNR")).asInteger(), h.listNr);
        EXPECT_EQ(decrypted(query.fieldByName(QStringLiteral("PASS"))), h.password);
        EXPECT_EQ(query.fieldByName(QStringLiteral("MODIFIEDDATE")).asDate(), h.modified);
        query.next();
    }
}

// The file as it lies, through a connection of its own with the character set NONE.
struct RawFile
{
    // Uses DbPassword(), not the user's password, to connect; with the character set NONE the
    // server returns stored bytes without conversion, so tests compare legacy bytes exactly.
    explicit RawFile(const QString& path)
    {
        connection.setDatabase(path);
        connection.setPassword(DbPassword());
        connection.setCharset(QStringLiteral("NONE"));
        connection.connect();
    }
    QByteArray bytes(const QString& sql)
    {
        DbQuery query(connection);
        query.setSql(sql);
        query.open();
        // An empty array when the query yields no row.
        return query.eof() ? QByteArray() : query.firstField().asBytes();
    }
    void run(const QString& sql)
    {
        DbStatement statement(connection);
        statement.setSql(sql);
        statement.execute();
    }
    DbConnection connection;
};

class Upgrade : public ::testing::Test
{
protected:
    void SetUp() override { LoadEnglishForTests(); }
    void TearDown() override { DataModuleDestroy(); }

    QString build(int version, const OldContent& content)
    {
        // Each version gets its own folder, so files of different parameters never collide.
        const QString path = MakeTestFolder(QStringLiteral("v%1").arg(version)) + QStringLiteral("/old.fdb");
        BuildOldDatabase(path, version, kPassword, content);
        return path;
    }

    RecordingMessages messages;
};

// Runs once for each version that OldFixtureVersions() lists.
class UpgradeFromVersion : public Upgrade, public ::testing::WithParamInterface<int>
{
};

TEST_P(UpgradeFromVersion, EveryValueReadsBackInTheCurrentFormatUnderTheNewKey)
{
    const int version = GetParam();
    const OldContent content = OldFixtureContent(version);
    const QString path = build(version, content);

    // On failure, the collected messages are printed.
    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    EXPECT_TRUE(messages.entries.empty()) << join(messages).toStdString();
    EXPECT_EQ(ReadSchemaVersion(), kCurrentSchemaVersion);
    // After the upgrade, the key derives from the password through MakeDbKey, and the key kept for
    // the upgrade is cleared.
    EXPECT_EQ(GetDbKey(), MakeDbKey(kPassword));
    EXPECT_TRUE(GetUpgradeDbKey().isEmpty());
    expectContent(content);

    DbQuery options(dm1->MainConnection);
    options.setSql(QStringLiteral("select DLLSTRING, NEEDSSYNC from OPTIONS"));
    options.open();
    const QString record = options.fieldByName(QStringLiteral("DLLSTRING")).asString();
    // DLLSTRING holds a record that decrypts under the password itself and differs from the
    // database key.
    EXPECT_TRUE(CheckDecryptText(record, kPassword));
    EXPECT_NE(record, MakeDbKey(kPassword));
    // The conversion to the current cipher asks for a sync upload; the later steps leave the flag.
    EXPECT_EQ(options.fieldByName(QStringLiteral("NEEDSSYNC")).asInteger(), version < 6 ? 1 : 0);
    EXPECT_EQ(selectInteger(QStringLiteral("select count(*) from PELLORA_CARD")), 0);
    // Every entry of an older file starts with counter 0 (null before), none is left out.
    if (version < 6) {
        EXPECT_EQ(selectInteger(QStringLiteral(
                      "select count(*) from PELLORA_MAIN where SYNCVERSION is distinct from 0")),
                  0);
    }

    // The upgrade leaves a copy of the old file that neither group nor others may read.
    const QFileInfo copy(UpgradeCopyPath(path));
    EXPECT_TRUE(copy.exists());
    EXPECT_EQ(copy.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // Once upgraded, the next logon changes nothing and reads the same.
    ASSERT_TRUE(dm1->CloseDatabase());
    // With the copy removed, its absence after the second open shows that no upgrade ran again.
    ASSERT_TRUE(QFile::remove(copy.filePath()));
    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy.filePath()));
    expectContent(content);
}

// Test names become V followed by the version, for example V5.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::ValuesIn(OldFixtureVersions()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "V" + std::to_string(info.param);
                         });

// Checks the fixture itself: a version-5 file holds titles as code page 1252 bytes, secrets under
// the legacy cipher and legacy key, the character set NONE and VERSIONNO "5".
TEST_F(Upgrade, FixtureWritesLegacyBytesAndTheLegacyCipher)
{
    const OldContent content = OldFixtureContent(5);
    const QString path = build(5, content);
    RawFile raw(path);
    const OldEntry& e = content.entries[0];
    EXPECT_EQ(raw.bytes(QStringLiteral("select TITLE from PELLORA_MAIN where PELLORAINDEX = 0")),
              ToLegacyBytes(e.title, 1252));
    EXPECT_EQ(raw.bytes(QStringLiteral("select USERNAME from PELLORA_MAIN where PELLORAINDEX = 0")),
              LegacyEncryptString(e.userName, MakeLegacyDbKey(kPassword)).toLatin1());
    EXPECT_EQ(raw.bytes(QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE")).trimmed(),
              QByteArray("NONE"));
    EXPECT_EQ(raw.bytes(QStringLiteral("select VERSIONNO from OPTIONS")), QByteArray("5"));
}

TEST_F(Upgrade, ConversionCutShortLeavesVersion5WholeAndRunsAgainWhole)
{
    const OldContent content = OldFixtureContent(5);
    const QString path = build(5, content);
    {
        // The second history row refuses its update: every entry is converted by then.
        RawFile raw(path);
        raw.run(QStringLiteral("create exception E_REFUSED 'refused for the test'"));
        raw.run(QStringLiteral("create trigger T_REFUSE for PELLORA_HISTORY before update as begin "
                               "if (new.LISTNR = 1) then exception E_REFUSED; end"));
    }

    // The open fails with exactly one error that carries the trigger's exception text, and the
    // main connection is closed.
    EXPECT_FALSE(OpenDatabase(path, kPassword));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("refused for the test")))
        << messages.entries[0].text.toStdString();
    EXPECT_FALSE(dm1->MainConnection.connected());
    {
        RawFile raw(path);
        // Version, DLLSTRING and every entry's password are still in legacy form, although the
        // entries were converted before the refused history row: the conversion is undone as a
        // whole.
        EXPECT_EQ(raw.bytes(QStringLiteral("select VERSIONNO from OPTIONS")), QByteArray("5"));
        EXPECT_EQ(raw.bytes(QStringLiteral("select DLLSTRING from OPTIONS")),
                  MakeLegacyDbKey(kPassword).toLatin1());
        for (const OldEntry& e : content.entries)
            EXPECT_EQ(
                raw.bytes(QStringLiteral("select PASS from PELLORA_MAIN where PELLORAINDEX = %1").arg(e.key)),
                LegacyEncryptString(e.password, MakeLegacyDbKey(kPassword)).toLatin1());
        // Without the trigger, the next open can complete.
        raw.run(QStringLiteral("drop trigger T_REFUSE"));
    }

    // Cleared so the check after the second open sees only its own messages.
    messages.clear();
    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    EXPECT_TRUE(messages.entries.empty());
    expectContent(content);
}

TEST_F(Upgrade, StepCutShortAfterItsScriptRunsAgain)
{
    // The script of the step from 4 to 5 was committed, its version number was not.
    const OldContent content = OldFixtureContent(5);
    const QString path = build(5, content);
    RawFile(path).run(QStringLiteral("update OPTIONS set VERSIONNO = 4"));

    // The 4-to-5 script must succeed again on a file that already holds its changes.
    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    EXPECT_EQ(ReadSchemaVersion(), kCurrentSchemaVersion);
    expectContent(content);
}

TEST_F(Upgrade, CardTableWithoutItsKeyIsCompletedAndItsRowsAreKept)
{
    // Only an empty half-made table may be dropped and made again; one holding rows gets what it lacks.
    const OldContent content = OldFixtureContent(7);
    const QString path = build(7, content);
    {
        RawFile raw(path);
        // A card table without its primary key, holding one row.
        raw.run(QStringLiteral(
            "create table PELLORA_CARD (PELLORACARDINDEX integer not null, NAME varchar(600))"));
        raw.run(QStringLiteral("insert into PELLORA_CARD (PELLORACARDINDEX, NAME) values (5, 'kept')"));
    }

    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    EXPECT_EQ(ReadSchemaVersion(), kCurrentSchemaVersion);
    EXPECT_EQ(selectInteger(QStringLiteral("select PELLORACARDINDEX from PELLORA_CARD where NAME = 'kept'")),
              5);
    // The missing primary key constraint has been added.
    EXPECT_EQ(selectInteger(QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS "
                                           "where RDB$CONSTRAINT_NAME = 'PK_PELLORA_CARD'")),
              1);
    expectContent(content);
}

TEST_F(Upgrade, DatabaseInTheTemporaryFolderIsNotLostToItsOwnCopy)
{
    const OldContent content = OldFixtureContent(5);
    const QString path = GetTempFolder() + QStringLiteral("old.fdb");
    BuildOldDatabase(path, 5, kPassword, content);

    ASSERT_TRUE(OpenDatabase(path, kPassword)) << join(messages).toStdString();
    expectContent(content);
    // The copy must not land on the file it copies.
    EXPECT_NE(UpgradeCopyPath(path), path);
    EXPECT_TRUE(QFileInfo::exists(UpgradeCopyPath(path)));
}

TEST_F(Upgrade, Version5OnAServerPathIsRefusedAndLeftUntouched)
{
    const OldContent content = OldFixtureContent(5);
    const QString path = build(5, content);
    // Sets up the connection directly, without OpenDatabase, so UpgradeDatabase meets a started
    // transaction and the legacy key as the current key.
    DbConnection& main = DataModuleCreate()->MainConnection;
    main.setDatabase(path);
    main.setPassword(DbPassword());
    main.connect();
    main.startTransaction();
    FDbKeyStr = MakeLegacyDbKey(kPassword);
    // The path as the logon would hold it for a server; it takes effect at the next connect only.
    main.setDatabase(QStringLiteral("localhost:") + path);

    // UpgradeDatabase must throw DbError with this message instead of upgrading.
    try {
        UpgradeDatabase(kPassword);
        ADD_FAILURE() << "the upgrade ran";
    } catch (const DbError& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral(
                      "This database needs to be upgraded locally on the server before you can connect "
                      "to it over Internet/LAN.\n\nPlease run Trelvani locally on the database server to "
                      "upgrade the database."));
    }
    // Taking the refusal reports it once and resets it, so the second take is false.
    EXPECT_TRUE(TakeUpgradeRefusal());
    EXPECT_FALSE(TakeUpgradeRefusal());
    // The connection is closed, and no upgrade copy was made.
    EXPECT_FALSE(main.connected());
    EXPECT_FALSE(QFileInfo::exists(UpgradeCopyPath(path)));

    // The file still has version 5 and the legacy-encrypted user name.
    RawFile raw(path);
    EXPECT_EQ(raw.bytes(QStringLiteral("select VERSIONNO from OPTIONS")), QByteArray("5"));
    EXPECT_EQ(raw.bytes(QStringLiteral("select USERNAME from PELLORA_MAIN where PELLORAINDEX = 0")),
              LegacyEncryptString(content.entries[0].userName, MakeLegacyDbKey(kPassword)).toLatin1());
}

TEST_F(Upgrade, NewerVersionWarnsAndStaysUnchanged)
{
    // Creates a current database and leaves it open on dm1, which the following statement uses.
    const QString path = CreateTestDatabase(QStringLiteral("newer.fdb"), kPassword);
    ASSERT_FALSE(path.isEmpty());
    DbStatement statement(dm1->MainConnection);
    // A version above the current schema version.
    statement.setSql(QStringLiteral("update OPTIONS set VERSIONNO = 9"));
    statement.execute();
    ASSERT_TRUE(dm1->CloseDatabase());
    messages.clear();

    // The open succeeds with one warning, text 69 of the language file, and leaves the version at
    // 9 with no copy made.
    ASSERT_TRUE(OpenDatabase(path, kPassword));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Warning);
    EXPECT_EQ(messages.entries[0].text, GetLangText(69));
    EXPECT_EQ(ReadSchemaVersion(), 9);
    EXPECT_FALSE(QFileInfo::exists(UpgradeCopyPath(path)));
}

} // namespace
