#pragma once

#include "db/Connection.h"
#include "db/DbParams.h"
#include "db/DbValue.h"

#include <QString>
#include <QStringList>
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
