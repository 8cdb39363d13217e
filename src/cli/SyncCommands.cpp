// sync export/merge through a local file, and the FTP settings and transfers.
#include "app/Language.h"
#include "app/Settings.h"
#include "cli/CliError.h"
#include "cli/CliMessages.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "cli/SecretInput.h"
#include "cli/StopSignals.h"
#include "db/DatabasePath.h"
#include "db/SyncFlag.h"
#include "sync/FtpClient.h"
#include "sync/FtpConnectionTest.h"
#include "sync/FtpSettingsStore.h"
#include "sync/FtpTransfer.h"
#include "sync/FtpUrl.h"
#include "sync/SyncExport.h"
#include "sync/SyncFileReader.h"
#include "sync/SyncMerge.h"
#include "sync/SyncTriggers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>

namespace {

QString section()
{
    return QString::fromLatin1(kFtpSyncSection);
}

bool sameFile(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    return a.absoluteFilePath() == b.absoluteFilePath() ||
           (a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath());
}

// A sync file is written over an existing file only when asked to, never over a database or anything
// that is not a regular file.
void refuseTarget(const QString& file, bool overwrite)
{
    const QFileInfo info(file);
    if (!info.exists() && !info.isSymLink())
        return;
    // Anything but a regular file first: opening a FIFO to look at it would wait for a writer.
    if (!info.isFile())
        throw CliError(GetLangTextFmt(382, file));
    if (IsFirebirdDatabaseFile(file))
        throw CliError(GetLangTextFmt(381, file));
    if (!overwrite)
        throw CliError(GetLangTextFmt(383, file));
}

// What a transfer would refuse is refused now, before it is stored: line breaks or NUL in a value
// (they would end the FTP command it is sent in) and hosts that are no host name or address.
void checkSettings(const FtpSettings& settings)
{
    try {
        FtpHostForUrl(settings.host, FtpFieldName(166));
        if (!settings.proxyHost.isEmpty())
            FtpHostForUrl(settings.proxyHost, FtpFieldName(166, true));
        CheckFtpValues(settings);
    } catch (const FtpError& error) {
        throw CliError(error.message());
    }
}

QString trimmedValue(const ParsedCommand& command, const char* option)
{
    return command.value(QString::fromLatin1(option)).trimmed();
}

} // namespace

int RunSyncExport(const ParsedCommand& command)
{
    const QString file = command.args[1];
    if (sameFile(file, command.args[0]))
        throw UsageError(QStringLiteral("FILE must not be the database itself"));
    if (!QFileInfo(file).absoluteDir().exists())
        throw CliError(GetLangTextFmt(296, file));

    refuseTarget(file, command.has(QStringLiteral("overwrite")));

    DatabaseSession session(command.args[0]);
    QString error;
    // The export raises every counter in the open transaction: they become durable only together
    // with a file that was written whole, and a failure rolls them back.
    if (!ExportSyncFileTo(file, &error))
        throw CliError(GetLangTextFmt(297, error));
    try {
        session.commitAndClose();
    } catch (const CliError&) {
        // Counters in the file that the database does not hold would mislead the other machine.
        QFile::remove(file);
        throw;
    }
    return kExitOk;
}

int RunSyncMerge(const ParsedCommand& command)
{
    const QString file = command.args[1];
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        throw CliError(GetLangTextFmt(302, file));

    // The size first: a huge file is refused before anything of it is read.
    if (info.size() > kMaxSyncFileBytes)
        throw CliError(
            QStringLiteral("%1 is too large for a sync file (%2 bytes).").arg(file).arg(info.size()));

    DatabaseSession session(command.args[0]);
    QString error;
    if (!MergeSyncFileAt(file, &error))
        throw CliError(GetLangText(187) + QLatin1Char('\n') + error);
    session.commitAndClose();
    return kExitOk;
}

