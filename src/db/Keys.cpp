#include "db/Keys.h"

#include "db/Query.h"

int NextKey(DbConnection& connection, const QString& table, const QString& keyColumn)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral("select max(%1) + 1 as %1 from %2").arg(keyColumn, table));
    query.open();
    if (query.eof() || query.firstField().isNull())
        return 0;
    return query.firstField().asInteger();
}
