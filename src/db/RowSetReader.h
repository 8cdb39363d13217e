#pragma once

#include "db/RowSet.h"

#include <QStringList>

class DbConnection;
class DbValue;

// Runs a select given as lines and returns its rows as a RowSet: texts and text blobs as QString,
// integers as int (qint64 when larger), dates as QDate, binary blobs as QByteArray, nulls invalid.
// Throws DbError.
RowSet SelectRows(DbConnection& connection, const QStringList& sql);
// One fetched value as a RowSet holds it.
QVariant ToVariant(const DbValue& value);
