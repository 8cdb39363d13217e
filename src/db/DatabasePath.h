#pragma once

#include <QString>

// True when the path names a file on this machine: no "host:" or "host/port:" part in front (a
// drive letter on Windows is no host).
bool IsLocalDatabasePath(const QString& path);
