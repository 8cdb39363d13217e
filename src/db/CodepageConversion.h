#pragma once

#include <QString>

// Part of the upgrade of a database of the legacy generation (schema 5 and older) to the current one:
// renews the upgrade copy, reads every entry and history row from it through SecondConnection with
// the character set NONE (texts arrive as legacy code-page bytes) and writes them to the database
// through MainConnection: titles, groups and links as Unicode (cut to 100, 100 and 255 characters),
// user names, passwords, notes and history passwords decrypted with the legacy key (GetDbKey) and
// encrypted in the current format under the new key (GetUpgradeDbKey).
//
// Every secret column is legacy text by the time this runs: the steps before it encrypted the
// columns that versions 1 and 2 kept plain, so all of them are decrypted the same way whatever
// DBVersion was.
//
// All or nothing: nothing is committed here. True when every row was written; the caller then
// writes the new verification record and commits. False when anything failed: the changes are
// rolled back (a new transaction is open) and *error tells why. SecondConnection is put back to
// character set UTF8 and disconnected in both cases.
bool CodepageNoneToUtf8(int DBVersion, QString* error = nullptr);
