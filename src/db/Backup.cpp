#include "db/Backup.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/ProcessGuard.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/FileReplace.h"
#include "db/HeldDatabase.h"
#include "db/ServiceLeftovers.h"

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

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Whether an existing file may be replaced: only a regular file that is no database (this one or
// any other), and only when allowed. False when the command ends here.
bool mayReplace(const QString& databasePath, const QString& backupFile, bool overwrite)
{
    const QFileInfo info(backupFile);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A device node or FIFO is not looked into: opening it could wait or change it. The message says
    // why the file is refused, so that the user knows what to choose instead.
    int refused = 0;
    if (!info.isFile())
        refused = 529;
    else if (sameFile(backupFile, databasePath))
        refused = 530;
    else if (IsFirebirdDatabaseFile(backupFile))
        refused = 531;
    if (refused) {
        ShowWarning(GetLangTextFmt(refused, QDir::toNativeSeparators(backupFile)));
        return false;
    }
    return overwrite || AskYesNo(GetLangText(55));
}

// The service writes a new file in a private folder beside the target, which it replaces only once
// the backup is whole: a full disk or a kill never leaves the old backup gone or half a file under its
// name. The folder of a killed backup is removed by the next one.
void backupBeside(const QString& databasePath, const QString& backupFile, const ServiceLineHandler& onLine)
{
    const QFileInfo link(backupFile);
    const QFileInfo target(link.isSymLink() && link.exists() ? link.canonicalFilePath() : backupFile);
    const QString prefix = BackupFolderPrefix(target.fileName());
    RemoveLeftovers(target.absolutePath(), prefix);
    QTemporaryDir folder(target.absolutePath() + QLatin1Char('/') + LeftoverPrefix(prefix) +
                         QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        throw DbError(GetLangTextArgs(267, {target.filePath(), folder.errorString()}));
    const QString fresh = folder.filePath(target.fileName());
    RunBackupService(databasePath, fresh, onLine);
    ReplaceFileWith(fresh, target.filePath());
}

} // namespace

bool BackupTargetAccepted(const QString& databasePath, const QString& backupFile)
{
    return !IsLocalDatabasePath(databasePath) || mayReplace(databasePath, backupFile, false);
}

bool BackupDatabase(const QString& databasePath, const QString& backupFile, bool overwrite,
                    const ServiceProgress& progress)
{
    const bool local = IsLocalDatabasePath(databasePath);
    // A file on a server's disk is out of our reach: the service itself refuses an existing one.
    if (local && !mayReplace(databasePath, backupFile, overwrite))
        return false;

    DbConnection* held = MainConnectionHolding(databasePath);
    if (held)
        dm1->CloseDatabase();
    report(progress.status, GetLangText(58) + QLatin1Char(' ') + GetLangText(57) + QStringLiteral("..."));

    bool ok = true;
    try {
        if (local)
            backupBeside(databasePath, backupFile, progress.line);
        else
            RunBackupService(databasePath, backupFile, progress.line);
    } catch (const DbError& error) {
        ok = false;
        report(progress.line, error.message());
        report(progress.failure, error.message());
    }
    report(progress.status, GetLangText(ok ? 59 : 60));

    if (held) {
        try {
            held->connect();
            held->startTransaction();
        } catch (const DbError& error) {
            ShowError(WithErrorDetails(GetLangText(139), error.message()));
            return false;
        }
    }
    return ok;
}