int RunSyncConfigure(const ParsedCommand& command)
{
    if (!command.has(QStringLiteral("host")))
        throw UsageError(QStringLiteral("sync configure needs --host"));
    command.requires(QStringLiteral("proxy-port"), QStringLiteral("proxy-host"));
    command.requires(QStringLiteral("proxy-user"), QStringLiteral("proxy-host"));
    command.exclusive(QStringLiteral("enable"), QStringLiteral("disable"));

    // Every field is written, as the options dialog writes them: trimmed but for the directory, the
    // port 21 and the proxy port 0 when not given.
    FtpSettings settings;
    settings.host = trimmedValue(command, "host");
    settings.port = command.intValue(QStringLiteral("port"), 1, 65535, 21);
    settings.user = trimmedValue(command, "user");
    settings.account = trimmedValue(command, "account");
    settings.directory = command.value(QStringLiteral("directory"));
    settings.passive = command.has(QStringLiteral("passive"));
    settings.proxyHost = trimmedValue(command, "proxy-host");
    settings.proxyPort = command.intValue(QStringLiteral("proxy-port"), 1, 65535, 0);
    settings.proxyUser = trimmedValue(command, "proxy-user");

    // The passwords are stored encrypted under the database key: the database must be open.
    DatabaseSession session(command.args[0]);
    settings.password =
        ReadSecret(GetLangText(165) + QLatin1Char(' ') + GetLangText(169) + QLatin1Char(':')).trimmed();
    if (!settings.proxyHost.isEmpty())
        settings.proxyPassword =
            ReadSecret(GetLangText(174) + QLatin1Char(' ') + GetLangText(169) + QLatin1Char(':')).trimmed();
    checkSettings(settings);

    const bool wasOn = IsFtpSyncOn();
    // Sync needs a database on this machine (text 175); nothing is written when it is refused.
    if (command.has(QStringLiteral("enable")) && !CanActivateFtpSync())
        throw CliError(QString());
    if (!SaveFtpSettings(settings))
        throw CliError(GetLangText(298));
    if (command.has(QStringLiteral("enable")) || command.has(QStringLiteral("disable"))) {
        const bool on = command.has(QStringLiteral("enable"));
        if (!WriteSettingBool(QStringLiteral("Use FTPSync"), section(), on))
            throw CliError(GetLangText(298));
        // Switched on now: the first transfer uploads the whole database.
        if (on && !wasOn)
            MarkNeedsSync();
    }
    session.commitAndClose();
    return kExitOk;
}

int RunSyncUpload(const ParsedCommand& command)
{
    DatabaseSession session(command.args[0]);
    if (!ReadNeedsSync()) {
        session.commitAndClose();
        PrintErr(GetLangText(299));
        return kExitOk;
    }
    bool uploaded = false;
    {
        const TransferStopScope stopper;
        uploaded = UploadtoFTP();
    }
    session.commitAndClose();
    return uploaded ? kExitOk : kExitError;
}

int RunSyncDownload(const ParsedCommand& command)
{
    DatabaseSession session(command.args[0]);
    bool merged = false;
    {
        const TransferStopScope stopper;
        merged = DownloadFromFTP();
    }
    session.commitAndClose();
    if (!merged)
        return kExitError;
    PrintOut(GetLangText(180));
    return kExitOk;
}

int RunSyncTest(const ParsedCommand& command)
{
    DatabaseSession session(command.args[0]);
    // A test changes nothing: the offer to download and merge right away is declined.
    CliSeam().setAnswer(false);
    bool passed = false;
    try {
        const TransferStopScope stopper;
        passed = TestFtpConnection(LoadFtpSettingsForTransfer());
    } catch (const FtpError& error) {
        CliSeam().setAnswer(std::nullopt);
        throw CliError(error.message());
    }
    CliSeam().setAnswer(std::nullopt);
    session.commitAndClose();
    if (!passed)
        return kExitError;
    PrintOut(GetLangText(300));
    return kExitOk;
}
