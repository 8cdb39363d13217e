#pragma once

#include "db/ItemListModel.h"

// Wires a list to the main connection of the data module: its select (the blob columns left out,
// the notes unless the model asks for them) and the reader of one row's blob.
void ConnectToMainConnection(ItemListModel& model);
// The list's select runs on a connection of its own in the background, handing its rows over page
// by page (for the window, which must not wait for the whole select).
void LoadInBackground(ItemListModel& model);
// The two lists of the main window, wired to the main connection.
ItemListModel* CreateEntryListModel(QObject* parent);
ItemListModel* CreateCardListModel(QObject* parent);
