/*
 * Tests the database layer on its own: connections, statements, queries, parameter binding,
 * scripts, savepoints and the errors they raise. A fixture creates a fresh Firebird database for
 * each test with one table T, holding an integer primary key, a varchar(10), a date, a text blob
 * and a binary blob. The tests write through DbStatement and read back through DbQuery on the same
 * DbConnection. Other tests work without the fixture: connecting to a missing file, the
 * permissions of the engine's lock folder, and parameterised cases for named-parameter parsing and
 * script splitting.
 */
#include "CaseText.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DbParams.h"
#include "db/FbEnvironment.h"
#include "db/Query.h"
#include "db/Savepoint.h"
#include "db/Script.h"
#include "db/Statement.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A scratch database of the layer alone, with one table of every kind of column the program uses.
class DbLayer : public ::testing::Test
{
protected:
    // Each test gets its own folder and database. The UTF8 default character set lets S hold
    // non-Latin text, and the primary key on K makes a second insert of the same key fail, which
    // the script and savepoint tests rely on.
    void SetUp() override
    {
        path = MakeTestFolder(QStringLiteral("layer")) + QStringLiteral("/layer.fdb");
        connection.setDatabase(path);
        connection.setCreationParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PASSWORD 'x'"),
                                      QStringLiteral("PAGE_SIZE 4096"),
                                      QStringLiteral("DEFAULT CHARACTER SET UTF8")});
        connection.createDatabase();
        DbScript script(connection);
        script.setSql(QStringLiteral("create table T (K integer not null, S varchar(10), D date, "
                                     "M blob sub_type 1, B blob sub_type -2);"
                                     "alter table T add constraint PK_T primary key (K);"));
        script.execute();
    }

    DbConnection connection;
    QString path;
};

TEST_F(DbLayer, ValuesComeBackAsTheyWereBound)
{
    // Mixes an apostrophe, accented and euro characters and an emoji outside the basic plane, yet
    // still fits in S's ten characters.
    const QString text = QStringLiteral("it's ä€😀");
    const QString memo = QString(40000, QChar(0x00E9)); // more than one blob segment
    // Because 7 and 256 share no factor, i * 7 wrapped to a byte goes through every byte value,
    // zero included. For example, i = 37 gives 259, stored as 3.
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);

    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into T (K, S, D, M, B) values (:K, :S, :D, :M, :B)"));
    insert.params().setInteger(QStringLiteral("K"), 1);
    insert.params().setText(QStringLiteral("S"), text);
    insert.params().setDate(QStringLiteral("D"), QDate(2024, 2, 29));
    insert.params().setMemo(QStringLiteral("M"), memo);
    insert.params().setBytes(QStringLiteral("B"), bytes);
    insert.execute();
    // The second row reuses the prepared statement and sets every column but K to null.
    insert.params().setInteger(QStringLiteral("K"), 2);
    for (const char* name : {"S", "D", "M", "B"})
        insert.params().setNull(QLatin1String(name));
    insert.execute();

    DbQuery query(connection);
    // The query's SQL is given as a list of lines. Row 1 matches by S and row 2 by K, so both come
    // back in key order.
    query.setSql(QStringList{QStringLiteral("select K, S, D, M, B from T where S = :S or K = :K"),
                             QStringLiteral("order by K")});
    query.params().setText(QStringLiteral("S"), text);
    query.params().setInteger(QStringLiteral("K"), 2);
    query.open();
    ASSERT_EQ(query.recordCount(), 2);
    EXPECT_EQ(query.firstField().asInteger(), 1);
    // The lowercase name still finds column S, so field lookup by name ignores case.
    EXPECT_EQ(query.fieldByName(QStringLiteral("s")).asString(), text);
    EXPECT_EQ(query.fieldByName(QStringLiteral("D")).asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(query.fieldByName(QStringLiteral("M")).asString(), memo);
    EXPECT_EQ(query.fieldByName(QStringLiteral("B")).asBytes(), bytes);
    query.next();
    for (const char* name : {"S", "D", "M", "B"})
        EXPECT_TRUE(query.fieldByName(QLatin1String(name)).isNull()) << name;
    query.next();
    EXPECT_TRUE(query.eof());
    // Once the query is past its last row, reading a field throws.
    EXPECT_THROW(query.fieldByName(QStringLiteral("S")), DbError);
}

