#pragma once

#include "db/RowSet.h"

#include <QStringList>
#include <functional>

class DbConnection;
class DbValue;

// Runs a select given as lines and returns its rows as a RowSet: texts and text blobs as QString,
// integers as int (qint64 when larger), dates as QDate, binary blobs as QByteArray, nulls invalid.
// Throws DbError.
// rowAdded, when given, runs after each row is added to the result (its columns are set by then).
RowSet SelectRows(DbConnection& connection, const QStringList& sql,
                  const std::function<void(const RowSet& soFar)>& rowAdded = {});
// One fetched value as a RowSet holds it.
QVariant ToVariant(const DbValue& value);
