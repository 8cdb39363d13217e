#include "db/SyncFlag.h"

#include "db/DataModule.h"
#include "db/DbError.h"

void MarkNeedsSync()
{
    try {
        DbStatement statement(ConnectedMainConnection());
        statement.setSql(QStringLiteral("update OPTIONS set NEEDSSYNC = 1"));
        statement.execute();
    } catch (const DbError&) {
        // The flag only asks for an upload; a database that refuses it has bigger news for the user.
    }
}

bool ReadNeedsSync()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select NEEDSSYNC from OPTIONS"));
    query.open();
    return !query.eof() && query.firstField().asInteger() == 1;
}
