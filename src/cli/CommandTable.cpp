/*
 * Builds the table of every trelvani-cli command (its name, usage line, bounds on the count of
 * positional arguments, accepted options and the function that runs it) and derives the usage text
 * from that same table. CliCommands builds the table on its first call and returns the same vector
 * after that, and UsageText walks it in order, so the usage listing always matches what the table
 * accepts. Option lists are made with the flag and valued helpers, and add and edit share the list
 * that entryOptions builds.
 */
#include "cli/Commands.h"

namespace {

// Option names are plain Latin-1 text without the leading "--"; flag makes an option that takes no
// value, valued one that takes the next argument or "=value".
OptionDefinition flag(const char* name)
{
    return {QString::fromLatin1(name), false};
}
OptionDefinition valued(const char* name)
{
    return {QString::fromLatin1(name), true};
}

// The options add and edit share. Only edit also accepts --password, which asks for the new
// password as a secret instead of generating one with --generate.
std::vector<OptionDefinition> entryOptions(bool edit)
{
    std::vector<OptionDefinition> options = {valued("title"),   valued("username"), valued("group"),
                                             valued("url"),     valued("days"),     valued("notes"),
                                             valued("generate")};
    if (edit)
        options.push_back(flag("password"));
    return options;
}

// Each row is name, synopsis, minimum and maximum count of positional arguments (-1 means no
// limit, as for rm's KEY...), option list and run function. The synopsis is only text for the
// usage listing; the counts and the option list are what command-line parsing checks, so an option
// shown in a synopsis but missing from the list would be refused. generate takes no positional
// argument, and the sync commands have two-word names.
std::vector<CommandDefinition> buildCommands()
{
    return {
        {QStringLiteral("create"), QStringLiteral("create DB"), 1, 1, {}, RunCreate},
        {QStringLiteral("info"), QStringLiteral("info DB"), 1, 1, {}, RunInfo},
        {QStringLiteral("ls"),
         QStringLiteral(
             "ls DB [--cards] [--show-secrets] [--group G] [--search TEXT] [--expired] [--not-unique] "
             "[--json]"),
         1,
         1,
         {flag("cards"), flag("show-secrets"), valued("group"), valued("search"), flag("expired"),
          flag("not-unique"), flag("json")},
         RunList},
        {QStringLiteral("show"),
         QStringLiteral("show DB KEY [--cards] [--show-secrets] [--history] [--json]"),
         2,
         2,
         {flag("cards"), flag("show-secrets"), flag("history"), flag("json")},
         RunShow},
        {QStringLiteral("totp"), QStringLiteral("totp DB KEY [--json]"), 2, 2, {flag("json")}, RunTotp},
        {QStringLiteral("add"),
         QStringLiteral("add DB --title T [--username U] [--group G] [--url L] [--days N] [--notes TEXT] "
                        "[--generate LENGTH]"),
         1, 1, entryOptions(false), RunAdd},
        {QStringLiteral("edit"),
         QStringLiteral(
             "edit DB KEY [--title T] [--username U] [--group G] [--url L] [--days N] [--notes TEXT] "
             "[--generate LENGTH | --password]"),
         2, 2, entryOptions(true), RunEdit},
        {QStringLiteral("add-card"),
         QStringLiteral("add-card DB --name N [--name-on-card T] [--month MM] [--year YYYY] [--bank T] "
                        "[--bank-phone T] [--bank-website L] [--address1 T] [--address2 T] [--city T] "
                        "[--state T] [--postal-code T] [--country T] [--notes TEXT]"),
         1,
         1,
         {valued("name"), valued("name-on-card"), valued("month"), valued("year"), valued("bank"),
          valued("bank-phone"), valued("bank-website"), valued("address1"), valued("address2"),
          valued("city"), valued("state"), valued("postal-code"), valued("country"), valued("notes")},
         RunAddCard},
        {QStringLiteral("rm"), QStringLiteral("rm DB KEY... [--cards]"), 2, -1, {flag("cards")}, RunRemove},
        {QStringLiteral("generate"),
         QStringLiteral("generate [--length N] [--no-upper] [--no-lower] [--no-digits] [--signs]"),
         0,
         0,
         {valued("length"), flag("no-upper"), flag("no-lower"), flag("no-digits"), flag("signs")},
         RunGenerate},
        {QStringLiteral("passwd"), QStringLiteral("passwd DB"), 1, 1, {}, RunPasswd},
        {QStringLiteral("backup"),
         QStringLiteral("backup DB FILE [--overwrite]"),
         2,
         2,
         {flag("overwrite")},
         RunBackup},
        {QStringLiteral("restore"), QStringLiteral("restore DB FILE"), 2, 2, {}, RunRestore},
        {QStringLiteral("sync export"),
         QStringLiteral("sync export DB FILE [--overwrite]"),
         2,
         2,
         {flag("overwrite")},
         RunSyncExport},
        {QStringLiteral("sync merge"), QStringLiteral("sync merge DB FILE"), 2, 2, {}, RunSyncMerge},
        {QStringLiteral("sync configure"),
         QStringLiteral("sync configure DB --host H [--port P] [--user U] [--account A] [--directory D] "
                        "[--passive] [--proxy-host H --proxy-port P --proxy-user U] [--enable | --disable]"),
         1,
         1,
         {valued("host"), valued("port"), valued("user"), valued("account"), valued("directory"),
          flag("passive"), valued("proxy-host"), valued("proxy-port"), valued("proxy-user"), flag("enable"),
          flag("disable")},
         RunSyncConfigure},
        {QStringLiteral("sync upload"), QStringLiteral("sync upload DB"), 1, 1, {}, RunSyncUpload},
        {QStringLiteral("sync download"), QStringLiteral("sync download DB"), 1, 1, {}, RunSyncDownload},
        {QStringLiteral("sync test"), QStringLiteral("sync test DB"), 1, 1, {}, RunSyncTest},
        {QStringLiteral("import"),
         QStringLiteral("import DB FILE [--format F] [--columns LIST] [--group G] [--keep-duplicates] "
                        "[--dry-run]"),
         2,
         2,
         {valued("format"), valued("columns"), valued("group"), flag("keep-duplicates"), flag("dry-run")},
         RunImport},
        {QStringLiteral("health"),
         QStringLiteral("health DB [--breached FILE] [--json]"),
         1,
         1,
         {valued("breached"), flag("json")},
         RunHealth},
    };
}

} // namespace

const std::vector<CommandDefinition>& CliCommands()
{
    // A function-local static is initialised once, so the vector never moves and pointers into it,
    // such as ParsedCommand::definition, stay valid for the whole run.
    static const std::vector<CommandDefinition> commands = buildCommands();
    return commands;
}

QString UsageText()
{
    QString text = QStringLiteral("usage: trelvani-cli COMMAND [ARGS]\n\ncommands:\n");
    // One line per command, indented by two spaces, in the order of the table.
    for (const CommandDefinition& definition : CliCommands())
        text += QStringLiteral("  ") + definition.synopsis + QLatin1Char('\n');
    // The closing notes repeat rules the commands keep: secrets are only prompted for or read from
    // standard input, and a UsageError ends the program with status 2.
    text += QStringLiteral(
        "\nDB is a database file (or host:path of a database server). Secrets are never taken from the\n"
        "command line: they are asked for without echo, or read line by line from standard input when it\n"
        "is not a terminal (the master password first).\n"
        "Exit status: 0 success, 1 error, 2 usage error.\n");
    return text;
}
