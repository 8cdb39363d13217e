#pragma once

#include <QString>

// Writes the sync file of the open database (every password entry, secrets as stored) into the
// temporary folder, then raises every entry's SYNCVERSION by one, so that the counters equal the
// numbers in the file. No commit: the caller's next commit makes the raise durable.
//
// False, with the reason in *error, when the file could not be written whole or the counters could not
// be raised; no file is left behind then, so a partial file is never uploaded, and a failed write
// raises no counter.
bool ExportSyncFile(QString* error = nullptr);
// The same into any file: it is replaced only once the new one is written whole.
bool ExportSyncFileTo(const QString& path, QString* error = nullptr);
