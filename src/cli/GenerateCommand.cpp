#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "security/PasswordGenerator.h"

int RunGenerate(const ParsedCommand& command)
{
    // The generator's length box runs from 3 to 99.
    const int length = command.intValue(QStringLiteral("length"), 3, 99, 16);
    PasswordCharSets sets;
    sets.upper = !command.has(QStringLiteral("no-upper"));
    sets.lower = !command.has(QStringLiteral("no-lower"));
    sets.digits = !command.has(QStringLiteral("no-digits"));
    sets.signs = command.has(QStringLiteral("signs"));
    const QString password = MakePassword(length, sets);
    // The generator gives up after a fixed number of draws; a short password is no answer.
    if (password.size() != length)
        throw CliError(GetLangText(289));
    PrintOut(password);
    return kExitOk;
}
