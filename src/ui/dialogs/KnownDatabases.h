#pragma once

#include "app/KnownDatabaseList.h"

#include <QString>
#include <QStringList>

// Keeping the list of known databases (reading it: app/KnownDatabaseList.h).

bool KnownDatabasesFileExists();
// Replaces the file with these paths; false when it cannot be written.
bool WriteKnownDatabases(const QStringList& paths);
// Adds a path unless the file already lists it, creating the file when needed.
bool AddKnownDatabase(const QString& path);
// Two spellings of one database path: letter case counts only where the file system tells it apart.
bool SameDatabasePath(const QString& a, const QString& b);
bool ContainsDatabasePath(const QStringList& paths, const QString& path);
