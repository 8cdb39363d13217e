/*
 * Computes, in one select on the server, each item table's row count and a sum over its rows of a
 * hash of their values plus the row's key; ReadRowStamp uses the same hash expression for a single
 * row. The Table descriptions feed both queries, so a column added to a list changes both.
 */
#include "db/ChangeStamp.h"

#include "db/Query.h"

#include <QStringList>

namespace {

// The plain columns are joined into one hashed string; each blob is hashed on its own.
struct Table
{
    QString name;
    QString key;
    QStringList columns;
    QStringList blobs;
};

const Table& entryTable()
{
    static const Table table{QStringLiteral("PELLORA_MAIN"),
                             QStringLiteral("PELLORAINDEX"),
                             {QStringLiteral("TITLE"), QStringLiteral("USERNAME"), QStringLiteral("PASS"),
                              QStringLiteral("GROUPNAME"), QStringLiteral("URL"),
                              QStringLiteral("DAYSVALID")},
                             {QStringLiteral("COMMENT"), QStringLiteral("FAVICON_BLOB")}};
    return table;
}

const Table& cardTable()
{
    static const Table table{
        QStringLiteral("PELLORA_CARD"),
        QStringLiteral("PELLORACARDINDEX"),
        {QStringLiteral("NAME"), QStringLiteral("PIN"), QStringLiteral("BANK"), QStringLiteral("BANKPHONE"),
         QStringLiteral("BANKPHONECODE"), QStringLiteral("BANKWEBSITE"), QStringLiteral("CARDNUMBER"),
         QStringLiteral("NAMEONCARD"), QStringLiteral("SECURITYCODE"), QStringLiteral("EXPIRATIONMONTH"),
         QStringLiteral("EXPIRATIONYEAR"), QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"),
         QStringLiteral("CITY"), QStringLiteral("STATE_PROVINCE"), QStringLiteral("ZIP_POSTALCODE"),
         QStringLiteral("COUNTRY")},
        {QStringLiteral("COMMENT"), QStringLiteral("FAVICON_BLOB")}};
    return table;
}

// A hash of one row's stored values: of the plain columns together, then of each blob, each modulo
// a prime so that a sum over many rows never overflows. Names are the schema's, never outside input.
QString rowHash(const Table& table)
{
    QStringList parts;
    for (const QString& column : table.columns)
        parts << QStringLiteral("coalesce(%1, '')").arg(column);
    QString sum = QStringLiteral("mod(hash(%1), 1000000007)").arg(parts.join(QStringLiteral(" || '|' || ")));
    for (const QString& blob : table.blobs)
        sum += QStringLiteral(" + coalesce(mod(hash(%1), 1000000007), 0)").arg(blob);
    return sum;
}

QString tableStamp(const Table& table)
{
    // Each row adds its key to its hash, so a row deleted and re-added with the same values under
    // another key changes the sum while the count stays.
    return QStringLiteral("(select count(*) from %1), (select coalesce(sum(%2 + %3), 0) from %1)")
        .arg(table.name, rowHash(table), table.key);
}

QString stampSql()
{
    // Built once on first call; the fields come out as entry count, entry sum, card count, card
    // sum, the order the indices below read.
    static const QString sql = QStringLiteral("select ") + tableStamp(entryTable()) + QStringLiteral(", ") +
                               tableStamp(cardTable()) + QStringLiteral(" from RDB$DATABASE");
    return sql;
}

} // namespace

ChangeStamp ReadChangeStamp(DbConnection& connection)
{
    DbQuery query(connection);
    query.setSql(stampSql());
    query.open();
    ChangeStamp stamp;
    // With no row, all four fields stay zero.
    if (query.eof())
        return stamp;
    stamp.entries = query.field(0).asInt64();
    stamp.entrySum = query.field(1).asInt64();
    stamp.cards = query.field(2).asInt64();
    stamp.cardSum = query.field(3).asInt64();
    return stamp;
}

std::optional<qint64> ReadRowStamp(DbConnection& connection, bool card, int key)
{
    const Table& table = card ? cardTable() : entryTable();
    DbQuery query(connection);
    query.setSql(
        QStringLiteral("select %1 from %2 where %3 = :KEY").arg(rowHash(table), table.name, table.key));
    query.params().setInteger(QStringLiteral("KEY"), key);
    query.open();
    // Unlike the table sum, this value has no key added.
    if (query.eof())
        return std::nullopt;
    return query.firstField().asInt64();
}
