/*
 * Tests the sync export against the fixture database. Entries are added, and some columns are then
 * changed with raw SQL. The export is run and the file is read back, and each item is compared
 * with the stored row. The tests show that each export raises every entry's SYNCVERSION by one and
 * writes the raised value, with a null counter counted as 0. A refused or failed export leaves no
 * file and raises no counter.
 */
#include "sync/SyncExport.h"
#include "DbFixture.h"
#include "SyncTestSupport.h"
#include "app/BuildNumber.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using SyncExportTest = DbFixture;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. On failure
// the test goes on with a default-constructed content.
SyncFileContent exportAndRead()
{
    QString error;
    EXPECT_TRUE(ExportSyncFile(&error)) << error.toStdString();
    SyncFileContent content;
    EXPECT_TRUE(ReadSyncFile(GetSyncFilePath(), content, error)) << error.toStdString();
    return content;
}

// The path's last component must equal the bare name. A path built in some other way would fail
// the second check even if the name were right.
TEST_F(SyncExportTest, NameIsTheDatabaseFileNameInTheTemporaryFolder)
{
    EXPECT_EQ(GetSyncFileName(), QStringLiteral("test.fdb_sync.xml"));
    EXPECT_EQ(QFileInfo(GetSyncFilePath()).fileName(), GetSyncFileName());
}

// Secrets leave the database only as they are stored; plain values as typed.
TEST_F(SyncExportTest, EveryEntryIsWrittenWithItsStoredValues)
{
    // The title holds the CDATA end marker, quotes and non-ASCII text, so the comparison below
    // also checks that the writer and reader carry such text through unchanged.
    const int bank = AddEntry(QStringLiteral("Bank ]]> 'quoted' – Grüße"), QStringLiteral("pw1"));
    const int mail =
        AddEntry(QStringLiteral("Mail"), QStringLiteral("pw2"), QString(), QStringLiteral("notes"));
    AddCard(QStringLiteral("Visa"));
    // Makes one row's DAYSVALID null, for the check at the end of the test.
    ExecSql(QStringLiteral("update PELLORA_MAIN set DAYSVALID = null where PELLORAINDEX = %1").arg(mail));
    const std::map<int, StoredEntry> stored = StoredEntries();

    const SyncFileContent content = exportAndRead();
    // The file version is "8.1." followed by the running build number.
    EXPECT_EQ(content.version, QStringLiteral("8.1.%1").arg(BuildNumber()));
    ASSERT_EQ(content.items.size(), 2u); // the card is not carried
    for (const SyncItem& item : content.items) {
        // Items are looked up by their ID, so the test does not depend on the order in which the
        // export lists them.
        const StoredEntry& row = stored.at(item.id.toInt());
        EXPECT_EQ(item.sections[kSyncTitle], row.title);
        EXPECT_EQ(item.sections[kSyncUserName], row.userName);
        EXPECT_EQ(item.sections[kSyncPass], row.pass);
        EXPECT_EQ(item.sections[kSyncGroup], row.group);
        EXPECT_EQ(item.sections[kSyncUrl], row.url);
        EXPECT_EQ(item.sections[kSyncDaysValid], row.daysValid);
        // Rows start with counter 0 (see the other tests), and the export raises each counter
        // before writing it, so the file says 1.
        EXPECT_EQ(item.sections[kSyncVersion], QStringLiteral("1"));
        EXPECT_EQ(item.sections[kSyncComment], row.comment);
    }
    EXPECT_EQ(stored.at(mail).daysValid, QString()); // a null column gives an empty section
    // Shows that the stored title is the plain text, so the title comparison above checked the raw
    // value with no encoding step.
    EXPECT_EQ(stored.at(bank).title, QStringLiteral("Bank ]]> 'quoted' – Grüße"));
}

// A counter that cannot be raised any more is refused by name; nothing is written or raised.
TEST_F(SyncExportTest, CounterAtTheTopOfTheRangeIsRefusedByName)
{
    // Sets this counter to INT_MAX (2147483647), so adding one would overflow.
    const int key = AddEntry(QStringLiteral("Worn out"));
    AddEntry(QStringLiteral("Other"));
    ExecSql(
        QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 2147483647 where PELLORAINDEX = %1").arg(key));
    QString error;
    EXPECT_FALSE(ExportSyncFile(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"Worn out\""))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(GetSyncFilePath()));
    // key + 1 is the entry named "Other". Its counter still being 0 shows that the refusal came
    // before any counter was raised.
    EXPECT_EQ(StoredEntries().at(key + 1).syncVersion, QStringLiteral("0"));
}

TEST_F(SyncExportTest, TwoExportsRaiseEveryCounterByTwo)
{
    const int a = AddEntry(QStringLiteral("A"));
    const int b = AddEntry(QStringLiteral("B"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 5 where PELLORAINDEX = %1").arg(b));
    const SyncFileContent first = exportAndRead();
    const SyncFileContent second = exportAndRead();
    ASSERT_EQ(second.items.size(), 2u);
    // Items are compared by position, which relies on both exports listing entries in the same
    // order.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(second.items[i].sections[kSyncVersion].toInt(),
                  first.items[i].sections[kSyncVersion].toInt() + 1);
    const std::map<int, StoredEntry> stored = StoredEntries();
    // a: 0 → 1 → 2. b: 5 → 6 → 7.
    EXPECT_EQ(stored.at(a).syncVersion, QStringLiteral("2"));
    EXPECT_EQ(stored.at(b).syncVersion, QStringLiteral("7"));
}

// The file says 1 for a counter that was never set; the row must say the same afterwards.
TEST_F(SyncExportTest, NullCounterIsWrittenAndStoredAsOne)
{
    const int a = AddEntry(QStringLiteral("A"));
    // The update has no WHERE clause, so it clears the counter of every row.
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = null"));
    const SyncFileContent content = exportAndRead();
    EXPECT_EQ(content.items.at(0).sections[kSyncVersion], QStringLiteral("1"));
    EXPECT_EQ(StoredEntries().at(a).syncVersion, QStringLiteral("1"));
}

TEST_F(SyncExportTest, FileThatCannotBeWrittenRaisesNoCounterAndLeavesNoFile)
{
    const int a = AddEntry(QStringLiteral("A"));
    // A directory at the file's path makes the write fail.
    QDir().mkpath(GetSyncFilePath()); // a folder where the file should go
    QString error;
    EXPECT_FALSE(ExportSyncFile(&error));
    EXPECT_FALSE(error.isEmpty());
    // The failed export must not remove or replace what was already at the path.
    EXPECT_TRUE(QFileInfo(GetSyncFilePath()).isDir());
    EXPECT_EQ(StoredEntries().at(a).syncVersion, QStringLiteral("0"));
}

} // namespace
