#pragma once

#include "db/Connection.h"
#include "db/DbParams.h"
#include "db/DbValue.h"

#include <QStringList>
#include <functional>
#include <vector>

// Runs a select with these parameters and hands each row to the handler as it is fetched, so that a
// caller converting the rows never holds them twice. Returns the column aliases. Throws DbError.
using RowHandler = std::function<void(std::vector<DbValue>&& row)>;
QStringList ForEachRow(DbConnection& connection, const QString& sql, const DbParams& params,
                       const RowHandler& handler);
// The same, with the column aliases in *columns before the first row reaches the handler.
void ForEachRow(DbConnection& connection, const QString& sql, const DbParams& params, QStringList* columns,
                const RowHandler& handler);
