/*
 * Keeps, for each connection, prepared Firebird statements with the most recently used first. take
 * hands out a kept statement, removing it from the cache while it is in use, or else prepares a
 * new one. giveBack puts it back at the front and frees the oldest beyond 64. A global map under a
 * mutex links each connection to its cache, which is made on first use and deleted by
 * ReleaseStatements.
 */
#include "db/StatementCache.h"

#include "db/FbApi.h"

#include <QMutex>

using namespace Firebird;

namespace {

// Enough for every statement the program runs over and over; filters with their own literals come
// and go.
constexpr size_t kCapacity = 64;

// Connections live on one thread each, but several may exist at once (tests, the conversion).
QMutex g_mutex;
QHash<const DbConnection*, StatementCache*> g_caches;

// free drops the statement on the server as well; when that throws, release still drops the local
// reference.
void freeStatement(IStatement* statement)
{
    fb::Status st;
    try {
        statement->free(&st);
    } catch (const FbException&) {
        statement->release();
    }
}

} // namespace

IStatement* StatementCache::take(IAttachment* attachment, ITransaction* transaction, const QString& sql)
{
    const auto found = m_bySql.find(sql);
    if (found != m_bySql.end()) {
        IStatement* statement = (*found)->statement;
        // A taken statement leaves the cache, so the same SQL taken twice gets a second, freshly
        // prepared statement.
        m_kept.erase(*found);
        m_bySql.erase(found);
        return statement;
    }
    fb::Status st;
    fb::Ref<IStatement> statement;
    FB_TRY
    const QByteArray text = sql.toUtf8();
    statement.reset(attachment->prepare(&st, transaction, static_cast<unsigned>(text.size()),
                                        text.constData(), SQL_DIALECT_V6,
                                        IStatement::PREPARE_PREFETCH_METADATA));
    // Preparing a schema change frees all kept statements, so none holds a table that the change
    // needs.
    if (statement->getType(&st) == isc_info_sql_stmt_ddl)
        clear();
    FB_CATCH(QString())
    return statement.forget();
}

void StatementCache::giveBack(const QString& sql, IStatement* statement)
{
    unsigned type = 0;
    try {
        fb::Status st;
        type = statement->getType(&st);
    } catch (const FbException&) {
        discard(statement);
        return;
    }
    // Schema changes and savepoints (each with a name of its own) are run once.
    if (type == isc_info_sql_stmt_ddl || type == isc_info_sql_stmt_savepoint || m_bySql.contains(sql)) {
        discard(statement);
        return;
    }
    if (m_kept.size() >= kCapacity) {
        m_bySql.remove(m_kept.back().sql);
        freeStatement(m_kept.back().statement);
        m_kept.pop_back();
    }
    m_kept.push_front({sql, statement});
    m_bySql.insert(sql, m_kept.begin());
}

void StatementCache::discard(IStatement* statement)
{
    freeStatement(statement);
}

void StatementCache::clear()
{
    for (const Kept& kept : m_kept)
        freeStatement(kept.statement);
    m_kept.clear();
    m_bySql.clear();
}

StatementCache& StatementsOf(const DbConnection& connection)
{
    const QMutexLocker lock(&g_mutex);
    StatementCache*& cache = g_caches[&connection];
    if (!cache)
        cache = new StatementCache;
    return *cache;
}

void ReleaseStatements(const DbConnection& connection)
{
    StatementCache* cache = nullptr;
    {
        const QMutexLocker lock(&g_mutex);
        // Taken out under the lock and deleted outside it; the destructor frees every kept
        // statement.
        cache = g_caches.take(&connection);
    }
    delete cache;
}
