/*
 * Runs a select through DbCommand and keeps all of its rows in memory. A position cursor then
 * walks those rows. Field lookups check both the name and the position and throw DbError rather
 * than read outside the rows.
 */
#include "db/Query.h"

#include "db/DbError.h"

DbQuery::DbQuery(DbConnection& connection) : m_command(connection) {}

void DbQuery::open()
{
    // Clearing first means a failed run leaves the query closed and empty, not still showing the
    // previous rows.
    close();
    DbCommand::Result result = m_command.run(m_sql.join(QLatin1Char('\n')));
    m_names = std::move(result.names);
    m_rows = std::move(result.rows);
    m_rowsAffected = result.rowsAffected;
    m_position = 0;
    m_active = true;
}

void DbQuery::execSql()
{
    open();
}

void DbQuery::close()
{
    m_active = false;
    m_names.clear();
    m_rows.clear();
    m_position = 0;
    m_rowsAffected = 0;
}

void DbQuery::next()
{
    // Stops at eof, so the position never goes past recordCount.
    if (!eof())
        ++m_position;
}

void DbQuery::setRecNo(int position)
{
    // Clamps the position to the range 0 to recordCount; for example 7 with 5 rows gives 5, which
    // is eof.
    m_position = std::max(0, std::min(position, recordCount()));
}

int DbQuery::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const DbValue& DbQuery::fieldByName(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("Field %1 not found.").arg(name));
    return field(index);
}

const DbValue& DbQuery::field(int index) const
{
    if (eof())
        throw DbError(QStringLiteral("The query has no current row."));
    // The eof check above guarantees that m_position is a valid row index.
    const std::vector<DbValue>& row = m_rows[static_cast<size_t>(m_position)];
    if (index < 0 || index >= static_cast<int>(row.size()))
        throw DbError(QStringLiteral("Field number %1 not found.").arg(index));
    return row[static_cast<size_t>(index)];
}
