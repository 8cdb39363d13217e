// create and info: a new database, and what an existing one holds.
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "cli/SecretInput.h"
#include "db/DataModule.h"
#include "db/DatabasePath.h"
#include "db/DbError.h"
#include "db/ItemReaders.h"
#include "db/SyncFlag.h"
#include "db/Upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Empty once leading and trailing white space is removed, so a path or password made only of
// spaces counts as blank.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A new master password: twice on a terminal, once from a script.
QString readNewMasterPassword()
{
    const QString password = ReadSecret(GetLangText(79) + QLatin1Char(':'));
    // Only a terminal user confirms; from a script each secret is one line of standard input, so a
    // second read would take the next secret instead.
    if (StdinIsTerminal()) {
        const QString confirmation = ReadSecret(GetLangText(80) + QLatin1Char(':'));
        if (confirmation != password)
            throw CliError(GetLangText(82));
    }
    // Checked after the confirmation, so a mismatch is reported before a blank password.
    if (isBlank(password))
        throw CliError(GetLangText(293));
    return password;
}

} // namespace

int RunCreate(const ParsedCommand& command)
{
    const QString path = command.args[0];
    if (isBlank(path))
        throw UsageError(QStringLiteral("the database path is empty"));
    // The existence and parent-folder checks apply to local files only; a host:path server
    // database is left to the engine.
    const bool local = IsLocalDatabasePath(path);
    if (local) {
        const QFileInfo file(path);
        if (file.exists())
            throw CliError(GetLangText(81));
        if (!file.absoluteDir().exists())
            throw CliError(GetLangText(129));
    }
    // A quote in the path only warns; creation still goes on.
    if (path.contains(QLatin1Char('\'')))
        ShowWarning(GetLangText(131));

    const QString password = readNewMasterPassword();
    PrepareDatabaseLayer();
    QString reason;
    // On failure the connection is dropped before the file is removed; reason carries the engine's
    // detail, appended to text 301.
    if (!dm1->CreateNewDatabase(path, password, &reason)) {
        dm1->MainConnection.disconnect();
        // The file did not exist before: a half-made one would only be in the way.
        if (local && QFileInfo::exists(path))
            QFile::remove(path);
        throw CliError(WithErrorDetails(GetLangText(301), reason));
    }
    // Closing is what makes the new database durable, so a failed close is an error even though
    // the create call succeeded.
    if (!dm1->CloseDatabase())
        throw CliError(GetLangText(301));
    return kExitOk;
}

int RunInfo(const ParsedCommand& command)
{
    // Opening asks for the master password; all three values are read while the session is open,
    // and it is closed before anything is printed.
    DatabaseSession session(command.args[0]);
    const int version = ReadSchemaVersion();
    const ItemCounts counts = CountItems();
    const bool needsSync = ReadNeedsSync();
    session.commitAndClose();

    PrintText(
        FormatFields({{QStringLiteral("Schema version"), QString::number(version)},
                      {QStringLiteral("Entries"), QString::number(counts.entries)},
                      {QStringLiteral("History rows"), QString::number(counts.historyRows)},
                      {QStringLiteral("Cards"), QString::number(counts.cards)},
                      {QStringLiteral("NEEDSSYNC"), needsSync ? QStringLiteral("1") : QStringLiteral("0")}}));
    return kExitOk;
}
