/*
 * Lets upgrade scripts run again after a try cut short, by checking the system tables before each
 * statement. columnInfo, tableExists and constraintExists look up what exists, and alreadyDone
 * uses them to decide whether a statement's change is already made. runStatements runs only the
 * statements that are not done, and can commit each one. WidenColumnsForUpgrade brings each column
 * in kRoom up to its needed width. RunTableScriptForUpgrade first clears a half-made table or
 * stray pages, then runs its script with a commit after each statement. Every function expects an
 * open transaction on the connection or starts one.
 */
#include "db/UpgradeSchema.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Statement.h"

#include <QRegularExpression>

namespace {

// Character set ids whose stored widths count bytes; WidenColumnsForUpgrade treats both alike.
constexpr int kCharsetNone = 0;
constexpr int kCharsetOctets = 1;
// The most bytes one character takes in UTF-8.
constexpr int kUtf8BytesPerCharacter = 4;

// The default value (exists false, width 0) is what a missing column yields, and ColumnWidth
// passes that 0 on.
struct ColumnInfo
{
    bool exists = false;
    int width = 0; // characters; bytes for a column without a character set
    int charset = kCharsetNone;
};

// Names are upper-cased before the look-up, so names captured from scripts in any case match. The
// width is the character length when it is set, and the byte length otherwise: a row with a null
// character length and a field length of 400 gives width 400.
ColumnInfo columnInfo(DbConnection& connection, const QString& table, const QString& column)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral(
        "select f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, f.RDB$CHARACTER_SET_ID "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = :TABLE_NAME and rf.RDB$FIELD_NAME = :COLUMN_NAME"));
    query.params().setText(QStringLiteral("TABLE_NAME"), table.toUpper());
    query.params().setText(QStringLiteral("COLUMN_NAME"), column.toUpper());
    query.open();
    ColumnInfo info;
    // No row means the table or the column is missing.
    if (query.eof())
        return info;
    info.exists = true;
    info.width = query.field(0).isNull() ? query.field(1).asInteger() : query.field(0).asInteger();
    info.charset = query.field(2).asInteger();
    return info;
}

// Binds the upper-cased name as :NAME and is true when the query returns any row.
bool exists(DbConnection& connection, const QString& sql, const QString& name)
{
    DbQuery query(connection);
    query.setSql(sql);
    query.params().setText(QStringLiteral("NAME"), name.toUpper());
    query.open();
    return !query.eof();
}

bool tableExists(DbConnection& connection, const QString& table)
{
    return exists(connection, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"),
                  table);
}

bool constraintExists(DbConnection& connection, const QString& constraint)
{
    return exists(connection,
                  QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = :NAME"),
                  constraint);
}

// Shared by alreadyDone and RunTableScriptForUpgrade; capture 1 is the table name, taken from the
// start of the statement.
const QRegularExpression& createTablePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^create\\s+table\\s+(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The table name is pasted into the SQL text because an identifier cannot be a bound parameter.
bool hasRows(DbConnection& connection, const QString& table)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral("select first 1 1 from %1").arg(table));
    query.open();
    return !query.eof();
}

// Leaves the connection inside a new transaction, because the next statement expects one.
void commitAndStart(DbConnection& connection)
{
    connection.commit();
    connection.startTransaction();
}

// The drop is committed at once, so it is durable before the table is made again.
void dropTable(DbConnection& connection, const QString& table)
{
    DbStatement statement(connection);
    statement.setSql(QStringLiteral("drop table %1").arg(table));
    statement.execute();
    commitAndStart(connection);
}

// A table creation cut short inside its commit leaves its pages registered under the number it was
// to get, and the next table made gets that number again: its key then cannot be made on them.
bool strayPagesUnderNextTableNumber(DbConnection& connection)
{
    DbQuery query(connection);
    query.setSql(
        QStringLiteral("select first 1 1 from RDB$PAGES p join RDB$DATABASE d "
                       "on p.RDB$RELATION_ID = d.RDB$RELATION_ID where not exists "
                       "(select 1 from RDB$RELATIONS r where r.RDB$RELATION_ID = p.RDB$RELATION_ID)"));
    query.open();
    return !query.eof();
}

