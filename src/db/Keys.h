#pragma once

#include <QString>

class DbConnection;

// The next free key of a table: max + 1, or 0 in an empty table (keys are handed out by the
// program; one writer at a time). Table and column come from code. Throws DbError.
int NextKey(DbConnection& connection, const QString& table, const QString& keyColumn);
