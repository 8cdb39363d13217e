#include "db/Restore.h"

#include "app/Language.h"
#include "app/ProcessGuard.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/FileReplace.h"
#include "db/HeldDatabase.h"
#include "db/ServiceLeftovers.h"
#include "security/MasterKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void report(const ServiceLineHandler& handler, const QString& text)
{
    if (handler)
        handler(text);
}

// The engine opens a file for one process at a time; a file that another program holds would go on
// being written there after we replaced it.
void refuseWhenHeldElsewhere(const QString& databasePath)
{
    if (!QFileInfo::exists(databasePath))
        return;
    DbConnection probe;
    probe.setDatabase(databasePath);
    probe.setUserName(DbUserName());
    probe.setPassword(DbPassword());
    try {
        probe.connect();
    } catch (const DbError& error) {
        if (error.isDatabaseInUse())
            throw DbError(GetLangText(265) + QLatin1Char('\n') + error.message());
        // A damaged database is what a restore is for.
    }
}

// What the service left must be a whole database of ours: a damaged backup can end with the new
// file still shut down for maintenance, and any other database restores just as well.
void checkRestored(const QString& path, const QString& masterPassword)
{
    DbConnection connection;
    connection.setDatabase(path);
    connection.setUserName(DbUserName());
    connection.setPassword(DbPassword());
    connection.connect();
    DbQuery query(connection);
    query.setSql(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    query.open();
    if (query.eof() || query.firstField().asInteger() != 0)
        throw DbError(GetLangText(268));
    bool ours = false;
    bool opens = true;
    try {
        query.setSql(QStringLiteral("select VERSIONNO, DLLSTRING from OPTIONS"));
        query.open();
        const QString record =
            query.eof() ? QString() : query.fieldByName(QStringLiteral("DLLSTRING")).asString();
        ours = !record.isEmpty();
        if (ours && !masterPassword.isNull())
            opens = CheckMasterPassword(query.fieldByName(QStringLiteral("VERSIONNO")).asInteger(), record,
                                        masterPassword);
    } catch (const DbError&) {
        // no options table: another program's database
    }
    query.close();
    if (!ours)
        throw DbError(GetLangText(269));
    if (!opens)
        throw DbError(GetLangText(77));

    // Marked here rather than after the next logon: the database is not open before then.
    DbStatement mark(connection);
    mark.setSql(QStringLiteral("update OPTIONS set NEEDSSYNC = 1"));
    try {
        mark.execute();
    } catch (const DbError&) {
        // Versions before 5 have no such column; their upgrade sets it.
    }
    connection.disconnect();
}

void restoreBeside(const QString& databasePath, const QString& backupFile, const ServiceLineHandler& onLine,
                   const QString& masterPassword)
{
    if (!IsLocalDatabasePath(databasePath))
        throw DbError(GetLangText(270));
    refuseWhenHeldElsewhere(databasePath);

    // The file itself, not a symbolic link to it, is what gets replaced.
    const QFileInfo target(QFileInfo::exists(databasePath) ? QFileInfo(databasePath).canonicalFilePath()
                                                           : databasePath);
    // Beside the database, so that the new file takes its place within one file system. The folder's
    // name carries our process id: one left by a killed restore is removed here.
    const QString prefix = RestoreFolderPrefix(target.fileName());
    RemoveLeftovers(target.absolutePath(), prefix);
    QTemporaryDir folder(target.absolutePath() + QLatin1Char('/') + LeftoverPrefix(prefix) +
                         QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw DbError(GetLangTextFmt(271, folder.errorString()));
    const QString fresh = folder.filePath(target.fileName());

    RunRestoreService(backupFile, fresh, onLine);
    checkRestored(fresh, masterPassword);
    const QFileDevice::Permissions permissions = target.exists()
                                                     ? QFile::permissions(target.filePath())
                                                     : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(fresh, permissions);
    ReplaceFileWith(fresh, target.filePath());
}

} // namespace

bool RestoreDatabase(const QString& databasePath, const QString& backupFile, const ServiceProgress& progress,
                     const QString& masterPassword)
{
    if (MainConnectionHolding(databasePath))
        dm1->CloseDatabase();
    report(progress.status, GetLangText(64) + QLatin1Char(' ') + GetLangText(57) + QStringLiteral("..."));
    try {
        restoreBeside(databasePath, backupFile, progress.line, masterPassword);
    } catch (const DbError& error) {
        report(progress.line, error.message());
        report(progress.failure, error.message());
        report(progress.status, GetLangText(66));
        return false;
    }
    report(progress.status, GetLangText(65));
    return true;
}
