// passwd, backup and restore: the master password and whole-file copies of a database.
#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "cli/SecretInput.h"
#include "db/Backup.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Restore.h"
#include "sync/ChangeMasterPassword.h"

#include <QFileInfo>

namespace {

// What the command prints of a service: its status texts (running, finished, failed) and, after a
// failure, its last line, which holds the reason; the other verbose lines are left out.
class ServiceReport
{
public:
    ServiceProgress progress()
    {
        ServiceProgress progress;
        progress.status = [](const QString& text) { PrintErr(text); };
        progress.failure = [this](const QString& reason) { m_reason = reason; };
        return progress;
    }
    void failed() const
    {
        if (!m_reason.trimmed().isEmpty())
            PrintErr(m_reason.trimmed());
    }

private:
    QString m_reason;
};

} // namespace

int RunPasswd(const ParsedCommand& command)
{
    DatabaseSession session(command.args[0]);
    // The new password twice, also from a script.
    const QString newPassword = ReadSecret(GetLangText(113) + QLatin1Char(':'));
    const QString confirmation = ReadSecret(GetLangText(114) + QLatin1Char(':'));
    if (newPassword == confirmation && newPassword.trimmed().isEmpty())
        throw CliError(GetLangText(293));
    // Reports a mismatch (text 115) and any failure itself; nothing is changed then.
    if (!ChangeMasterPassword(session.masterPassword(), newPassword, confirmation))
        throw CliError(QString());
    session.commitAndClose();
    return kExitOk;
}

int RunBackup(const ParsedCommand& command)
{
    const QString file = command.args[1];
    const bool overwrite = command.has(QStringLiteral("overwrite"));
    // Without a terminal nobody can answer the overwrite question.
    if (QFileInfo::exists(file) && !overwrite && !StdinIsTerminal())
        throw CliError(GetLangTextFmt(383, file));

    DatabaseSession session(command.args[0]);
    ServiceReport report;
    const bool written = BackupDatabase(dm1->MainConnection.database(), file, overwrite, report.progress());
    session.commitAndClose();
    if (!written)
        report.failed();
    return written ? kExitOk : kExitError;
}

int RunRestore(const ParsedCommand& command)
{
    const QString file = command.args[1];
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        throw CliError(GetLangTextFmt(302, file));

    // No logon to the database it replaces: that one may be missing or damaged, which is when a
    // restore is needed. The restored file must open with the backup's master password instead.
    PrepareDatabaseLayer();
    const QString password = ReadSecret(GetLangText(79) + QLatin1Char(':'));
    ServiceReport report;
    const bool restored =
        RestoreDatabase(ResolveDatabasePath(command.args[0]), file, report.progress(), password);
    if (!restored)
        report.failed();
    return restored ? kExitOk : kExitError;
}
