/*
 * Builds a password-health report for every entry in the main table. It reads each entry with its
 * newest history date, decrypts the passwords and notes, and counts how many entries hold each
 * password. It then runs the checks for each entry and appends findings in title, then key, order.
 * kIssues links each HealthIssue to a key and a text id, and the text and summary functions read
 * from it. The optional breached list is opened before the query runs, and its size is recorded in
 * the report.
 */
#include "db/health/HealthReport.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/health/BreachedPasswords.h"
#include "security/CommonPasswords.h"
#include "security/MasterKey.h"
#include "security/OtpAuthUri.h"
#include "security/OtpNotesLine.h"
#include "security/ParallelCipher.h"
#include "security/PasswordStrength.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

namespace {

struct IssueInfo
{
    HealthIssue issue;
    const char* key;
    int textId;
};

// infoOf reads the entry at index int(issue), so each entry must sit at the index of its issue's
// value. This order is also the order of the summary.
const IssueInfo kIssues[kHealthIssueCount] = {
    {HealthIssue::Breached, "breached", 448},
    {HealthIssue::Common, "common", 442},
    {HealthIssue::Reused, "reused", 443},
    {HealthIssue::Weak, "weak", 441},
    {HealthIssue::Empty, "empty", 446},
    {HealthIssue::Expired, "expired", 444},
    {HealthIssue::Old, "old", 445},
    {HealthIssue::NotHttps, "not-https", 447},
    {HealthIssue::BadOneTimeCode, "bad-one-time-code", 747},
};

const IssueInfo& infoOf(HealthIssue issue)
{
    return kIssues[int(issue)];
}

struct EntryRow
{
    int key = 0;
    QString title;
    QString url;
    int daysValid = 0;
    QDate lastChanged; // the newest history row; invalid when the entry has none
};

bool isHttps(const QString& url)
{
    return url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

int HealthReport::count(HealthIssue issue) const
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [issue](const HealthFinding& finding) { return finding.issue == issue; }));
}

