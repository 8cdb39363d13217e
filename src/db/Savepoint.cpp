#include "db/Savepoint.h"

#include "db/DbError.h"
#include "db/Statement.h"

namespace {

void run(DbConnection& connection, const QString& sql)
{
    DbStatement statement(connection);
    statement.setSql(sql);
    statement.execute();
}

} // namespace

DbSavepoint::DbSavepoint(DbConnection& connection) : m_connection(connection)
{
    static int counter = 0;
    m_name = QStringLiteral("TRELVANI_SP%1").arg(++counter);
    if (!m_connection.inTransaction())
        m_connection.startTransaction();
    run(m_connection, QStringLiteral("savepoint ") + m_name);
    m_open = true;
}

DbSavepoint::~DbSavepoint()
{
    if (!m_open)
        return;
    try {
        run(m_connection, QStringLiteral("rollback to savepoint ") + m_name);
        run(m_connection, QStringLiteral("release savepoint ") + m_name + QStringLiteral(" only"));
    } catch (const DbError&) {
        // The connection is gone: nothing of the group can reach the file either.
    }
}

void DbSavepoint::release()
{
    if (!m_open)
        return;
    run(m_connection, QStringLiteral("release savepoint ") + m_name + QStringLiteral(" only"));
    m_open = false;
}
