#pragma once

#include <QDate>
#include <QString>
#include <vector>

// What a password health check finds for one entry. The order is the order of a report.
enum class HealthIssue
{
    Breached,
    Common,
    Reused,
    Weak,
    Empty,
    Expired,
    Old,
    NotHttps,
    BadOneTimeCode // the notes hold a one-time-code address that gives no code
};
constexpr int kHealthIssueCount = 9;

struct HealthFinding
{
    int key = 0; // PELLORAINDEX of the entry
    QString title;
    HealthIssue issue = HealthIssue::Weak;
    int sharedBy = 0; // Reused: how many entries hold the password
};

struct HealthReport
{
    int entries = 0;            // entries checked
    QString breachedList;       // the breached-password list checked against; empty: none
    qint64 breachedEntries = 0; // its entries, or its range files when it is a folder
    bool breachedFolder = false;
    std::vector<HealthFinding> findings;
    int count(HealthIssue issue) const;
};

struct HealthOptions
{
    QDate today = QDate::currentDate();
    QString breachedList; // a file or folder of SHA-1 hashes; empty: no breach check
};

// Checks every password entry of the open database. Passwords are decrypted for the check only and
// never part of the report. Throws DbError on a database error and std::runtime_error when the
// breached-password list cannot be read.
HealthReport MakeHealthReport(const HealthOptions& options);

// The finding as a user reads it ("Password used by 3 entries").
QString HealthFindingText(const HealthFinding& finding);
// The name of a kind of finding, for the summary line.
QString HealthIssueName(HealthIssue issue);
// "Entries checked: 12, Weak password: 2, ..." (kinds without findings left out).
QString HealthSummary(const HealthReport& report);
// The machine-readable name of a kind ("weak", "reused", ...).
QString HealthIssueKey(HealthIssue issue);
