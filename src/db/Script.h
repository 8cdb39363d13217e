#pragma once

#include "db/Command.h"

#include <QStringList>

// Statements separated by ";" (outside quotes and comments), run in order. The first failing
// statement stops the script with a DbError naming it.
class DbScript
{
public:
    explicit DbScript(DbConnection& connection);

    DbConnection& connection() const { return m_command.connection(); }
    QString sql() const { return m_sql; }
    void setSql(const QString& text) { m_sql = text; }

    void execute();
    // The statements of a script text, trimmed, empty ones left out.
    static QStringList split(const QString& text);

private:
    DbCommand m_command;
    QString m_sql;
};
