#pragma once

#include "db/DbService.h"

#include <QString>

// Writes a backup of the database at databasePath into backupFile through the backup service, for
// the window's "Backup Database" and the command line.
//
// An existing backupFile is replaced when overwrite is set, otherwise after Yes to question 55; No
// ends here. Anything but a regular file, the database itself or any other database file gets
// message 56 and stays. A local backup is written beside the target under a temporary name and
// renamed over it only once the service reported success, so the old backup survives a failure. When
// dm1->MainConnection holds this database, its transaction is committed and it is closed for the
// service, and connected again with a new transaction afterwards, whatever the outcome (a failed
// reconnect shows text 139 with the engine's words). The status texts go to progress.status: 58 and
// 57 while running, 59 when finished, 60 when failed (the service's error text then comes as the
// last line). A failed backup leaves no new file behind. True when the backup was written.
// The check BackupDatabase makes about an existing backupFile (message 56, question 55), for callers
// that settle it before they start any work: true when the backup may go ahead.
bool BackupTargetAccepted(const QString& databasePath, const QString& backupFile);

bool BackupDatabase(const QString& databasePath, const QString& backupFile, bool overwrite,
                    const ServiceProgress& progress);
