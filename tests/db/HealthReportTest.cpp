// The password health report on a small database built for its findings.
#include "db/health/HealthReport.h"
#include "DbFixture.h"
#include "db/DataModule.h"
#include "db/PelloraMain.h"

#include <QDate>
#include <gtest/gtest.h>
#include <set>

namespace {

using Health = DbFixture;

// The save flag follows whether a date was given. When one was, the entry's PELLORA_HISTORY row is
// then redated to that day, so age findings depend on the given date and not on the clock. "Empty"
// passes an invalid date and keeps its history as saved.
int add(const QString& title, const QString& password, const QString& url, int daysValid,
        const QDate& changed)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(title);
    entry.SetPass(password);
    entry.SetUrl(url);
    entry.SetDaysValid(daysValid);
    EXPECT_TRUE(entry.SaveToDatabase(changed.isValid()));
    if (changed.isValid()) {
        DbStatement dated(dm1->MainConnection);
        dated.setSql(QStringLiteral("update PELLORA_HISTORY set MODIFIEDDATE = :D where PELLORAINDEX = :K"));
        dated.params().setDate(QStringLiteral("D"), changed);
        dated.params().setInteger(QStringLiteral("K"), entry.PelloraIndex());
        dated.execute();
    }
    return entry.PelloraIndex();
}

TEST_F(Health, FindsEachKindOfProblemAndNothingOnAHealthyEntry)
{
    // A fixed day, passed to the report through options.today, so every date below is counted from
    // it.
    const QDate today(2026, 6, 15);
    const QString strong = QStringLiteral("Kq7#vLm2!pXz9@Rt");
    const QString https = QStringLiteral("https://ok.example");
    // Changed 29 days ago with 30 days valid, this entry is one day inside its limit. "Expired"
    // has the same limit but was changed 30 days ago and is flagged, so the thirtieth day already
    // counts as expired.
    add(QStringLiteral("Healthy"), strong, https, 30, today.addDays(-29));
    add(QStringLiteral("Weak"), QStringLiteral("abcdefgh"), https, 0, today);
    // The spaces around the word do not keep it from being reported as common, and as weak too.
    add(QStringLiteral("Common"), QStringLiteral(" Password "), https, 0, today);
    add(QStringLiteral("Shared A"), QStringLiteral("Shared-Secret#42xyz"), https, 0, today);
    add(QStringLiteral("Shared B"), QStringLiteral("Shared-Secret#42xyz"), https, 0, today);
    add(QStringLiteral("Empty"), QString(), https, 0, QDate());
    add(QStringLiteral("Expired"), QStringLiteral("Expired-Pw#1234567"), https, 30, today.addDays(-30));
    // One year and one day ago, with no validity limit set, this entry is reported as old and not
    // as expired.
    add(QStringLiteral("Old"), QStringLiteral("Old-Password#12345"), https, 0,
        today.addYears(-1).addDays(-1));
    // Both a plain http link and a host with no scheme count as not using https.
    add(QStringLiteral("Plain link"), QStringLiteral("Plain-Link#123456"), QStringLiteral("http://x.example"),
        0, today);
    add(QStringLiteral("Bare host"), QStringLiteral("Bare-Host#1234567"), QStringLiteral("y.example"), 0,
        today);

    HealthOptions options;
    options.today = today;
    const HealthReport report = MakeHealthReport(options);
    // The entry count includes the healthy entry, ten in all.
    EXPECT_EQ(report.entries, 10);
    std::set<std::pair<QString, HealthIssue>> found;
    for (const HealthFinding& finding : report.findings) {
        found.insert({finding.title, finding.issue});
        // Each of the two shared entries reports that two entries share its password.
        if (finding.issue == HealthIssue::Reused) {
            EXPECT_EQ(finding.sharedBy, 2);
        }
    }
    const std::set<std::pair<QString, HealthIssue>> expected = {
        {QStringLiteral("Weak"), HealthIssue::Weak},
        {QStringLiteral("Common"), HealthIssue::Common},
        {QStringLiteral("Common"), HealthIssue::Weak},
        {QStringLiteral("Shared A"), HealthIssue::Reused},
        {QStringLiteral("Shared B"), HealthIssue::Reused},
        {QStringLiteral("Empty"), HealthIssue::Empty},
        {QStringLiteral("Expired"), HealthIssue::Expired},
        {QStringLiteral("Old"), HealthIssue::Old},
        {QStringLiteral("Plain link"), HealthIssue::NotHttps},
        {QStringLiteral("Bare host"), HealthIssue::NotHttps},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(report.count(HealthIssue::Reused), 2);
    // The weak count includes the common password.
    EXPECT_EQ(report.count(HealthIssue::Weak), 2);
}

TEST_F(Health, AnEmptyDatabaseHasNoFindings)
{
    // Default options on the fixture's database, which holds no entries here.
    const HealthReport report = MakeHealthReport({});
    EXPECT_EQ(report.entries, 0);
    EXPECT_TRUE(report.findings.empty());
}

} // namespace

namespace {

TEST_F(Health, ListsEntriesWhoseOneTimeCodeIsMalformed)
{
    // The code is an otpauth link anywhere in the notes, even on a middle line after spaces. A
    // secret with characters outside base32, an eight-character secret and a period of 0 are
    // flagged. Notes without a link, and a full valid link after other text, are not.
    const struct
    {
        const char* title;
        const char* notes;
        bool finding;
    } cases[] = {
        {"Working code", "pin 1\notpauth://totp/A:b?secret=JBFHX9CSUMMI2IFV&issuer=A", false},
        {"No code", "just notes", false},
        {"Bad secret", "otpauth://totp/A:b?secret=NOT-BASE32!", true},
        {"Short secret", "x\n  otpauth://totp/A:b?secret=JBSWY3DP\ny", true},
        {"Zero period", "otpauth://totp/A:b?secret=JBFHX9CSUMMI2IFV&period=0", true},
    };
    for (const auto& c : cases) {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QString::fromLatin1(c.title));
        // Appending the title keeps every case's password different from the others.
        entry.SetPass(QStringLiteral("Kq7#vLm2!pXz9@Rt") + QString::fromLatin1(c.title));
        entry.SetComment(QString::fromLatin1(c.notes));
        ASSERT_TRUE(entry.SaveToDatabase(true));
    }
    const HealthReport report = MakeHealthReport(HealthOptions());
    std::set<QString> flagged;
    for (const HealthFinding& finding : report.findings)
        if (finding.issue == HealthIssue::BadOneTimeCode)
            flagged.insert(finding.title);
    for (const auto& c : cases)
        EXPECT_EQ(flagged.count(QString::fromLatin1(c.title)), c.finding ? 1u : 0u) << c.title;
    // The issue's text key.
    EXPECT_EQ(HealthIssueKey(HealthIssue::BadOneTimeCode), QStringLiteral("bad-one-time-code"));
}

} // namespace
