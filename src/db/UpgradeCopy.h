#pragma once

#include <QString>

class DbConnection;

// The upgrade copy: the database file copied byte for byte into the temporary folder under its own
// file name before an upgrade changes it. It stays there afterwards, as the state before the upgrade.
QString UpgradeCopyPath(const QString& databasePath);

// Makes the transaction of the connection durable, disconnects, replaces the upgrade copy with the
// file as it is now (readable by the user only), connects again and starts a transaction. A database
// on a server is not copied (its file is out of reach) and stays connected. Throws DbError; the
// connection is connected again after a failed copy.
void RenewUpgradeCopy(DbConnection& connection);
