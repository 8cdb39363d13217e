#pragma once

#include <QString>

// Merges the sync file in the temporary folder into the open database:
// - an item whose counter is higher than the local entry's replaces the entry's fields and counter,
//   with a history row when the stored password text differs;
// - an item without a local entry is inserted with the file's counter (no icon);
// - an item whose counter is not higher is skipped;
// - local entries the file does not hold are deleted with their history.
// Cards, icons and NEEDSSYNC are never touched.
//
// The whole file is read and checked first (well-formed, no DTD, IDs and counters integers, secrets
// written under this database's key), so a bad file changes nothing. A database error later ends the
// merge; each entry saved before it stays whole. False, with the reason in *error, on any failure.
bool MergeSyncFile(QString* error = nullptr);
// The same with the sync file at `path`.
bool MergeSyncFileAt(const QString& path, QString* error = nullptr);
