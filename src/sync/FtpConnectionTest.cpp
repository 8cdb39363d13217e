/*
 * Runs the dialog's connection test in one FtpClient session: it trims the typed values, uploads a
 * small in-memory file, lists again to see it arrive and deletes it. Errors become one message,
 * shown after the wait form closes. The optional merge download runs afterwards.
 */
#include "sync/FtpConnectionTest.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/WaitSeam.h"
#include "sync/FtpClient.h"
#include "sync/FtpSettingsStore.h"
#include "sync/FtpTransfer.h"
#include "sync/TransferGuard.h"

const char* const kFtpTestFileName = "pellora.test";

namespace {

// Only its arrival matters; a few bytes in memory serve better than a file that might be missing.
QByteArray testPayload()
{
    return QByteArrayLiteral("Trelvani FTP connection test\n");
}

} // namespace

bool TestFtpConnection(const FtpSettings& dialogValues, bool* merged)
{
    // Reset first so that every return, a refused guard included, leaves false unless a merge
    // succeeds.
    if (merged)
        *merged = false;
    bool arrived = false;
    bool download = false;
    QString failure;
    {
        // Scoped to the inner block, so it is released before DownloadFromFTP takes its own.
        TransferGuard guard;
        if (!guard.acquired())
            return false;
        const QString name = QString::fromLatin1(kFtpTestFileName);
        try {
            const FtpSettings settings = TrimmedFtpSettings(dialogValues);
            FtpClient client(settings);
            ShowWaitForm(GetLangText(176) + QStringLiteral("..."));
            client.Connect();
            ShowWaitForm(GetLangText(177));
            client.ChangeDir(settings.directory);
            client.List();
            ShowWaitForm(GetLangText(178));
            // A leftover from an earlier test is removed first, or the check below could pass on
            // the old file.
            if (client.FtpFileExists(name))
                client.Delete(name);
            client.StoreData(testPayload(), name);
            // Entries change only with a new listing.
            client.List();
            arrived = client.FtpFileExists(name);
            if (arrived) {
                client.Delete(name);
                HideWaitForm();
                download = AskYesNo(GetLangText(179));
            } else {
                failure = GetLangText(181);
            }
            client.Disconnect();
        } catch (const FtpError& e) {
            // Caught before std::exception so that the server's reply from message() is kept.
            failure = GetLangText(182) + QLatin1Char('\n') + e.message();
        } catch (const std::exception& e) {
            failure = GetLangText(182) + QLatin1Char('\n') + QString::fromLocal8Bit(e.what());
        }
        HideWaitForm();
    }
    if (!failure.isEmpty())
        ShowError(failure);
    // Outside the guard: the download is a transfer of its own.
    if (download && DownloadFromFTP()) {
        if (merged)
            *merged = true;
        ShowInfo(GetLangText(180));
    }
    return arrived;
}
