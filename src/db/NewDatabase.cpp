/*
 * Creates a new database file on the main connection in two passes. First the engine makes the
 * file with the account, page size and character set. Then an ordinary login runs the module's
 * schema script and writes the OPTIONS row, which holds the schema version and a verification
 * record built from the master password. Any DbError hands back the engine's message, and if this
 * call made the file, the file is removed.
 */
#include "db/NewDatabase.h"

#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/Upgrade.h"
#include "security/MasterKey.h"

#include <QFile>

bool CreateDatabaseFile(Tdm1& dm, const QString& fileName, const QString& masterPassword, QString* error)
{
    DbConnection& connection = dm.MainConnection;
    bool created = false;
    // Runs before DbUserName and DbPassword are read, because both the creation parameters and the
    // later login use them.
    ResolveDbPassword(masterPassword);
    try {
        connection.disconnect();
        connection.setServer(QString());
        // Single quotes are doubled so that a name or password holding one stays inside its SQL
        // string literal; for example O'Neil becomes 'O''Neil'.
        connection.setCreationParams(
            {QStringLiteral("USER '%1'").arg(DbUserName().replace(QLatin1Char('\''), QLatin1String("''"))),
             QStringLiteral("PASSWORD '%1'")
                 .arg(DbPassword().replace(QLatin1Char('\''), QLatin1String("''"))),
             QStringLiteral("PAGE_SIZE 4096"), QStringLiteral("DEFAULT CHARACTER SET UTF8")});
        connection.setDatabase(fileName);
        connection.createDatabase();
        // From here on a failure means this call made the file, so the catch may delete it.
        created = true;

        // The creation parameters are cleared and the same file is opened again as a plain login
        // before the schema is run.
        connection.disconnect();
        connection.setServer(QString());
        connection.setCreationParams({});
        connection.setDatabase(fileName);
        connection.setUserName(DbUserName());
        connection.setPassword(DbPassword());
        connection.connect();

        connection.startTransaction();
        dm.sqlNewDatabase.execute();
        connection.commit();

        connection.startTransaction();
        DbStatement insert(connection);
        insert.setSql(
            QStringLiteral("insert into OPTIONS (VERSIONNO, DLLSTRING) values (:VERSIONNO, :DLLSTRING)"));
        insert.params().setInteger(QStringLiteral("VERSIONNO"), kCurrentSchemaVersion);
        insert.params().setText(QStringLiteral("DLLSTRING"), MakeVerificationRecord(masterPassword));
        insert.execute();
        // Commits with retaining, so the caller is left inside an open transaction.
        connection.commitRetaining();
        return true;
    } catch (const DbError& failure) {
        if (error)
            *error = failure.message();
        // A file made here but left without its schema could never be opened and would block the
        // name: take it away again. A file that existed before is never touched.
        connection.disconnect();
        // Only a local file is removed; a database on a server is left as it is.
        if (created && connection.isLocal())
            QFile::remove(fileName);
        return false;
    }
}
