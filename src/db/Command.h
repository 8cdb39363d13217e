#pragma once

#include "db/Connection.h"
#include "db/DbParams.h"
#include "db/DbValue.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The shared engine of queries and statements: prepares the SQL, binds the named parameters, runs it
// in the connection's transaction and frees it again. Nothing stays prepared between runs, so schema
// changes never meet a statement that still holds a table.
class DbCommand
{
public:
    explicit DbCommand(DbConnection& connection) : m_connection(connection) {}
    DbCommand(const DbCommand&) = delete;
    DbCommand& operator=(const DbCommand&) = delete;

    DbConnection& connection() const { return m_connection; }
    DbParams& params() { return m_params; }

    struct Result
    {
        QStringList names;                      // column aliases, upper case as the server gives them
        std::vector<std::vector<DbValue>> rows; // every row, read before the cursor closes
        qint64 rowsAffected = 0;
    };
    // Runs the SQL; rows of a select (or of a statement that returns one) are read completely.
    Result run(const QString& sql);

private:
    DbConnection& m_connection;
    DbParams m_params;
};

// One statement that returns no rows, run many times in a row with new parameter values (a bulk
// rewrite): prepared once when created and freed with the object, so that each run only binds and
// executes. Keep it no longer than the loop that needs it.
class DbRepeatedStatement
{
public:
    // Throws DbError.
    DbRepeatedStatement(DbConnection& connection, const QString& sql);
    ~DbRepeatedStatement();
    DbRepeatedStatement(const DbRepeatedStatement&) = delete;
    DbRepeatedStatement& operator=(const DbRepeatedStatement&) = delete;

    DbParams& params() { return m_params; }
    // Runs the statement with the current parameters; throws DbError. Returns the rows affected.
    qint64 execute();

private:
    struct Prepared;
    DbConnection& m_connection;
    DbParams m_params;
    QStringList m_names;
    std::unique_ptr<Prepared> m_prepared;
};
