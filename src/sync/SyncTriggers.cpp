/*
 * Ties the logon, lock, close and new-database moments to the FTP transfers: logon downloads and
 * merges, and the other three upload. Each trigger reads the "Use FTPSync" setting first and, by
 * short-circuiting, starts no transfer when it is off. Leaving for a new database is the one
 * trigger that changes the database before that test.
 */
#include "sync/SyncTriggers.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/SyncFlag.h"
#include "sync/FtpSettingsStore.h"
#include "sync/FtpTransfer.h"

#include <QFileInfo>

QString FtpSyncCompletedText()
{
    return GetLangText(558);
}

namespace {

bool databaseOpen()
{
    // dm1 is tested before it is used, so a missing data module counts as no open database.
    return dm1 && dm1->MainConnection.connected();
}

} // namespace

bool IsFtpSyncOn()
{
    return ReadSettingBool(QStringLiteral("Use FTPSync"), QString::fromLatin1(kFtpSyncSection), false);
}

bool SyncOnLogon()
{
    return IsFtpSyncOn() && DownloadFromFTP();
}

bool SyncOnLock()
{
    return IsFtpSyncOn() && UploadtoFTP();
}

bool SyncOnClose()
{
    return IsFtpSyncOn() && UploadtoFTP();
}

bool SyncBeforeNewDatabase()
{
    // Nothing is marked when the database file is gone from disk, even if the connection still
    // reports itself connected.
    if (!databaseOpen() || !QFileInfo::exists(dm1->MainConnection.database()))
        return false;
    MarkNeedsSync();
    try {
        // Leaving the database rolls back whatever is not committed; the mark must survive that.
        if (dm1->MainConnection.inTransaction())
            dm1->MainConnection.commitRetaining();
    } catch (const DbError&) {
        // As with the mark itself: it only asks for an upload.
    }
    return IsFtpSyncOn() && UploadtoFTP();
}

bool CanActivateFtpSync()
{
    if (databaseOpen() && IsLocalDatabasePath(dm1->MainConnection.database()))
        return true;
    ShowInfo(GetLangText(175));
    return false;
}
