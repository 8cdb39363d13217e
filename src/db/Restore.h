#pragma once

#include "db/DbService.h"

#include <QString>

// Replaces the database at databasePath with the content of backupFile through the restore service,
// for the window's "Restore Backup" and the command line.
//
// The database is never restored in place: the service writes a new file in a private folder beside
// it, and only when the service reported success and the new file is a complete Trelvani database
// does it take the database's place, with the database's permissions (user-only for a new one). A
// damaged, incomplete or foreign backup file, a failing service, a database that another program
// holds open or one on a server leave the database exactly as it was.
//
// When dm1->MainConnection holds this database, its transaction is committed and it is closed; it stays
// closed, whatever the outcome: the user logs on again (with the master password of the backup).
// The restored database is marked as needing a sync upload (NEEDSSYNC 1, where its version has the
// column). The status texts go to progress.status: 64 and 57 while running, 65 when finished, 66
// when failed (with the reason as the last line). True when the database was replaced.
//
// With a masterPassword (not null), the restored file must open with it before it takes the place of
// the database (text 77 otherwise): the command line restores without logging on to the database it
// replaces, which may be missing or damaged.
bool RestoreDatabase(const QString& databasePath, const QString& backupFile, const ServiceProgress& progress,
                     const QString& masterPassword = QString());
