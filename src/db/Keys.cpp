/*
 * Computes max + 1 keys from a max() select and refuses a key past the int range.
 */
#include "db/Keys.h"

#include "app/Language.h"
#include "db/DbError.h"
#include "db/Query.h"

#include <limits>

int KeyAfter(const DbValue& largest, const QString& what)
{
    if (largest.isNull())
        return 0;
    const qint64 value = largest.asInt64();
    // A max of 2147483647 throws, while 2147483646 gives 2147483647.
    if (value >= std::numeric_limits<int>::max())
        throw DbError(GetLangTextArgs(275, {what, QString::number(value)}));
    return static_cast<int>(value + 1);
}

int NextKey(DbConnection& connection, const QString& table, const QString& keyColumn)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral("select max(%1) as %1 from %2").arg(keyColumn, table));
    query.open();
    // max() on an empty table still yields a row holding null, which KeyAfter turns into 0.
    if (query.eof())
        return 0;
    return KeyAfter(query.firstField(), table);
}
