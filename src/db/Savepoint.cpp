#include "db/Savepoint.h"

#include "db/DbError.h"
#include "db/Statement.h"

#include <QHash>

namespace {

QHash<const DbConnection*, int> g_depth; // open groups per connection; the main thread's only

void leave(const DbConnection& connection)
{
    if (--g_depth[&connection] <= 0)
        g_depth.remove(&connection);
}

void run(DbConnection& connection, const QString& sql)
{
    DbStatement statement(connection);
    statement.setSql(sql);
    statement.execute();
}

} // namespace

int SavepointDepth(const DbConnection& connection)
{
    return g_depth.value(&connection);
}

// Named after their nesting depth: groups one after another reuse the name, so their statements are
// prepared once per connection.
DbSavepoint::DbSavepoint(DbConnection& connection) : m_connection(connection)
{
    if (!m_connection.inTransaction())
        m_connection.startTransaction();
    m_name = QStringLiteral("TRELVANI_SP%1").arg(++g_depth[&m_connection]);
    try {
        run(m_connection, QStringLiteral("savepoint ") + m_name);
    } catch (...) {
        leave(m_connection);
        throw;
    }
    m_open = true;
}

DbSavepoint::~DbSavepoint()
{
    if (!m_open)
        return;
    leave(m_connection);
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
    leave(m_connection);
}
