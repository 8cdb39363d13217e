#pragma once

#include <QString>
#include <QStringList>

// The list of known databases, "database.lst" in the database folder: one path per line. Read by
// the logon dialog and by the start of both programs.

QString KnownDatabasesFile();
// Every line of the file, trimmed, empty ones included; none when there is no file.
QStringList ReadKnownDatabaseLines();
// The lines, trimmed, that name an existing file, each once; stale entries are left out.
QStringList ReadKnownDatabases();
