#pragma once

#include <QString>

class DbConnection;

// dm1->MainConnection when it is connected to this database (the same connect text, or the same local
// file under another spelling), else null. Backup and restore close it for the service: the engine
// opens a file for one attachment owner at a time.
DbConnection* MainConnectionHolding(const QString& databasePath);
