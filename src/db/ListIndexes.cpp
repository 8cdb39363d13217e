/*
 * Adds the title index to a database that lacks it by giving AddOptionalSchema a check for the
 * index and a statement that creates it.
 */
#include "db/ListIndexes.h"

#include "db/Connection.h"
#include "db/OptionalSchema.h"
#include "db/Query.h"
#include "db/Statement.h"

const char* const kTitleIndexName = "PELLORA_MAIN_TITLE";

namespace {

const char* const kTitleIndex = kTitleIndexName;

bool indexExists(DbConnection& connection)
{
    DbQuery query(connection);
    // Looks the index up by name in the engine's system table of indexes; one returned row means
    // the index exists.
    query.setSql(QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME = :NAME"));
    query.params().setText(QStringLiteral("NAME"), QString::fromLatin1(kTitleIndex));
    query.open();
    return !query.eof();
}

} // namespace

void EnsureListIndexes(DbConnection& connection)
{
    // The first callback tells whether the index already exists; the second creates it.
    AddOptionalSchema(
        connection, [&] { return indexExists(connection); },
        [&] {
            DbStatement create(connection);
            create.setSql(
                QStringLiteral("create index %1 on PELLORA_MAIN (TITLE)").arg(QLatin1String(kTitleIndex)));
            create.execute();
        });
}
