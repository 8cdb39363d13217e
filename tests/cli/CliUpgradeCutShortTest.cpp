// An upgrade cut short by kill -9 at any moment, even inside a commit, leaves a file that the next
// open brings to the current schema with every value intact; so does a file whose card table an
// earlier release was making, in one transaction with its key, when it was killed.
#include "CliRunner.h"
#include "OldDatabaseFixture.h"
#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString kMaster = QStringLiteral("Old master \u00e9");

// The card table as that release made it: table and key committed together.
const char* const kEarlierCardScript =
    "set autoddl off;\n"
    "create table PELLORA_CARD (PELLORACARDINDEX integer not null, NAME varchar(600), PIN varchar(100),"
    " BANK varchar(600), BANKPHONE varchar(200), BANKPHONECODE varchar(100), BANKWEBSITE varchar(255),"
    " CARDNUMBER varchar(150), NAMEONCARD varchar(300), SECURITYCODE varchar(100),"
    " EXPIRATIONMONTH varchar(100), EXPIRATIONYEAR varchar(100), ADDRESS1 varchar(600),"
    " ADDRESS2 varchar(600), CITY varchar(300), STATE_PROVINCE varchar(200), ZIP_POSTALCODE varchar(100),"
    " COUNTRY varchar(300), COMMENT blob sub_type 1, FAVICON_BLOB blob sub_type -2);\n"
    "alter table PELLORA_CARD add constraint PK_PELLORA_CARD primary key (PELLORACARDINDEX);\n"
    "commit;\n";

struct CutCase
{
    std::string name;
    int version;          // of the fixture database
    bool earlierCardStep; // the killed program is the earlier release's card step, else the upgrade
};

void PrintTo(const CutCase& cut, std::ostream* os)
{
    *os << cut.name;
}

// The next open upgrades: a card can be added, and the entries read back as they were.
void expectUpgradedContent(const QString& database, const OldContent& content)
{
    const CliResult card = RunCli({"add-card", database, "--name", "Visa"},
                                  Lines({kMaster, "4111111111111111", "1234", "999", ""}));
    ASSERT_EQ(card.status, 0) << card.err.toStdString();
    EXPECT_EQ(card.out, QStringLiteral("0\n"));

    const CliResult list = RunCli({"ls", database, "--json", "--show-secrets"}, Lines({kMaster}));
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(list.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), int(content.entries.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const auto entry =
            std::find_if(content.entries.begin(), content.entries.end(),
                         [&](const OldEntry& e) { return e.key == row.value("PELLORAINDEX").toInt(); });
        ASSERT_NE(entry, content.entries.end()) << row.value("PELLORAINDEX").toInt();
        EXPECT_EQ(row.value("TITLE").toString(), UpgradedTitle(entry->title));
        EXPECT_EQ(row.value("USERNAME_CALC").toString(), entry->userName);
        EXPECT_EQ(row.value("PASS_CALC").toString(), entry->password);
    }
}

class CliUpgradeCutShort : public testing::TestWithParam<CutCase>
{
};

TEST_P(CliUpgradeCutShort, KilledAtAnyWriteTheNextOpenFinishesTheUpgrade)
{
    const CutCase& cut = GetParam();
    const QString folder = MakeTestFolder(QStringLiteral("cut"));
    const QString pristine = folder + QStringLiteral("/pristine.fdb");
    const QString database = folder + QStringLiteral("/old.fdb");
    const OldContent content = OldFixtureContent(cut.version);
    ASSERT_NO_THROW(BuildOldDatabase(pristine, cut.version, kMaster, content));
    if (cut.earlierCardStep) {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty());
    }

    long killAt = 1;
    for (;; ++killAt) {
        SCOPED_TRACE("killed before write " + std::to_string(killAt));
        QFile::remove(database);
        ASSERT_TRUE(QFile::copy(pristine, database));
        const bool killed =
            cut.earlierCardStep
                ? RunKilledAtWrite(
                      QStandardPaths::findExecutable(QStringLiteral("isql-fb")),
                      {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), database},
                      kEarlierCardScript, QFileInfo(database).canonicalFilePath(), killAt)
                : RunKilledAtWrite(QString(), {QStringLiteral("info"), database}, Lines({kMaster}),
                                   QFileInfo(database).canonicalFilePath(), killAt);
        expectUpgradedContent(database, content);
        if (!killed || HasFatalFailure())
            break;
    }
    // The program wrote to the file at all, so the cuts fell inside its work.
    EXPECT_GT(killAt, 1);
}

INSTANTIATE_TEST_SUITE_P(Cuts, CliUpgradeCutShort,
                         testing::Values(CutCase{"EveryStepFromVersion1", 1, false},
                                         CutCase{"EarlierReleasesCardTable", 7, true}),
                         ByName());

} // namespace