HealthReport MakeHealthReport(const HealthOptions& options)
{
    BreachedPasswords breached;
    // The breached check is used only when a list is given; a path that cannot be opened throws
    // with its reason.
    if (!options.breachedList.isEmpty()) {
        QString error;
        if (!breached.open(options.breachedList, error))
            throw std::runtime_error(GetLangTextFmt(452, error).toStdString());
    }

    DbQuery query(ConnectedMainConnection());
    // The newest history date of every entry in one pass over the history, not one look-up per entry.
    query.setSql(
        QStringLiteral("select m.PELLORAINDEX, m.TITLE, m.URL, m.DAYSVALID, m.PASS, h.CHANGED, m.COMMENT "
                       "from PELLORA_MAIN m left join (select PELLORAINDEX, max(MODIFIEDDATE) as CHANGED "
                       "from PELLORA_HISTORY group by PELLORAINDEX) h on h.PELLORAINDEX = m.PELLORAINDEX "
                       "order by m.TITLE, m.PELLORAINDEX"));
    query.open();
    std::vector<EntryRow> rows;
    // Filled in step with rows, so index i holds the stored text of entry i.
    std::vector<QString> stored;
    std::vector<QString> storedNotes;
    for (; !query.eof(); query.next()) {
        EntryRow row;
        row.key = query.field(0).asInteger();
        row.title = query.field(1).asString();
        row.url = query.field(2).asString();
        // A null DAYSVALID becomes 0, which turns off the Expired check for that entry.
        row.daysValid = query.field(3).isNull() ? 0 : query.field(3).asInteger();
        stored.push_back(query.field(4).asString());
        if (!query.field(5).isNull())
            row.lastChanged = query.field(5).asDate();
        storedNotes.push_back(query.field(6).asString());
        rows.push_back(std::move(row));
    }
    std::vector<QString> passwords = DecryptTexts(stored, GetDbKey());
    std::vector<QString> notes = DecryptTexts(storedNotes, GetDbKey());

    // Counts each exact, untrimmed, non-empty password; empty ones are not counted, so an empty
    // entry is never Reused.
    QHash<QString, int> holders;
    for (const QString& password : passwords)
        if (!password.isEmpty())
            ++holders[password];

    HealthReport report;
    report.entries = int(rows.size());
    if (!options.breachedList.isEmpty()) {
        // Which list said "not breached", and how large it is, so that a wrong list shows.
        report.breachedList = options.breachedList;
        report.breachedFolder = breached.isFolder();
        // Reads the whole list file once to count its entries.
        report.breachedEntries = breached.countEntries();
    }
    // sharedBy stays 0 except for Reused, which passes the count.
    auto add = [&](const EntryRow& row, HealthIssue issue, int sharedBy = 0) {
        report.findings.push_back({row.key, row.title, issue, sharedBy});
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const EntryRow& row = rows[i];
        const QString& password = passwords[i];
        const QString rated = StrengthTrimmed(password);
        // A password that is empty after trimming gets only Empty and skips the breached, common,
        // weak and reused checks.
        if (rated.isEmpty()) {
            add(row, HealthIssue::Empty);
        } else {
            if (!options.breachedList.isEmpty() && breached.contains(password))
                add(row, HealthIssue::Breached);
            // A common password is the first one an attacker tries: it counts as weak too, whatever
            // its length and mix of characters.
            const bool common = IsCommonPassword(rated);
            if (common)
                add(row, HealthIssue::Common);
            if (common || StrengthLevelOf(PasswordScore(password)) < StrengthLevel::Strong)
                add(row, HealthIssue::Weak);
            // Example: when three entries share a password, each one gets Reused with sharedBy 3.
            if (holders.value(password) > 1)
                add(row, HealthIssue::Reused, holders.value(password));
        }
        if (row.lastChanged.isValid()) {
            // Example: a change on day d with 30 days valid is expired from day d + 30 onwards,
            // the end day included.
            if (row.daysValid > 0 && row.lastChanged.addDays(row.daysValid) <= options.today)
                add(row, HealthIssue::Expired);
            // Old only when the change is strictly earlier than one year before today; a change
            // exactly one year ago is not old.
            if (row.lastChanged < options.today.addYears(-1))
                add(row, HealthIssue::Old);
        }
        // A blank URL raises no finding.
        if (!row.url.trimmed().isEmpty() && !isHttps(row.url))
            add(row, HealthIssue::NotHttps);
        const OtpNotesLine code = OtpNotesLine::Find(notes[i]);
        // Flagged only when the notes hold a one-time code line whose URI does not parse as valid.
        if (code.found() && !OtpAuthUri::Parse(code.uri()).isValid())
            add(row, HealthIssue::BadOneTimeCode);
    }
    // Overwrite the decrypted passwords before the memory is given back.
    for (auto* texts : {&passwords, &notes})
        for (QString& text : *texts)
            text.fill(QLatin1Char(' '));
    return report;
}

QString HealthFindingText(const HealthFinding& finding)
{
    const int id = infoOf(finding.issue).textId;
    // Only the Reused text takes an argument: the number of entries that share the password.
    return finding.issue == HealthIssue::Reused ? GetLangTextFmt(id, QString::number(finding.sharedBy))
                                                : GetLangText(id);
}

QString HealthIssueName(HealthIssue issue)
{
    // The reused finding's text holds a count; its name in the summary is the text without it.
    if (issue == HealthIssue::Reused)
        return GetLangText(459);
    return GetLangText(infoOf(issue).textId);
}

QString HealthIssueKey(HealthIssue issue)
{
    return QString::fromLatin1(infoOf(issue).key);
}

QString HealthSummary(const HealthReport& report)
{
    // The entry count comes first, then each issue with at least one finding in kIssues order,
    // then the list line.
    QStringList parts{GetLangTextFmt(453, QString::number(report.entries))};
    for (const IssueInfo& info : kIssues) {
        const int n = report.count(info.issue);
        if (n > 0)
            parts << HealthIssueName(info.issue) + QStringLiteral(": ") + QString::number(n);
    }
    if (!report.breachedList.isEmpty())
        parts << GetLangTextArgs(
            664, {report.breachedList, report.breachedFolder
                                           ? GetLangTextCount(565, 566, report.breachedEntries)
                                           : GetLangTextCount(563, 564, report.breachedEntries)});
    return parts.join(QStringLiteral(", "));
}
