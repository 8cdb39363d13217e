#pragma once

#include <QString>

// True when the path names a file on this machine: no "host:" or "host/port:" part in front (a
// drive letter on Windows is no host).
bool IsLocalDatabasePath(const QString& path);

// True when the file starts like a database file of the engine (a header page of a Firebird on-disk
// structure). Files that cannot be read answer false.
bool IsFirebirdDatabaseFile(const QString& path);
