#pragma once

#include <QString>

class DbConnection;

// The other programs on the database of a connection: the user attachments to it besides this one (the
// engine's own workers do not count). A local file is opened by the embedded engine for one program
// at a time, so it has none. A server shows a user the attachments it may see: all of them to SYSDBA
// and the database's owner. Throws DbError.
int OtherAttachmentCount(const DbConnection& connection);

// Why work that needs the database alone (its text id) cannot start now: text 879 with the work and
// the number of others; empty when no other attachment uses the database. A count that cannot be read
// counts as others being there.
QString NotAloneReason(const DbConnection& connection, int workText);

// For work that needs the database alone (a new master password, a restore, an upgrade): true when no
// other attachment uses it; otherwise shows NotAloneReason as a warning and answers false.
bool DatabaseIsAlone(const DbConnection& connection, int workText);
