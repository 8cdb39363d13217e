/*
 * Deletes entry, history and card rows by integer key through the main connection. Each batch runs
 * inside a savepoint and then commits with retaining.
 */
#include "db/ItemDelete.h"

#include "db/DataModule.h"
#include "db/Savepoint.h"

namespace {

void deleteByKey(DbConnection& connection, const QString& sql, int key)
{
    DbStatement statement(connection);
    statement.setSql(sql);
    statement.params().setInteger(QStringLiteral("KEY"), key);
    statement.execute();
}

} // namespace

void DeletePelloraEntries(const std::vector<int>& keys)
{
    DbConnection& connection = ConnectedMainConnection();
    // With an empty key list the savepoint still opens and is released, and the commit still runs.
    DbSavepoint savepoint(connection);
    for (const int key : keys) {
        // An entry's history rows are deleted before the entry row itself.
        deleteByKey(connection, QStringLiteral("delete from PELLORA_HISTORY where PELLORAINDEX = :KEY"), key);
        deleteByKey(connection, QStringLiteral("delete from PELLORA_MAIN where PELLORAINDEX = :KEY"), key);
    }
    // This runs only after every key's deletes succeeded; an exception skips it and leaves the
    // savepoint to DbSavepoint's destructor.
    savepoint.release();
    connection.commitRetaining();
}

void DeletePelloraCards(const std::vector<int>& keys)
{
    DbConnection& connection = ConnectedMainConnection();
    DbSavepoint savepoint(connection);
    for (const int key : keys)
        deleteByKey(connection, QStringLiteral("delete from PELLORA_CARD where PELLORACARDINDEX = :KEY"),
                    key);
    savepoint.release();
    connection.commitRetaining();
}

void DeleteHistoryRow(int pelloraIndex, int listNr)
{
    DbConnection& connection = ConnectedMainConnection();
    // There is one statement here, so this function opens no savepoint.
    DbStatement statement(connection);
    statement.setSql(
        QStringLiteral("delete from PELLORA_HISTORY where PELLORAINDEX = :KEY and LISTNR = :LISTNR"));
    statement.params().setInteger(QStringLiteral("KEY"), pelloraIndex);
    statement.params().setInteger(QStringLiteral("LISTNR"), listNr);
    statement.execute();
    connection.commitRetaining();
}
