#pragma once

#include "db/RowSet.h"

#include <QStringList>

class DbConnection;

// Runs a select given as lines and returns its rows as a RowSet: texts and text blobs as QString,
// integers as int (qint64 when larger), dates as QDate, binary blobs as QByteArray, nulls invalid.
// Throws DbError.
RowSet SelectRows(DbConnection& connection, const QStringList& sql);
