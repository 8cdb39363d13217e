// import and health: bringing entries in from other programs, and the password health report.
#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/Output.h"
#include "db/DbError.h"
#include "db/health/HealthReport.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "sync/ImportSource.h"

#include <QFileInfo>

namespace {

// --columns is parsed and checked even when another format is named. Without it, generic is a
// usage error and any other format gets default columns.
GenericColumns genericColumns(const ParsedCommand& command, ImportFormat format)
{
    GenericColumns columns;
    if (!command.has(QStringLiteral("columns"))) {
        if (format == ImportFormat::Generic)
            throw UsageError(QStringLiteral("--format generic needs --columns"));
        return columns;
    }
    QString bad;
    // On failure, bad receives the column name that was unknown or repeated, for the message.
    if (!ParseGenericColumns(command.value(QStringLiteral("columns")), columns, bad))
        throw UsageError(QStringLiteral("--columns: unknown or repeated column \"%1\" (use title, username, "
                                        "password, url, group, notes or -)")
                             .arg(bad));
    return columns;
}

// --columns alone means generic; no --format means Auto. A named format that maps to Auto is
// accepted only when the name is "auto" itself, in any case, so an unknown name is a usage error.
ImportFormat importFormat(const ParsedCommand& command)
{
    if (command.has(QStringLiteral("columns")) && !command.has(QStringLiteral("format")))
        return ImportFormat::Generic;
    if (!command.has(QStringLiteral("format")))
        return ImportFormat::Auto;
    const QString name = command.value(QStringLiteral("format"));
    const ImportFormat format = ImportFormatFromName(name);
    if (format == ImportFormat::Auto && name.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0)
        throw UsageError(
            QStringLiteral("--format: unknown format \"%1\" (use keepassxc, bitwarden, chromium, "
                           "firefox, generic or sync)")
                .arg(name));
    return format;
}

// Prints the count, then one line per listed item, with its source line first when line is above
// 0. When count is above the items listed, a last line gives the rest: a count of 12 with 10 items
// listed prints 10 item lines, then one for 2 more.
void printItems(int countId, int count, const std::vector<SkippedItem>& items)
{
    PrintOut(GetLangTextFmt(countId, QString::number(count)));
    for (const SkippedItem& item : items) {
        const QString where = item.line > 0
                                  ? GetLangTextFmt(456, QString::number(item.line)) + QStringLiteral(": ")
                                  : QString();
        PrintOut(QStringLiteral("  ") + where + item.title + QStringLiteral(" (") + item.reason +
                 QLatin1Char(')'));
    }
    if (count > int(items.size()))
        PrintOut(QStringLiteral("  ") + GetLangTextFmt(674, QString::number(count - int(items.size()))));
}

} // namespace

int RunImport(const ParsedCommand& command)
{
    // Format and columns are checked before the file and before the database is opened, so a usage
    // mistake asks for no password.
    const ImportFormat format = importFormat(command);
    const GenericColumns columns = genericColumns(command, format);
    const QString file = command.args[1];
    // isFile is false for a missing path and for a folder.
    if (!QFileInfo(file).isFile())
        throw CliError(GetLangTextFmt(433, file));

    DatabaseSession session(command.args[0]);
    ImportOptions options;
    options.group = command.value(QStringLiteral("group"));
    options.keepDuplicates = command.has(QStringLiteral("keep-duplicates"));
    options.dryRun = command.has(QStringLiteral("dry-run"));
    ImportReport report;
    try {
        // ImportError messages are shown as they are, DbError ones after text 455. The rethrow
        // leaves the session to the destructor, which rolls back whatever had been imported.
        report = ImportItems(*OpenImportFile(file, format, columns), options);
    } catch (const ImportError& error) {
        throw CliError(error.message());
    } catch (const DbError& error) {
        throw CliError(GetLangText(455) + QLatin1Char(' ') + error.message());
    }
    // A dry run is never committed: the destructor rolls back whatever the import wrote, while the
    // report still tells what it would have done.
    if (!options.dryRun)
        session.commitAndClose();

    PrintOut(GetLangTextFmt(457, ImportFormatName(report.format)));
    PrintOut(GetLangTextFmt(429, QString::number(report.entries + report.cards)));
    printItems(430, report.skippedCount, report.skipped);
    printItems(431, report.duplicateCount, report.duplicates);
    // Only after a real import of at least one item from a format that holds clear secrets does
    // text 304 on standard error name the file.
    if (!options.dryRun && report.entries + report.cards > 0 && HoldsClearSecrets(report.format))
        PrintErr(GetLangTextFmt(304, file));
    return kExitOk;
}

int RunHealth(const ParsedCommand& command)
{
    HealthOptions options;
    // Empty when --breached is not given.
    options.breachedList = command.value(QStringLiteral("breached"));
    // An empty list name would check nothing while the report looks like a check.
    if (command.has(QStringLiteral("breached")) && options.breachedList.trimmed().isEmpty())
        throw CliError(GetLangText(666));
    DatabaseSession session(command.args[0]);
    HealthReport report;
    try {
        report = MakeHealthReport(options);
    } catch (const DbError& error) {
        throw CliError(error.message());
    } catch (const std::runtime_error& error) {
        throw CliError(QString::fromStdString(error.what()));
    }
    // The report only reads, so the session is rolled back rather than committed, before any
    // output.
    session.abandon();

    // JSON output has one record per finding, with key, title, finding name and text, and no
    // summary line.
    if (command.has(QStringLiteral("json"))) {
        std::vector<OutRecord> records;
        for (const HealthFinding& finding : report.findings) {
            OutRecord record;
            record.add(QStringLiteral("key"), OutValue::number(finding.key));
            record.add(QStringLiteral("title"), OutValue::text(finding.title));
            record.add(QStringLiteral("finding"), OutValue::text(HealthIssueKey(finding.issue)));
            record.add(QStringLiteral("text"), OutValue::text(HealthFindingText(finding)));
            records.push_back(std::move(record));
        }
        PrintText(ToJson(records));
        return kExitOk;
    }
    // Text output shows text 449 when there are no findings, otherwise a table; the summary
    // follows in both cases.
    if (report.findings.empty()) {
        PrintOut(GetLangText(449));
    } else {
        std::vector<QStringList> rows;
        for (const HealthFinding& finding : report.findings)
            rows.push_back({QString::number(finding.key), finding.title, HealthFindingText(finding)});
        PrintText(FormatTable({QStringLiteral("KEY"), GetLangText(451), GetLangText(450)}, rows));
    }
    PrintOut(HealthSummary(report));
    return kExitOk;
}
