// Opening through the command line brings a database of an earlier release to the current schema,
// as a logon does.
#include "CliRunner.h"
#include "OldDatabaseFixture.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Master password of the old database, given to the builder and also sent on standard input as the
// first line of each command-line run.
const QString kMaster = QStringLiteral("Old master \u00e9");

// Each value is the old schema version to build, so one run of the test per version.
class CliUpgrade : public testing::TestWithParam<int>
{
};

TEST_P(CliUpgrade, AnyCommandUpgradesAndReadsTheOldValues)
{
    const int version = GetParam();
    const QString path = MakeTestFolder(QStringLiteral("old")) + QStringLiteral("/old.fdb");
    const OldContent content = OldFixtureContent(version);
    ASSERT_NO_THROW(BuildOldDatabase(path, version, kMaster, content));

    // With --show-secrets the JSON rows carry the decrypted password and user name fields that are
    // compared below.
    const CliResult list = RunCli({"ls", path, "--json", "--show-secrets"}, Lines({kMaster}));
    ASSERT_EQ(list.status, 0) << list.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(list.out.toUtf8()).array();
    // A count mismatch stops the test here, before the search by key.
    ASSERT_EQ(rows.size(), int(content.entries.size()));
    for (const OldEntry& entry : content.entries) {
        bool found = false;
        for (const QJsonValue& row : rows) {
            const QJsonObject object = row.toObject();
            // Rows are matched by key, so the test does not depend on the order of the listing.
            if (object.value("PELLORAINDEX").toInt() != entry.key)
                continue;
            found = true;
            // The expected title goes through UpgradedTitle, so the check is against what the
            // upgrade should make of the stored title.
            EXPECT_EQ(object.value("TITLE").toString(), UpgradedTitle(entry.title));
            EXPECT_EQ(object.value("PASS_CALC").toString(), entry.password);
            EXPECT_EQ(object.value("USERNAME_CALC").toString(), entry.userName);
        }
        EXPECT_TRUE(found) << entry.key;
    }
    const CliResult info = RunCli({"info", path}, Lines({kMaster}));
    // The pattern needs one or more blanks, then 8, then a newline, so "80" or "8.1" would fail.
    EXPECT_TRUE(QRegularExpression("Schema version: +8\\n").match(info.out).hasMatch())
        << info.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, CliUpgrade, testing::Values(3, 5, 7));

} // namespace
