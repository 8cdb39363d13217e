#include "db/Backup.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/HeldDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace {

void report(const ServiceLineHandler& handler, const QString& text)
{
    if (handler)
        handler(text);
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Deletes an existing backup file when allowed; false when the command ends here.
bool makeRoom(const QString& databasePath, const QString& backupFile, bool overwrite)
{
    const QFileInfo info(backupFile);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (sameFile(backupFile, databasePath)) {
        ShowWarning(GetLangText(56));
        return false;
    }
    if (!overwrite && !AskYesNo(GetLangText(55)))
        return false;
    if (!QFile::remove(backupFile)) {
        ShowWarning(GetLangText(56));
        return false;
    }
    return true;
}

} // namespace

bool BackupDatabase(const QString& databasePath, const QString& backupFile, bool overwrite,
                    const ServiceProgress& progress)
{
    const bool local = IsLocalDatabasePath(databasePath);
    // A file on a server's disk is out of our reach: the service itself refuses an existing one.
    if (local && !makeRoom(databasePath, backupFile, overwrite))
        return false;

    DbConnection* held = MainConnectionHolding(databasePath);
    if (held)
        dm1->CloseDatabase();
    report(progress.status, GetLangText(58) + QLatin1Char(' ') + GetLangText(57) + QStringLiteral("..."));

    bool ok = true;
    try {
        RunBackupService(databasePath, backupFile, progress.line);
    } catch (const DbError& error) {
        ok = false;
        report(progress.line, error.message());
        // Half a backup is no backup; the file did not exist before.
        if (local)
            QFile::remove(backupFile);
    }
    report(progress.status, GetLangText(ok ? 59 : 60));

    if (held) {
        try {
            held->connect();
            held->startTransaction();
        } catch (const DbError& error) {
            ShowError(GetLangText(139) + QStringLiteral("\n\n") + GetLangText(141) + QLatin1Char('\n') +
                      error.message());
            return false;
        }
    }
    return ok;
}
