#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

// One connection to a Firebird database: a local file through the embedded engine (empty server
// name), or a server when the server name is set or the path has the form "host:/path" or
// "host/port:/path". It owns one transaction at a time. Every failure throws DbError.
//
// Statements run while no transaction is active start one; with auto-commit on it is committed
// right after the statement, with auto-commit off it stays open until the caller ends it.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Settings; changes take effect at the next connect.
    QString database() const { return m_database; }
    void setDatabase(const QString& path) { m_database = path; }
    QString server() const { return m_server; }
    void setServer(const QString& server) { m_server = server; }
    QString userName() const { return m_user; }
    void setUserName(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    QString password() const { return m_password; }
    // "UTF8" (texts come back as Unicode) or "NONE" (texts come back as raw bytes, read through the
    // legacy code page).
    QString charset() const { return m_charset; }
    void setCharset(const QString& charset) { m_charset = charset; }
    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    // Creation parameters as lines: "USER 'name'", "PASSWORD 'text'", "PAGE_SIZE n",
    // "DEFAULT CHARACTER SET name". Unknown lines make createDatabase fail.
    QStringList creationParams() const { return m_creationParams; }
    void setCreationParams(const QStringList& lines) { m_creationParams = lines; }

    // The text handed to the client library: "server:path" or the path itself.
    QString connectString() const;
    // True when the connection reaches a file on this machine through the embedded engine.
    bool isLocal() const;

    // Creates the database file from the creation parameters and stays connected to it.
    void createDatabase();
    void connect();
    // Detaches; never throws (a broken link is simply dropped). An open transaction is committed
    // with auto-commit on, so a change waiting for the next commit is not lost, and rolled back
    // with it off; callers that want their changes undone roll back first.
    void disconnect();
    bool connected() const { return m_attachment != nullptr; }
    // Asks the server whether the attachment still lives: one round trip, nothing read. Throws DbError.
    void ping();
    bool inTransaction() const { return m_transaction != nullptr; }

    void startTransaction();
    // A read-only transaction that sees the database as it was when it started.
    void startSnapshot();
    void commit();
    // The changes become durable and the same transaction stays open.
    void commitRetaining();
    void rollback();

    // For the query, statement and script classes of this layer.
    Firebird::IAttachment* attachment() const { return m_attachment; }
    // The open transaction, started when none is; *started tells whether this call started it.
    Firebird::ITransaction* transactionForStatement(bool* started);
    // Ends a transaction that transactionForStatement started, as auto-commit asks.
    void finishStatement(bool started, bool succeeded);
    // A statement that may change data runs now (see DbWriteGeneration).
    void noteWrite();
    // Work that holds something of the attachment (a wait for events) lets it go before a detach;
    // `owner` removes its hook again.
    void addBeforeDetach(const void* owner, std::function<void()> hook);
    void removeBeforeDetach(const void* owner);

private:
    void attach(bool create);
    void endTransaction(bool commit);
    void startTransaction(unsigned length, const unsigned char* tpb);

    QString m_database;
    QString m_server;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_charset = QStringLiteral("UTF8");
    bool m_autoCommit = true;
    QStringList m_creationParams;

    Firebird::IAttachment* m_attachment = nullptr;
    Firebird::ITransaction* m_transaction = nullptr;
    bool m_wrote = false; // the open transaction ran a statement that may change data
    std::vector<std::pair<const void*, std::function<void()>>> m_beforeDetach;
};

// A number that changes whenever what any connection of this process reads may have changed: a
// statement that may write, the commit or rollback of a transaction that ran one, a connect and a
// disconnect. Caches of database contents compare it instead of reading the tables again; reading
// it before the read that fills the cache is what makes them safe. Other processes cannot write a
// local file while it is open here (the engine opens it exclusively); a server's database they can.
quint64 DbWriteGeneration();
