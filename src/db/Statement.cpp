/*
 * Runs its SQL through a DbCommand, keeping the affected-row count.
 */
#include "db/Statement.h"

DbStatement::DbStatement(DbConnection& connection) : m_command(connection) {}

void DbStatement::execute()
{
    m_rowsAffected = 0;
    m_rowsAffected = m_command.run(m_sql).rowsAffected;
}