TEST_F(DbLayer, ErrorsCarryTheServersMessage)
{
    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into T (K, S) values (1, :S)"));
    // Eleven characters bound to a varchar(10) must fail, with the server's truncation message
    // kept in the error.
    insert.params().setText(QStringLiteral("S"), QStringLiteral("eleven char"));
    try {
        insert.execute();
        FAIL() << "a value longer than its column was stored";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("truncation"))) << error.what();
    }
    DbQuery query(connection);
    query.setSql(QStringLiteral("select * from NO_SUCH_TABLE"));
    EXPECT_THROW(query.open(), DbError);
    query.setSql(QStringLiteral("select * from T where K = :MISSING"));
    EXPECT_THROW(query.open(), DbError); // a parameter without a value
    // The connection is still usable.
    query.setSql(QStringLiteral("select count(*) from T"));
    query.open();
    EXPECT_EQ(query.firstField().asInteger(), 0);
}

TEST_F(DbLayer, TransactionsCommitRetainAndRollBack)
{
    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into T (K) values (:K)"));
    DbQuery count(connection);
    count.setSql(QStringLiteral("select count(*) from T"));

    // Auto-commit: a statement outside a transaction is durable at once.
    insert.params().setInteger(QStringLiteral("K"), 1);
    insert.execute();
    EXPECT_FALSE(connection.inTransaction());

    connection.startTransaction();
    insert.params().setInteger(QStringLiteral("K"), 2);
    insert.execute();
    // Makes K = 2 durable but keeps the transaction open. The rollback below then undoes only K =
    // 3, so the count falls from 3 to 2.
    connection.commitRetaining();
    EXPECT_TRUE(connection.inTransaction());
    insert.params().setInteger(QStringLiteral("K"), 3);
    insert.execute();
    count.open();
    EXPECT_EQ(count.firstField().asInteger(), 3); // own changes are visible
    connection.rollback();
    EXPECT_FALSE(connection.inTransaction());
    count.open();
    EXPECT_EQ(count.firstField().asInteger(), 2);

    // After a disconnect, opening a query throws. The rows counted after reconnecting show that
    // both committed inserts were kept.
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
    EXPECT_THROW(count.open(), DbError);
    connection.connect();
    count.open();
    EXPECT_EQ(count.firstField().asInteger(), 2);
}

TEST_F(DbLayer, ScriptStopsAtTheFirstFailingStatement)
{
    DbScript script(connection);
    // The first statement has a semicolon inside quotes and must stay whole, and the second
    // repeats key 1 and fails. Since the third never runs, exactly one row remains, the one
    // holding "a;b".
    script.setSql(QStringLiteral("insert into T (K, S) values (1, 'a;b');\n"
                                 "insert into T (K) values (1);\n"
                                 "insert into T (K) values (3);"));
    EXPECT_THROW(script.execute(), DbError);
    DbQuery query(connection);
    query.setSql(QStringLiteral("select K, S from T order by K"));
    query.open();
    ASSERT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("S")).asString(), QStringLiteral("a;b"));
}

TEST_F(DbLayer, SavepointUndoesItsGroupUnlessReleased)
{
    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into T (K) values (:K)"));
    auto add = [&](int key) {
        insert.params().setInteger(QStringLiteral("K"), key);
        insert.execute();
    };
    connection.startTransaction();
    add(1);
    // The group that fails is left without release, and the result "1,3" shows its K = 2 was
    // undone while K = 1, added before the group, survived.
    try {
        DbSavepoint group(connection);
        add(2);
        add(1); // fails: the key exists
        group.release();
    } catch (const DbError&) {
    }
    {
        DbSavepoint group(connection);
        add(3);
        group.release();
    }
    connection.commit();
    DbQuery query(connection);
    // list() joins the keys of the ordered subquery into comma-separated text.
    query.setSql(QStringLiteral("select list(K) from (select K from T order by K)"));
    query.open();
    EXPECT_EQ(query.firstField().asString(), QStringLiteral("1,3"));
}

