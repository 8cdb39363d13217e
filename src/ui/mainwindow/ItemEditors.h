#pragma once

#include <QString>

class TMainFormQV_frm;

// The one place where the main window opens the item editors. New, Edit, Enter and a double-click on
// a row end here; the window refreshes its lists afterwards when the result is QDialog::Accepted
// (the item was saved). Each routine creates its editor anew and shows it with window.ShowDialog.

// A password entry: key -1 for a new entry, whose group list starts at the given group (-1 in the
// group list when it is not there). atHistory opens a stored entry with its history shown.
// savedKey (when given) receives the key of the entry saved, also of a new one.
int RunEntryEditor(TMainFormQV_frm& window, int key, const QString& group, int* savedKey = nullptr,
                   bool atHistory = false);
// A credit card: key -1 for a new card, which starts with the address of the card addressFromKey
// (-1 when no card is focused).
int RunCardEditor(TMainFormQV_frm& window, int key, int addressFromKey, int* savedKey = nullptr);
