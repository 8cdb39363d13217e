#pragma once

#include "db/ItemListModel.h"

// Lists read through the main connection of the data module.
ItemListModel::Loader MainConnectionLoader();
// The two lists of the main window, wired to the main connection.
ItemListModel* CreateEntryListModel(QObject* parent);
ItemListModel* CreateCardListModel(QObject* parent);