TEST(DbConnection, MissingFileRaisesTheEnginesMessage)
{
    DbConnection connection;
    connection.setDatabase(MakeTestFolder(QStringLiteral("none")) + QStringLiteral("/missing.fdb"));
    try {
        connection.connect();
        FAIL() << "connected to a missing file";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("No such file"))) << error.what();
        // A missing file is not reported as a database in use.
        EXPECT_FALSE(error.isDatabaseInUse());
    }
    EXPECT_FALSE(connection.connected());
}

TEST(DbConnection, LockFolderBelongsToTheUserAlone)
{
    DbConnection connection;
    connection.setDatabase(QStringLiteral("/nonexistent/x.fdb"));
    // The connect fails, but the first call sets FIREBIRD_LOCK. The folder it names must then
    // grant no read, write or execute bit to the group or to others, so the masked permissions
    // come out empty.
    EXPECT_THROW(connection.connect(), DbError); // the first call prepares the environment
    const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

// Input SQL, the SQL expected with ? placeholders, and the parameter names expected in order of
// appearance.
struct ParseCase
{
    const char* sql;
    const char* expected;
    QStringList names;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.sql));
}

class NamedParameters : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(NamedParameters, BecomeQuestionMarksOutsideQuotesAndComments)
{
    const ParsedSql parsed = ParseNamedParameters(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(parsed.sql, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(parsed.names, GetParam().names);
}

// The cases show that names come back uppercased (:a gives A) and that a repeated name is listed
// once per use. Colons inside single quotes, double-quoted identifiers, line and block comments,
// and the time literal '10:30' are left as they are.
INSTANTIATE_TEST_SUITE_P(Cases, NamedParameters,
                         ::testing::Values(ParseCase{"update T set A = :a where K = :INDEXVALUE",
                                                     "update T set A = ? where K = ?",
                                                     {"A", "INDEXVALUE"}},
                                           ParseCase{"select ':X', \"a:b\" from T where K = :K",
                                                     "select ':X', \"a:b\" from T where K = ?",
                                                     {"K"}},
                                           ParseCase{"select 'it''s :no' from T where K=:K1 and J=:K1",
                                                     "select 'it''s :no' from T where K=? and J=?",
                                                     {"K1", "K1"}},
                                           ParseCase{"select 1 -- :comment\nfrom T /* :c */ where K = :OLD_K",
                                                     "select 1 -- :comment\nfrom T /* :c */ where K = ?",
                                                     {"OLD_K"}},
                                           ParseCase{"select cast(K as time) from T where X = '10:30'",
                                                     "select cast(K as time) from T where X = '10:30'",
                                                     {}}));

// A script and the statements it must split into.
struct SplitCase
{
    const char* script;
    QStringList statements;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.script));
}

class ScriptSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(ScriptSplit, SeparatesAtSemicolonsOutsideQuotes)
{
    EXPECT_EQ(DbScript::split(QString::fromUtf8(GetParam().script)), GetParam().statements);
}

// A trailing semicolon adds no empty statement, and pieces holding only whitespace are dropped.
// Quoted semicolons and doubled quotes stay inside their statement. A semicolon in a -- comment
// does not split, and the comment is gone from the result "a".
INSTANTIATE_TEST_SUITE_P(Cases, ScriptSplit,
                         ::testing::Values(SplitCase{"a;b;", {"a", "b"}}, SplitCase{" ; \n;", {}},
                                           SplitCase{"insert 'x;y'; insert 'it''s;'",
                                                     {"insert 'x;y'", "insert 'it''s;'"}},
                                           SplitCase{"a -- c;d\n; b", {"a", "b"}}));

} // namespace
