#pragma once

#include "db/Command.h"

// A statement that returns no rows (insert, update, delete, DDL) with named parameters.
class DbStatement
{
public:
    explicit DbStatement(DbConnection& connection);

    DbConnection& connection() const { return m_command.connection(); }
    QString sql() const { return m_sql; }
    void setSql(const QString& text) { m_sql = text; }
    DbParams& params() { return m_command.params(); }

    // Throws DbError.
    void execute();
    qint64 rowsAffected() const { return m_rowsAffected; }

private:
    DbCommand m_command;
    QString m_sql;
    qint64 m_rowsAffected = 0;
};
