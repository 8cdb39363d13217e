#include "db/Restore.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/HeldDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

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
    probe.setPassword(DbPassword());
    try {
        probe.connect();
    } catch (const DbError& error) {
        if (error.isDatabaseInUse())
            throw DbError(QStringLiteral("The database is open in another program; close it there first.\n") +
                          error.message());
        // A damaged database is what a restore is for.
    }
}

// What the service left must be a whole database of ours: a damaged backup can end with the new
// file still shut down for maintenance, and any other database restores just as well.
void checkRestored(const QString& path)
{
    DbConnection connection;
    connection.setDatabase(path);
    connection.setPassword(DbPassword());
    connection.connect();
    DbQuery query(connection);
    query.setSql(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE"));
    query.open();
    if (query.eof() || query.firstField().asInteger() != 0)
        throw DbError(QStringLiteral("The backup file is incomplete or damaged."));
    bool ours = false;
    try {
        query.setSql(QStringLiteral("select VERSIONNO, DLLSTRING from OPTIONS"));
        query.open();
        ours = !query.eof() && !query.fieldByName(QStringLiteral("DLLSTRING")).asString().isEmpty();
    } catch (const DbError&) {
        // no options table: another program's database
    }
    query.close();
    if (!ours)
        throw DbError(QStringLiteral("The backup file does not hold a Trelvani database."));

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

void replaceFile(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw DbError(
            QStringLiteral("The database file could not be replaced (error %1).").arg(GetLastError()));
#else
    // One step: the old file stays whole until the new one stands in its place.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(QStringLiteral("The database file could not be replaced: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
#endif
}

void restoreBeside(const QString& databasePath, const QString& backupFile, const ServiceLineHandler& onLine)
{
    if (!IsLocalDatabasePath(databasePath))
        throw DbError(QStringLiteral("A database on a server is restored on the server itself."));
    refuseWhenHeldElsewhere(databasePath);

    // The file itself, not a symbolic link to it, is what gets replaced.
    const QFileInfo target(QFileInfo::exists(databasePath) ? QFileInfo(databasePath).canonicalFilePath()
                                                           : databasePath);
    // Beside the database, so that the new file takes its place within one file system.
    QTemporaryDir folder(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".restore-XXXXXX"));
    if (!folder.isValid())
        throw DbError(
            QStringLiteral("No new file can be written beside the database: %1").arg(folder.errorString()));
    const QString fresh = folder.filePath(target.fileName());

    RunRestoreService(backupFile, fresh, onLine);
    checkRestored(fresh);
    const QFileDevice::Permissions permissions = target.exists()
                                                     ? QFile::permissions(target.filePath())
                                                     : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(fresh, permissions);
    replaceFile(fresh, target.filePath());
}

} // namespace

bool RestoreDatabase(const QString& databasePath, const QString& backupFile, const ServiceProgress& progress)
{
    if (MainConnectionHolding(databasePath))
        dm1->CloseDatabase();
    report(progress.status, GetLangText(64) + QLatin1Char(' ') + GetLangText(57) + QStringLiteral("..."));
    try {
        restoreBeside(databasePath, backupFile, progress.line);
    } catch (const DbError& error) {
        report(progress.line, error.message());
        report(progress.status, GetLangText(66));
        return false;
    }
    report(progress.status, GetLangText(65));
    return true;
}
