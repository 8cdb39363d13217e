#pragma once

#include <QString>
#include <functional>

#include "db/DatabasePath.h"

// Opens a database with its master password: connects MainConnection of dm1 (created when needed),
// checks the password against the verification record, sets the database key (GetDbKey) and brings
// the schema up to date. True when the database is open. Every failure is reported through the
// message seam: a file that cannot be opened (text 139, 140 for a path on a server, 141 and the
// engine's message), a wrong password (text 77), an upgrade error. After a wrong password the
// connection stays open, so the next call simply tries again.
//
// An empty or blank path opens the default database (database folder + text 9 + ".fdb").
bool OpenDatabase(const QString& path, const QString& password);

// The path OpenDatabase would open for a typed path.
QString ResolveDatabasePath(const QString& path);

// Called after the password check, whether it passed or not (not after a connection failure): the
// main window shows its Lock command and clears its second status panel. Empty by default.
void SetAfterPasswordCheckHook(std::function<void()> hook);
