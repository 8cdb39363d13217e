#include "cli/CliError.h"
#include "cli/Commands.h"

// Commands whose core routines have not landed yet answer a clear message.
namespace {
int notYet(const ParsedCommand& command)
{
    throw CliError(
        QStringLiteral("The command \"%1\" is not available in this build yet.").arg(command.spec->name));
}
} // namespace

int RunPasswd(const ParsedCommand& command)
{
    return notYet(command);
}
int RunBackup(const ParsedCommand& command)
{
    return notYet(command);
}
int RunRestore(const ParsedCommand& command)
{
    return notYet(command);
}
