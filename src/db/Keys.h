#pragma once

#include <QString>

class DbConnection;
class DbValue;

// The next free key of a table: max + 1, or 0 in an empty table (keys are handed out by the
// program; one writer at a time). Table and column come from code. Throws DbError, also when the
// largest key leaves no room for one more (a key never wraps round to a negative number).
int NextKey(DbConnection& connection, const QString& table, const QString& keyColumn);

// The number after a column's largest value as a select of max() gave it: 0 for null, max + 1
// otherwise. Throws DbError naming the table `what` when max + 1 does not fit a key.
int KeyAfter(const DbValue& largest, const QString& what);
