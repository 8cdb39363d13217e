#pragma once

#include "db/ItemListModel.h"
#include "db/RowSet.h"

class DbConnection;

// Runs a select on a connection and returns its rows as the item lists keep them.
RowSet LoadRows(DbConnection& connection, const QStringList& sql);
// Lists read through the main connection of the data module.
ItemListModel::Loader MainConnectionLoader();
// The two lists of the main window, wired to the main connection.
ItemListModel* CreateEntryListModel(QObject* parent);
ItemListModel* CreateCardListModel(QObject* parent);
