#pragma once

#include <QString>

// The steps that bring a database of schema version 1 to 7 to the current version (copy into the
// temporary folder, legacy conversion, the scripts). Called by UpgradeDatabase for such databases
// only, inside the open transaction of MainConnection; each step commits its own version number.
// Throws DbError when a step fails.
void UpgradeOlderSchema(int version, const QString& NewKey);

// A database of the legacy generation (below version 6) on a server is upgraded only where it lies:
// UpgradeOlderSchema then closes the connection, leaves the file untouched and throws a DbError whose
// message is the text the user reads. Afterwards this answers true, once: the front end that called
// OpenDatabase ends the program. Reading it clears it.
bool TakeUpgradeRefusal();
