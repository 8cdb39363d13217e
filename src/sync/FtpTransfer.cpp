/*
 * Moves the sync file between a local work file and the FTP directory. Each transfer takes a
 * TransferGuard, gets a path from SyncWorkFile, loads the stored settings and opens the directory
 * in one FtpClient session. Any failure is gathered into a single text, shown after the wait form
 * closes. The upload exports under a savepoint that is released only once the store has returned,
 * and it clears NEEDSSYNC only when a fresh listing shows the file. The download disconnects
 * before merging.
 */
#include "sync/FtpTransfer.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Savepoint.h"
#include "db/SyncFlag.h"
#include "sync/FtpClient.h"
#include "sync/FtpSettingsStore.h"
#include "sync/SyncExport.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileReader.h"
#include "sync/SyncMerge.h"
#include "sync/SyncWorkFile.h"
#include "sync/TransferGuard.h"

#include <QFile>

namespace {

QString withReason(int textId, const QString& reason)
{
    return GetLangText(textId) + QLatin1Char('\n') + reason;
}

void clearNeedsSync()
{
    DbConnection& connection = ConnectedMainConnection();
    DbStatement statement(connection);
    // No where clause: every row of OPTIONS is cleared.
    statement.setSql(QStringLiteral("update OPTIONS set NEEDSSYNC = 0"));
    statement.execute();
    // Outside the long transaction of a logon the statement committed itself.
    if (connection.inTransaction())
        connection.commitRetaining();
}

// Connects, changes to the directory and lists it, with the wait texts of each step.
void openDirectory(FtpClient& client, const QString& directory)
{
    ShowWaitForm(GetLangText(176) + QStringLiteral("..."));
    client.Connect();
    ShowWaitForm(GetLangText(177));
    client.ChangeDir(directory);
    // This listing is what the callers' FtpFileExists checks read.
    client.List();
}

} // namespace

bool UploadtoFTP()
{
    try {
        if (!ReadNeedsSync())
            return false;
    } catch (const DbError&) {
        return false; // no open database: nothing to send
    }
    TransferGuard guard;
    if (!guard.acquired())
        return false;

    const QString name = GetSyncFileName();
    bool uploaded = false;
    QString failure;
    try {
        const SyncWorkFile local;
        if (!local.isValid())
            throw FtpError(local.errorString());
        const QString& path = local.path();
        const FtpSettings settings = LoadFtpSettingsForTransfer();
        ShowWaitForm(GetLangText(183) + QStringLiteral("..."));
        // The export raises every counter. Raised counters that never reached the server would make
        // the other machine's next change count as not newer here, and it would be lost: they are
        // undone unless the file was stored.
        DbSavepoint raisedCounters(ConnectedMainConnection());
        QString exportError;
        if (!ExportSyncFileTo(path, &exportError))
            throw FtpError(exportError);

        FtpClient client(settings);
        openDirectory(client, settings.directory);
        ShowWaitForm(GetLangText(184));
        // The old server copy is deleted before the store, so the listing check afterwards cannot
        // pass on it.
        if (client.FtpFileExists(name))
            client.Delete(name);
        client.Store(path, name);
        // Store throws on failure, so reaching this line means the file was sent; from here the
        // raised counters are kept even if the check below fails.
        raisedCounters.release();
        client.List();
        if (client.FtpFileExists(name)) {
            // Only when the listing shows the file; otherwise text 185 is shown and NEEDSSYNC
            // stays 1 for the next upload.
            clearNeedsSync();
            uploaded = true;
        } else {
            failure = GetLangText(185);
        }
        client.Disconnect();
    } catch (const FtpError& e) {
        failure = withReason(182, e.message());
    } catch (const DbError& e) {
        failure = withReason(182, e.message());
    } catch (const std::exception& e) {
        failure = withReason(182, QString::fromLocal8Bit(e.what()));
    }
    HideWaitForm();
    if (!failure.isEmpty())
        ShowError(failure);
    return uploaded;
}

bool DownloadFromFTP()
{
    TransferGuard guard;
    if (!guard.acquired())
        return false;

    const QString name = GetSyncFileName();
    bool merged = false;
    QString failure;
    try {
        // An empty name fails with text 402 before any connection is made.
        if (name.isEmpty())
            throw FtpError(GetLangText(402));
        const SyncWorkFile local;
        if (!local.isValid())
            throw FtpError(local.errorString());
        const QString& path = local.path();
        const FtpSettings settings = LoadFtpSettingsForTransfer();
        FtpClient client(settings);
        openDirectory(client, settings.directory);
        ShowWaitForm(GetLangText(184));
        const bool onServer = client.FtpFileExists(name);
        // kMaxSyncFileBytes caps the retrieve; a larger file aborts it with FtpError.
        if (onServer)
            client.Retrieve(name, path, kMaxSyncFileBytes);
        // The connection is not needed for the merge, and a long merge should not hold it.
        client.Disconnect();
        // An abort request that did not make an operation throw still ends here, before anything
        // is merged.
        if (FtpAbortRequested())
            throw FtpError(GetLangText(256));
        if (!onServer) {
            failure = GetLangText(186);
        } else if (!QFile::exists(path)) {
            failure = GetLangText(188);
        } else {
            QString mergeError;
            merged = MergeSyncFileAt(path, &mergeError);
            if (!merged)
                failure = withReason(187, mergeError);
        }
    } catch (const FtpError& e) {
        // Every download error carries text 189, where the upload uses 182.
        failure = withReason(189, e.message());
    } catch (const DbError& e) {
        failure = withReason(189, e.message());
    } catch (const std::exception& e) {
        failure = withReason(189, QString::fromLocal8Bit(e.what()));
    }
    HideWaitForm();
    if (!failure.isEmpty())
        ShowError(failure);
    return merged;
}