// True when the statement's change is already in the schema.
bool alreadyDone(DbConnection& connection, const QString& statement)
{
    // Captures the table, the column and the width. Example: "alter table PELLORA_MAIN alter TITLE
    // type varchar(400)" counts as done when TITLE exists with width 400 or more, so a wider
    // column is never narrowed.
    static const QRegularExpression alterType(
        QStringLiteral("^alter\\s+table\\s+(\\w+)\\s+alter\\s+(?:column\\s+)?(\\w+)\\s+type\\s+varchar\\s*\\("
                       "\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addConstraint(
        QStringLiteral("^alter\\s+table\\s+\\w+\\s+add\\s+constraint\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addColumn(QStringLiteral("^alter\\s+table\\s+(\\w+)\\s+add\\s+(\\w+)\\s"),
                                              QRegularExpression::CaseInsensitiveOption);

    QRegularExpressionMatch m;
    if ((m = alterType.match(statement)).hasMatch()) {
        const ColumnInfo info = columnInfo(connection, m.captured(1), m.captured(2));
        return info.exists && info.width >= m.captured(3).toInt();
    }
    // Must be tested before addColumn: "alter table T add constraint C" also matches addColumn,
    // which would then look for a column named CONSTRAINT.
    if ((m = addConstraint.match(statement)).hasMatch())
        return constraintExists(connection, m.captured(1));
    if ((m = addColumn.match(statement)).hasMatch())
        return columnInfo(connection, m.captured(1), m.captured(2)).exists;
    if ((m = createTablePattern().match(statement)).hasMatch())
        return tableExists(connection, m.captured(1));
    // Any other statement, such as an update, is never counted as done and always runs.
    return false;
}

// The statements not yet done, in order; each one is committed with commitEach.
void runStatements(DbConnection& connection, const QStringList& statements, bool commitEach)
{
    // A statement is checked only when its turn comes, so it sees the effects of the statements
    // before it.
    for (const QString& sql : statements) {
        if (alreadyDone(connection, sql))
            continue;
        DbStatement statement(connection);
        statement.setSql(sql);
        try {
            statement.execute();
            // With commitEach, each statement is durable on its own, and a try cut short keeps
            // everything before the failing statement.
            if (commitEach)
                commitAndStart(connection);
        } catch (const DbError& error) {
            // Keeps the error codes and appends the failing SQL to the message.
            throw DbError(error.message() + QStringLiteral("\n") + sql, error.codes());
        }
    }
}

// True for an empty list.
bool allDone(DbConnection& connection, const QStringList& statements)
{
    for (const QString& sql : statements)
        if (!alreadyDone(connection, sql))
            return false;
    return true;
}

// One target: the width in characters that the column must hold.
struct Room
{
    const char* table;
    const char* column;
    int characters;
    bool plainText; // false: encrypted text, which is ASCII
};

// The widths of version 7 (the plain columns never changed).
constexpr Room kRoom[] = {
    {"PELLORA_MAIN", "TITLE", 100, true}, {"PELLORA_MAIN", "USERNAME", 300, false},
    {"PELLORA_MAIN", "PASS", 600, false}, {"PELLORA_MAIN", "GROUPNAME", 100, true},
    {"PELLORA_MAIN", "URL", 255, true},   {"PELLORA_HISTORY", "PASS", 600, false},
    {"OPTIONS", "DLLSTRING", 600, false},
};

} // namespace

int ColumnWidth(DbConnection& connection, const char* table, const char* column)
{
    return columnInfo(connection, QString::fromLatin1(table), QString::fromLatin1(column)).width;
}

void WidenColumnsForUpgrade(DbConnection& connection)
{
    // Makes sure there is a transaction for the closing commit to end.
    if (!connection.inTransaction())
        connection.startTransaction();
    for (const Room& room : kRoom) {
        const ColumnInfo info =
            columnInfo(connection, QString::fromLatin1(room.table), QString::fromLatin1(room.column));
        if (!info.exists)
            continue;
        const bool countsBytes = info.charset == kCharsetNone || info.charset == kCharsetOctets;
        // Example: TITLE (100, plain) in a column without a character set needs 400 bytes; with a
        // character set it needs 100 characters. USERNAME (300, encrypted ASCII) needs 300 either
        // way.
        const int needed = room.characters * (room.plainText && countsBytes ? kUtf8BytesPerCharacter : 1);
        // Only widens: a column already at or above the needed width is left alone.
        if (info.width >= needed)
            continue;
        DbStatement statement(connection);
        statement.setSql(QStringLiteral("alter table %1 alter %2 type varchar(%3)")
                             .arg(QString::fromLatin1(room.table), QString::fromLatin1(room.column))
                             .arg(needed));
        statement.execute();
    }
    // One commit for all widenings, made even when nothing changed.
    commitAndStart(connection);
}

void RunUpgradeScript(const DbScript& script)
{
    // No commit per statement: the statements share the caller's transaction and are committed
    // with it.
    runStatements(script.connection(), DbScript::split(script.sql()), false);
}

void RunTableScriptForUpgrade(const DbScript& script)
{
    DbConnection& connection = script.connection();
    const QStringList statements = DbScript::split(script.sql());
    if (!connection.inTransaction())
        connection.startTransaction();
    // An empty script gives an empty match, so only the final runStatements runs, and it does
    // nothing.
    const QRegularExpressionMatch match =
        statements.isEmpty() ? QRegularExpressionMatch() : createTablePattern().match(statements.first());
    if (match.hasMatch()) {
        const QString table = match.captured(1);
        // Only an existing table that lacks part of its script and holds no rows is dropped. A
        // complete table and a table with rows are kept, and the final run adds only what is
        // missing.
        if (tableExists(connection, table) && !allDone(connection, statements) && !hasRows(connection, table))
            dropTable(connection, table);
        if (!tableExists(connection, table) && strayPagesUnderNextTableNumber(connection)) {
            // Made and dropped, a table under that number takes those pages with it; the table made
            // next gets a number of its own.
            runStatements(connection, {statements.first()}, true);
            dropTable(connection, table);
        }
    }
    // The create statement is skipped when the table already exists, and constraints that exist
    // are skipped too.
    runStatements(connection, statements, true);
}
