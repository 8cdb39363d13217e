#pragma once

#include <QString>
#include <QStringList>

// The list of known databases, "database.lst" in the database folder: one path per line.

QString KnownDatabasesFile();
bool KnownDatabasesFileExists();
// The lines, trimmed, that name an existing file, each once; stale entries are left out.
QStringList ReadKnownDatabases();
// Replaces the file with these paths; false when it cannot be written.
bool WriteKnownDatabases(const QStringList& paths);
// Adds a path unless the file already lists it, creating the file when needed.
bool AddKnownDatabase(const QString& path);
// Two spellings of one database path: letter case counts only where the file system tells it apart.
bool SameDatabasePath(const QString& a, const QString& b);
bool ContainsDatabasePath(const QStringList& paths, const QString& path);
