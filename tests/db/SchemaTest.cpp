/*
 * Checks what creating and opening a database leaves behind: the exact user columns, keys and
 * indexes, no other schema objects, the page size and character set, the single OPTIONS row and
 * the file's permissions. selectLines and describedColumns read the server's system tables through
 * dm1->MainConnection, so each test needs that connection open first, either from DbFixture or
 * from its own CreateTestDatabase or OpenDatabase call. Tests without the fixture capture messages
 * with RecordingMessages and end with DataModuleDestroy, since nothing else tears the data module
 * down for them.
 */
#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Turns each result row into one line of its fields joined by single spaces, each field trimmed
// because system tables hold blank-padded CHAR names; the row "OPTIONS   ", 0, "VERSIONNO   "
// becomes "OPTIONS 0 VERSIONNO". An empty result gives an empty list.
QStringList selectLines(const QString& sql)
{
    DbQuery query(dm1->MainConnection);
    query.setSql(sql);
    query.open();
    QStringList lines;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldNames().size(); ++i)
            values << query.field(i).asString().trimmed();
        lines << values.join(QLatin1Char(' '));
    }
    return lines;
}

// Every user column as the server describes it: table, position, name, type, width, not null.
QStringList describedColumns()
{
    // Type codes the case does not list come out as "type N", so an unexpected column type shows
    // up in the comparison instead of matching by accident. The column's own null flag wins over
    // its domain's, and a missing flag on both counts as nullable. Only relations whose system
    // flag is 0 or null are listed, which leaves out the server's own tables.
    return selectLines(QStringLiteral(
        "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION, rf.RDB$FIELD_NAME,"
        " case f.RDB$FIELD_TYPE when 8 then 'integer' when 12 then 'date'"
        "  when 37 then 'varchar(' || f.RDB$CHARACTER_LENGTH || ')'"
        "  when 261 then 'blob sub_type ' || f.RDB$FIELD_SUB_TYPE else 'type ' || f.RDB$FIELD_TYPE end,"
        " case when coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 1 then 'not null' else 'null' end"
        " from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
        " join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
        " where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
}

TEST_F(DbFixture, NewDatabaseHasTheSchemaOfVersion8)
{
    // One line per column in table and then position order, the same order describedColumns sorts
    // by; varchar widths are character lengths, not bytes.
    const QStringList expected = {
        "OPTIONS 0 VERSIONNO integer null",
        "OPTIONS 1 DLLSTRING varchar(600) null",
        "OPTIONS 2 NEEDSSYNC integer null",
        "OPTIONS 3 SYNCVERSION integer null",
        "PELLORA_CARD 0 PELLORACARDINDEX integer not null",
        "PELLORA_CARD 1 NAME varchar(600) null",
        "PELLORA_CARD 2 PIN varchar(100) null",
        "PELLORA_CARD 3 BANK varchar(600) null",
        "PELLORA_CARD 4 BANKPHONE varchar(200) null",
        "PELLORA_CARD 5 BANKPHONECODE varchar(100) null",
        "PELLORA_CARD 6 BANKWEBSITE varchar(255) null",
        "PELLORA_CARD 7 CARDNUMBER varchar(150) null",
        "PELLORA_CARD 8 NAMEONCARD varchar(300) null",
        "PELLORA_CARD 9 SECURITYCODE varchar(100) null",
        "PELLORA_CARD 10 EXPIRATIONMONTH varchar(100) null",
        "PELLORA_CARD 11 EXPIRATIONYEAR varchar(100) null",
        "PELLORA_CARD 12 ADDRESS1 varchar(600) null",
        "PELLORA_CARD 13 ADDRESS2 varchar(600) null",
        "PELLORA_CARD 14 CITY varchar(300) null",
        "PELLORA_CARD 15 STATE_PROVINCE varchar(200) null",
        "PELLORA_CARD 16 ZIP_POSTALCODE varchar(100) null",
        "PELLORA_CARD 17 COUNTRY varchar(300) null",
        "PELLORA_CARD 18 COMMENT blob sub_type 1 null",
        "PELLORA_CARD 19 FAVICON_BLOB blob sub_type -2 null",
        "PELLORA_HISTORY 0 PELLORAINDEX integer not null",
        "PELLORA_HISTORY 1 LISTNR integer not null",
        "PELLORA_HISTORY 2 PASS varchar(600) null",
        "PELLORA_HISTORY 3 MODIFIEDDATE date null",
        "PELLORA_MAIN 0 PELLORAINDEX integer not null",
        "PELLORA_MAIN 1 TITLE varchar(100) null",
        "PELLORA_MAIN 2 USERNAME varchar(300) null",
        "PELLORA_MAIN 3 PASS varchar(600) null",
        "PELLORA_MAIN 4 GROUPNAME varchar(100) null",
        "PELLORA_MAIN 5 URL varchar(255) null",
        "PELLORA_MAIN 6 DAYSVALID integer null",
        "PELLORA_MAIN 7 SYNCVERSION integer null",
        "PELLORA_MAIN 8 COMMENT blob sub_type 1 null",
        "PELLORA_MAIN 9 FAVICON_BLOB blob sub_type -2 null",
    };
    // Joining both lists with line breaks makes a mismatch print as two readable multi-line texts.
    EXPECT_EQ(describedColumns().join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());

    // Primary key columns in key order; PELLORA_HISTORY's key has two segments, PELLORAINDEX then
    // LISTNR, so several history rows may share one PELLORAINDEX as long as LISTNR differs.
    const QStringList keys = selectLines(QStringLiteral(
        "select c.RDB$RELATION_NAME, c.RDB$CONSTRAINT_NAME, s.RDB$FIELD_NAME from RDB$RELATION_CONSTRAINTS c"
        " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
        " where c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by c.RDB$RELATION_NAME, s.RDB$FIELD_POSITION"));
    EXPECT_EQ(keys, QStringList({"PELLORA_CARD PK_PELLORA_CARD PELLORACARDINDEX",
                                 "PELLORA_HISTORY PK_PELLORA_HISTORY PELLORAINDEX",
                                 "PELLORA_HISTORY PK_PELLORA_HISTORY LISTNR",
                                 "PELLORA_MAIN PK_PELLORA_MAIN PELLORAINDEX"}));

    // Nothing else: no other constraints, indexes, generators or triggers.
    EXPECT_EQ(
        selectLines(QStringLiteral(
            "select count(*) from RDB$RELATION_CONSTRAINTS c join RDB$RELATIONS r on r.RDB$RELATION_NAME = "
            "c.RDB$RELATION_NAME where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and "
            "c.RDB$CONSTRAINT_TYPE not in ('PRIMARY KEY', 'NOT NULL')")),
        QStringList{"0"});
    // Besides the keys' indexes only the one the password list is read in order by.
    EXPECT_EQ(
        selectLines(QStringLiteral(
            "select i.RDB$INDEX_NAME, s.RDB$FIELD_NAME from RDB$INDICES i join RDB$INDEX_SEGMENTS s on "
            "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 and not "
            "exists (select 1 from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME)")),
        QStringList{"PELLORA_MAIN_TITLE TITLE"});
    // Generators and triggers are counted with the same system-flag filter as the tables, so only
    // ones the schema itself created would be seen.
    EXPECT_EQ(selectLines(QStringLiteral(
                  "select count(*) from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")),
              QStringList{"0"});
    EXPECT_EQ(selectLines(
                  QStringLiteral("select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")),
              QStringList{"0"});
    // The page size comes from the monitoring table MON$DATABASE, which describes the attached
    // database itself.
    EXPECT_EQ(selectLines(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")), QStringList{"4096"});
    EXPECT_EQ(selectLines(QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE")),
              QStringList{"UTF8"});
}

TEST_F(DbFixture, NewDatabaseHasOneOptionsRowAndIsEmpty)
{
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select * from OPTIONS"));
    query.open();
    // ASSERT rather than EXPECT stops the test before reading fields of a row that may not exist,
    // and proves OPTIONS holds exactly one row.
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("VERSIONNO")).asInteger(), 8);
    const QString dllString = query.fieldByName(QStringLiteral("DLLSTRING")).asString();
    // For the test master password the stored record is 168 characters long.
    EXPECT_EQ(dllString.size(), 168);
    // The record proves the master password but is not the database key.
    EXPECT_TRUE(CheckDecryptText(dllString, QString::fromLatin1(kTestMasterPassword)));
    // MakeDbKey derives the key from the password; the stored record must differ from that key.
    EXPECT_NE(dllString, MakeDbKey(QString::fromLatin1(kTestMasterPassword)));
    EXPECT_TRUE(query.fieldByName(QStringLiteral("NEEDSSYNC")).isNull());
    EXPECT_TRUE(query.fieldByName(QStringLiteral("SYNCVERSION")).isNull());
    // RDB$DATABASE has exactly one row, so the sum of the three counts comes back as a single
    // line; "0" means no entries, history or cards.
    EXPECT_EQ(selectLines(
                  QStringLiteral("select (select count(*) from PELLORA_MAIN) + (select count(*) from "
                                 "PELLORA_HISTORY) + (select count(*) from PELLORA_CARD) from RDB$DATABASE")),
              QStringList{"0"});
    // Only its owner can read the file.
    EXPECT_EQ(QFileInfo(databasePath).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(CreateNewDatabase, SamePasswordGivesTheSameKeyButRecordsThatDoNotRevealIt)
{
    RecordingMessages messages;
    // An empty path means creation failed, which the asserts below check for both files.
    const QString first = CreateTestDatabase(QStringLiteral("one.fdb"));
    // The key is read straight after the first creation, before the second one replaces it.
    const QString firstKey = GetDbKey();
    const QString second = CreateTestDatabase(QStringLiteral("two.fdb"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The same master password gives the same database key, so two databases can share a sync file.
    EXPECT_EQ(GetDbKey(), firstKey);
    // Creating the second one left the first disconnected: the main connection belongs to the new file.
    EXPECT_EQ(dm1->MainConnection.database(), second);

    // Reads from whichever database the main connection holds at the time, so the same code reads
    // the second file now and the first after the reopen.
    auto dllString = [] {
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select DLLSTRING from OPTIONS"));
        query.open();
        return query.firstField().asString();
    };
    const QString secondRecord = dllString();
    ASSERT_TRUE(OpenDatabase(first, QString::fromLatin1(kTestMasterPassword)));
    const QString firstRecord = dllString();
    // Equal passwords and equal keys but different records show the record depends on more than
    // the password.
    EXPECT_NE(firstRecord, secondRecord);
    EXPECT_NE(firstRecord, firstKey);
    EXPECT_NE(secondRecord, firstKey);
    // No fixture tears this test down, so the data module is destroyed here.
    DataModuleDestroy();
}

TEST(OpenDatabase, ARecordThatIsTheKeyItselfIsReplacedAtLogon)
{
    RecordingMessages messages;
    const QString path = CreateTestDatabase(QStringLiteral("older.fdb"));
    ASSERT_FALSE(path.isEmpty());
    const QString key = GetDbKey();
    // A database written when the record was the fixed-seed text, that is the key itself.
    DbStatement write(dm1->MainConnection);
    // Overwriting the record with the key text makes the file look like one written by that older
    // scheme.
    write.setSql(QStringLiteral("update OPTIONS set DLLSTRING = :DLLSTRING"));
    write.params().setText(QStringLiteral("DLLSTRING"), key);
    write.execute();
    ASSERT_TRUE(dm1->CloseDatabase());

    // The first logon accepts such a record and still derives the same key.
    ASSERT_TRUE(OpenDatabase(path, QString::fromLatin1(kTestMasterPassword)));
    EXPECT_EQ(GetDbKey(), key);
    // Closing and opening again makes the query below read what the previous logon left in the
    // file.
    ASSERT_TRUE(dm1->CloseDatabase());
    ASSERT_TRUE(OpenDatabase(path, QString::fromLatin1(kTestMasterPassword)));
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select DLLSTRING from OPTIONS"));
    query.open();
    const QString record = query.firstField().asString();
    // The record is no longer the key, yet it still checks against the master password.
    EXPECT_NE(record, key);
    EXPECT_TRUE(CheckDecryptText(record, QString::fromLatin1(kTestMasterPassword)));
    DataModuleDestroy();
}

TEST(CreateNewDatabase, RefusesAnExistingFileAndLeavesItAlone)
{
    RecordingMessages messages;
    const QString path = MakeTestFolder(QStringLiteral("exists")) + QStringLiteral("/taken.fdb");
    // The file exists but is not a database; creation must fail and leave its bytes as they were.
    WriteTextFile(path, "not a database");
    EXPECT_FALSE(DataModuleCreate()->CreateNewDatabase(path, QStringLiteral("pw")));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("not a database"));
    EXPECT_FALSE(dm1->MainConnection.connected());
    // A path in a folder that does not exist must fail as well.
    EXPECT_FALSE(
        DataModuleCreate()->CreateNewDatabase(QStringLiteral("/no/such/folder/x.fdb"), QStringLiteral("pw")));
    EXPECT_TRUE(messages.entries.empty()); // creation reports through its result only
    DataModuleDestroy();
}

} // namespace

// A database made before the list's index existed gets it at its next open; its rows stay as they were.
TEST_F(DbFixture, OpeningADatabaseWithoutTheTitleIndexMakesIt)
{
    DbStatement drop(dm1->MainConnection);
    drop.setSql(QStringLiteral("drop index PELLORA_MAIN_TITLE"));
    drop.execute();
    // commitRetaining commits the drop while keeping the transaction open, so both the count below
    // and the reopened file see the index gone.
    dm1->MainConnection.commitRetaining();
    const QString indexQuery =
        QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'PELLORA_MAIN_TITLE'");
    ASSERT_EQ(selectLines(indexQuery), QStringList{"0"});
    ASSERT_TRUE(dm1->CloseDatabase());

    // Reopening with the master password is what must recreate the index.
    ASSERT_TRUE(OpenDatabase(databasePath, QString::fromLatin1(kTestMasterPassword)));
    EXPECT_EQ(selectLines(indexQuery), QStringList{"1"});
    // After that open the main connection is still inside a transaction.
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
}
