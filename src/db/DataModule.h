#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Statement.h"

#include <QString>

// The database side of the program: the two connections, the shared statements and the scripts,
// created once at start-up and alive until the program ends. Its methods are thin: the work lives in
// small units (schema, upgrade, records, blobs) that reach the components through dm1.
//
// Everything runs on the thread that created it; the list models decrypt on worker threads but read
// rows through their own copies, never through these components.
class Tdm1
{
public:
    Tdm1();
    ~Tdm1();
    Tdm1(const Tdm1&) = delete;
    Tdm1& operator=(const Tdm1&) = delete;

    // Used by everything; auto-commit on, character set UTF8.
    DbConnection MainConnection;
    // Only for the code-page conversion of old databases; auto-commit off.
    DbConnection SecondConnection;
    // Ad-hoc selects on MainConnection.
    DbQuery sqlVar;
    // Ad-hoc insert, update and delete statements on MainConnection.
    DbStatement sqlVarIBDAC;
    // Reads of the code-page conversion on SecondConnection.
    DbQuery sqlSecondVar;
    // The schema of a new database.
    DbScript sqlNewDatabase;
    // Schema upgrades; sqlUpgrade1to2 is empty.
    DbScript sqlUpgrade1to2;
    DbScript sqlUpgrade2to3;
    DbScript sqlUpgrade3to4;
    DbScript sqlUpgrade4to5;
    DbScript sqlUpgrade5to6;
    DbScript sqlUpgrade6to7;
    DbScript sqlUpgrade7to8;

    // Creates the file, fills it with the current schema and the options row (verification record
    // made from Password, the master password in clear) and stays connected with a transaction open.
    // False on any error, with the engine's reason in `error` when given; nothing is reported here.
    // An existing file is never overwritten.
    bool CreateNewDatabase(const QString& DatabaseFilename, const QString& Password,
                           QString* error = nullptr);
    // Brings the open database to the current schema version (see db/Upgrade.h).
    bool UpgradeDatabase(const QString& NewKey);
    // "update OPTIONS set VERSIONNO = n" and commit retaining. Throws DbError.
    void SetVersionNo(int n);

    // Stores the bytes of a file in a blob column of the row whose key column equals keyValue, and
    // deletes the file afterwards when asked. A missing file changes nothing and answers true. No
    // commit: the caller commits. False (and the file kept) when the file cannot be read or the
    // update fails. Table and column names must be plain identifiers.
    bool WriteBlobFromFile(const QString& filePath, const QString& table, const QString& keyColumn,
                           bool deleteAfterwards, int keyValue, const QString& blobColumn);
    // Sets that blob column of that row to null. No commit. False on a database error.
    bool ClearBlob(const QString& table, const QString& keyColumn, const QString& blobColumn, int keyValue);

    // Makes the open transaction durable and disconnects (locking, backup, leaving a database).
    // Never throws; false when the commit failed (the connection is closed all the same).
    bool CloseDatabase();
    // Undoes what the open transaction holds and disconnects: leaving after a failure must not make
    // half of a command's work durable. Never throws.
    void AbandonDatabase();
};

// The one data module; null before DataModuleCreate and after DataModuleDestroy.
extern Tdm1* dm1;
// Creates dm1 (once; later calls keep the existing one). The program body calls it at start-up.
Tdm1* DataModuleCreate();
// Closes the database and frees dm1 (program end, tests).
void DataModuleDestroy();
// The main connection of dm1 while it is connected; throws DbError otherwise.
DbConnection& ConnectedMainConnection();
