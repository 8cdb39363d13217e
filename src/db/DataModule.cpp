/*
 * Owns the single data module dm1. The constructor binds the statements and scripts to the two
 * connections, sets their commit modes and loads the scripts. The methods hand the work to the
 * schema, upgrade and blob units, and the ones that answer bool turn DbError into false.
 */
#include "db/DataModule.h"

#include "app/Language.h"
#include "db/Blobs.h"
#include "db/DbError.h"
#include "db/NewDatabase.h"
#include "db/SchemaScripts.h"
#include "db/Upgrade.h"

#include <QFile>

Tdm1* dm1 = nullptr;

// The connections are declared first in the header, so they exist when they are passed here;
// declaring the statements above them would hand out unbuilt objects.
Tdm1::Tdm1()
    : sqlVar(MainConnection), sqlVarIBDAC(MainConnection), sqlSecondVar(SecondConnection),
      sqlNewDatabase(MainConnection), sqlUpgrade1to2(MainConnection), sqlUpgrade2to3(MainConnection),
      sqlUpgrade3to4(MainConnection), sqlUpgrade4to5(MainConnection), sqlUpgrade5to6(MainConnection),
      sqlUpgrade6to7(MainConnection), sqlUpgrade7to8(MainConnection)
{
    MainConnection.setAutoCommit(true);
    SecondConnection.setAutoCommit(false);
    sqlNewDatabase.setSql(NewDatabaseScript());
    // Script n holds the step from version n to n+1, so UpgradeScript(3) fills sqlUpgrade3to4.
    sqlUpgrade1to2.setSql(UpgradeScript(1));
    sqlUpgrade2to3.setSql(UpgradeScript(2));
    sqlUpgrade3to4.setSql(UpgradeScript(3));
    sqlUpgrade4to5.setSql(UpgradeScript(4));
    sqlUpgrade5to6.setSql(UpgradeScript(5));
    sqlUpgrade6to7.setSql(UpgradeScript(6));
    sqlUpgrade7to8.setSql(UpgradeScript(7));
}

Tdm1::~Tdm1()
{
    CloseDatabase();
    // Auto-commit is off on this connection, so disconnect rolls back whatever it left open.
    SecondConnection.disconnect();
}

bool Tdm1::CreateNewDatabase(const QString& DatabaseFilename, const QString& Password, QString* error)
{
    return CreateDatabaseFile(*this, DatabaseFilename, Password, error);
}

bool Tdm1::UpgradeDatabase(const QString& NewKey)
{
    return ::UpgradeDatabase(NewKey);
}

void Tdm1::SetVersionNo(int n)
{
    DbStatement statement(MainConnection);
    statement.setSql(QStringLiteral("update OPTIONS set VERSIONNO = :VERSIONNO"));
    statement.params().setInteger(QStringLiteral("VERSIONNO"), n);
    statement.execute();
    // Only a transaction the caller already had is still open here, because auto-commit commits
    // any other at once; this makes the version durable and keeps that transaction open.
    if (MainConnection.inTransaction())
        MainConnection.commitRetaining();
}

bool Tdm1::WriteBlobFromFile(const QString& filePath, const QString& table, const QString& keyColumn,
                             bool deleteAfterwards, int keyValue, const QString& blobColumn)
{
    try {
        // False from the writer means the file is missing. On DbError the file is kept, since
        // removal comes only after a successful write.
        if (!WriteBlobColumnFromFile(filePath, table, keyColumn, keyValue, blobColumn))
            return true; // no file, nothing to store
    } catch (const DbError&) {
        return false;
    }
    if (deleteAfterwards)
        QFile::remove(filePath);
    return true;
}

bool Tdm1::ClearBlob(const QString& table, const QString& keyColumn, const QString& blobColumn, int keyValue)
{
    try {
        ClearBlobColumn(table, keyColumn, blobColumn, keyValue);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool Tdm1::CloseDatabase()
{
    bool ok = true;
    if (MainConnection.connected() && MainConnection.inTransaction()) {
        try {
            MainConnection.commit();
        } catch (const DbError&) {
            ok = false;
        }
    }
    MainConnection.disconnect();
    return ok;
}

void Tdm1::AbandonDatabase()
{
    if (MainConnection.connected() && MainConnection.inTransaction()) {
        try {
            // Rolling back first matters because, with auto-commit on, disconnect would commit the
            // open transaction.
            MainConnection.rollback();
        } catch (const DbError&) {
            // Disconnecting drops the transaction all the same.
        }
    }
    MainConnection.disconnect();
}

Tdm1* DataModuleCreate()
{
    if (!dm1)
        dm1 = new Tdm1;
    return dm1;
}

void DataModuleDestroy()
{
    delete dm1;
    // Reset so that a later DataModuleCreate builds a fresh module.
    dm1 = nullptr;
}

DbConnection& ConnectedMainConnection()
{
    if (!dm1 || !dm1->MainConnection.connected())
        throw DbError(GetLangText(402));
    return dm1->MainConnection;
}
