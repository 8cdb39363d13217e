/*
 * Entry point of trelvani-cli: it calls ProtectProcessMemory and installs the stop signals before
 * Qt starts, removes sync and service leftovers, sends core messages to the command-line seam,
 * then parses and runs one command. run turns errors into exit statuses: a UsageError prints a
 * hint and gives kExitUsage, a CliError gives its own status, and any other std::exception gives
 * kExitError.
 */
#include "app/BuildNumber.h"
#include "app/GlobalFunctions.h"
#include "app/ProcessGuard.h"
#include "cli/CliError.h"
#include "cli/CliMessages.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/StopSignals.h"
#include "db/DataModule.h"
#include "db/ServiceLeftovers.h"
#include "sync/SyncWorkFile.h"

#include <QCoreApplication>
#include <exception>

namespace {

QString versionText()
{
    return QStringLiteral("trelvani-cli %1.%2.%3.%4")
        .arg(TRELVANI_VERSION_MAJOR)
        .arg(TRELVANI_VERSION_MINOR)
        .arg(TRELVANI_VERSION_RELEASE)
        .arg(BuildNumber());
}

int run(const QStringList& arguments)
{
    // Help and version are answered only when they are the sole argument, and before the language
    // file is loaded.
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h") ||
         arguments[0] == QLatin1String("help"))) {
        PrintOut(UsageText().trimmed());
        return kExitOk;
    }
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
        PrintOut(versionText());
        return kExitOk;
    }

    ParsedCommand command;
    try {
        command = ParseCommandLine(arguments, CliCommands());
    } catch (const UsageError& error) {
        PrintErr(QStringLiteral("trelvani-cli: ") + error.message());
        PrintErr(QStringLiteral("Try \"trelvani-cli --help\"."));
        return kExitUsage;
    }

    // Messages of the core are language texts; the "Language" setting chooses the file.
    if (!LoadLanguageFile())
        return kExitError;
    try {
        return command.definition->run(command);
    } catch (const UsageError& error) {
        PrintErr(QStringLiteral("trelvani-cli: ") + error.message());
        PrintErr(QStringLiteral("Try \"trelvani-cli --help\"."));
        return kExitUsage;
    } catch (const CliError& error) {
        // A CliError with an empty message, such as the refused enable in sync configure, prints
        // nothing but still gives its status.
        if (!error.message().isEmpty())
            PrintErr(error.message());
        return error.status();
    } catch (const std::exception& error) {
        PrintErr(QString::fromLocal8Bit(error.what()));
        return kExitError;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    ProtectProcessMemory();
    // Placed ahead of the QCoreApplication and any thread, as StopSignals.h asks.
    InstallStopSignals();
    QCoreApplication app(argc, argv);
    RemoveSyncLeftovers();
    RemoveKnownServiceLeftovers();
    SetMessages(&CliSeam());
    QStringList arguments = QCoreApplication::arguments();
    // The program's own name is dropped, so the arguments start with the command.
    arguments.removeFirst();
    const int status = run(arguments);
    // A database a failed command left open is rolled back, never committed.
    if (dm1) {
        dm1->AbandonDatabase();
        DataModuleDestroy();
    }
    SetMessages(nullptr);
    return status;
}
