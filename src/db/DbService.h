#pragma once

#include <QString>
#include <functional>

// The backup and restore services of the engine that holds a database: the embedded engine for a
// local file (no server process), the server for a "host:path" or "host/port:path" database. The
// service runs to its end before the call returns; its verbose lines are handed to onLine as they
// arrive, so a caller can show them and keep its window responsive in between.
using ServiceLineHandler = std::function<void(const QString& line)>;

// What a backup or restore tells its caller while it runs: the service's lines, the status text for
// the status bar (running, finished, failed) and, once, the reason of a failure in the engine's or our
// own words. Any of them may be empty.
struct ServiceProgress
{
    ServiceLineHandler line;
    ServiceLineHandler status;
    ServiceLineHandler failure;
};

// Writes a backup of the database into backupFile (which must not exist), readable by the user only
// when the engine is the embedded one. Throws DbError with the service's own message when it fails.
void RunBackupService(const QString& databasePath, const QString& backupFile,
                      const ServiceLineHandler& onLine);

// Creates the database file databasePath (which must not exist) from a backup file. Throws DbError
// with the service's own message when it fails; a half-written database file may then remain, and
// so it may after a damaged backup file that the service reports no error for (the file then stays
// shut down for maintenance).
void RunRestoreService(const QString& backupFile, const QString& databasePath,
                       const ServiceLineHandler& onLine);
