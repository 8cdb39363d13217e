#pragma once

#include <QHash>
#include <QString>
#include <list>

class DbConnection;

namespace Firebird {
class IAttachment;
class IStatement;
class ITransaction;
} // namespace Firebird

// Prepared statements of one connection, kept for reuse and keyed by their SQL text: a merge or an
// upgrade runs the same few statements thousands of times, and preparing one costs more than running
// it. Statements that change the schema are never kept, and running one first lets go of all the
// others, so a table is never held by a statement that waits for its next run.
class StatementCache
{
public:
    StatementCache() = default;
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The statement for this SQL, prepared now unless it is kept; the caller hands it back with
    // giveBack() after running it, or with discard() when it failed. Throws DbError.
    Firebird::IStatement* take(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                               const QString& sql);
    void giveBack(const QString& sql, Firebird::IStatement* statement);
    void discard(Firebird::IStatement* statement);
    // Frees every kept statement (before a disconnect); a broken link only drops them on our side.
    void clear();
    int size() const { return int(m_kept.size()); }

private:
    struct Kept
    {
        QString sql;
        Firebird::IStatement* statement;
    };
    // Most recently used first; the oldest goes when the cache is full.
    std::list<Kept> m_kept;
    QHash<QString, std::list<Kept>::iterator> m_bySql;
};

// The cache of a connection, made on its first use; ReleaseStatements frees it (the connection does so
// before it disconnects).
StatementCache& StatementsOf(const DbConnection& connection);
void ReleaseStatements(const DbConnection& connection);
