#pragma once

#include <QString>

// The sync file's name: the file-name part of the open database's path followed by "_sync.xml"
// (Work.fdb gives Work.fdb_sync.xml). Empty when no database is set.
QString GetSyncFileName();
// Where the local copy lives during a transfer: the temporary folder + GetSyncFileName.
QString GetSyncFilePath();
