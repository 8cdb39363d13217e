#pragma once

#include <QString>

// Points the engine's lock files to a folder of the user's own (FIREBIRD_LOCK) unless the
// environment already names one; child processes inherit it, so every process of the user shares it.
// The default folder of the engine may belong to another user and then every open would fail.
void PrepareFirebirdEnvironment();
// The folder chosen for this user (created with permissions 0700).
QString FirebirdLockFolder();
