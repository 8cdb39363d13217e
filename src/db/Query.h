#pragma once

#include "db/Command.h"

#include <QStringList>
#include <vector>

// A select on a connection. Its SQL is a list of lines that callers replace as a whole or line by
// line. open() reads every row at once, so the record count is known, blobs arrive with their row
// and nothing stays open on the server between calls.
class DbQuery
{
public:
    explicit DbQuery(DbConnection& connection);

    DbConnection& connection() const { return m_command.connection(); }
    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    void setSql(const QString& text) { m_sql = QStringList{text}; }
    void setSql(const QStringList& lines) { m_sql = lines; }
    DbParams& params() { return m_command.params(); }

    // Runs the SQL with the current parameters and positions on the first row. Throws DbError.
    void open();
    // Runs a statement that may return no rows (insert, update, delete); the query is then empty.
    void execSql();
    void close();
    bool active() const { return m_active; }

    bool eof() const { return m_position >= static_cast<int>(m_rows.size()); }
    void next();
    void first() { m_position = 0; }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    // 0-based position of the current row.
    int recNo() const { return m_position; }
    void setRecNo(int position);
    qint64 rowsAffected() const { return m_rowsAffected; }

    const QStringList& fieldNames() const { return m_names; }
    int fieldIndex(const QString& name) const; // -1 when absent; letter case ignored
    // A field of the current row; throws DbError for an unknown name or when there is no current row.
    const DbValue& fieldByName(const QString& name) const;
    const DbValue& field(int index) const;
    const DbValue& firstField() const { return field(0); }

private:
    DbCommand m_command;
    QStringList m_sql;
    QStringList m_names;
    std::vector<std::vector<DbValue>> m_rows;
    int m_position = 0;
    qint64 m_rowsAffected = 0;
    bool m_active = false;
};
