#pragma once

#include <QString>

// The schema version this program creates and works with.
constexpr int kCurrentSchemaVersion = 8;

// Brings the database of dm1->MainConnection to the current schema version, one version at a time,
// each step committed with its version number. NewKey is the master password when a database of the
// legacy generation is converted, empty otherwise. A newer database shows text 69 and stays as it
// is. Returns true; errors of a step throw DbError (the version stays at the last finished step).
bool UpgradeDatabase(const QString& NewKey);

// The schema version stored in OPTIONS. Throws DbError.
int ReadSchemaVersion();
