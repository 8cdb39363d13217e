#include "sync/SyncMerge.h"
#include "CaseText.h"
#include "DbFixture.h"
#include "SyncTestSupport.h"
#include "db/DataModule.h"
#include "db/ItemReaders.h"
#include "db/NotesLimit.h"
#include "db/PelloraMain.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/SyncFileName.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using SyncMergeTest = DbFixture;

bool merge()
{
    QString error;
    const bool ok = MergeSyncFile(&error);
    EXPECT_EQ(ok, error.isEmpty()) << error.toStdString();
    return ok;
}

TPellora_Main load(int key)
{
    TPellora_Main entry;
    EXPECT_TRUE(entry.LoadFromDatabase(key));
    return entry;
}

// The entry takes the file's counter too: it now holds that version (see the two-machine test of the
// transfers for the edit that would otherwise be lost).
TEST_F(SyncMergeTest, HigherCounterUpdatesTheEntryAndItsCounter)
{
    const int key = AddEntry(QStringLiteral("Local"), QStringLiteral("old pw"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 3"));
    const QString icon = MakeTestFolder(QStringLiteral("icon")) + QStringLiteral("/icon.bmp");
    WriteTextFile(icon, "BM icon bytes");
    ASSERT_TRUE(dm1->WriteBlobFromFile(icon, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"),
                                       false, key, QStringLiteral("FAVICON_BLOB")));
    WriteSyncFileAt({MakeSyncItem(key, 4, QStringLiteral("Remote ]]> Grüße"), QStringLiteral("new pw"))});
    ASSERT_TRUE(merge());

    const TPellora_Main entry = load(key);
    EXPECT_EQ(entry.Title(), QStringLiteral("Remote ]]> Grüße"));
    EXPECT_EQ(entry.Pass(), QStringLiteral("new pw"));
    EXPECT_EQ(entry.UserName(), QStringLiteral("remote user"));
    EXPECT_EQ(entry.Comment(), QStringLiteral("remote notes"));
    EXPECT_EQ(entry.GroupName(), QStringLiteral("Remote group"));
    EXPECT_EQ(entry.Url(), QStringLiteral("https://remote.example"));
    EXPECT_EQ(entry.DaysValid(), 90);
    EXPECT_EQ(entry.SyncVersion(), 4);
    EXPECT_EQ(HistoryCount(key), 2); // the first save and the merge
    EXPECT_TRUE(StoredEntries().at(key).hasIcon);
}

TEST_F(SyncMergeTest, EqualOrLowerCounterSkipsTheItem)
{
    const int key = AddEntry(QStringLiteral("Local"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 4"));
    const std::map<int, StoredEntry> before = StoredEntries();
    for (const int counter : {4, 3}) {
        WriteSyncFileAt({MakeSyncItem(key, counter, QStringLiteral("Remote"), QStringLiteral("x"))});
        ASSERT_TRUE(merge());
        EXPECT_EQ(StoredEntries().at(key).title, before.at(key).title);
        EXPECT_EQ(StoredEntries().at(key).pass, before.at(key).pass);
    }
    EXPECT_EQ(HistoryCount(key), 1);
}

// Only a password that differs once decrypted is a new one: the same password encrypted anew (every
// save has its own seed) adds no history row.
TEST_F(SyncMergeTest, HistoryRowOnlyWhenTheDecryptedPasswordDiffers)
{
    const int same = AddEntry(QStringLiteral("Same"), QStringLiteral("pw"));
    const int fresh = AddEntry(QStringLiteral("Fresh"), QStringLiteral("pw"));
    const int changed = AddEntry(QStringLiteral("Changed"), QStringLiteral("pw"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 1"));
    const std::map<int, StoredEntry> stored = StoredEntries();
    SyncItem unchanged = MakeSyncItem(same, 2, QStringLiteral("Same 2"), QStringLiteral("pw"));
    unchanged.sections[kSyncPass] = stored.at(same).pass;
    WriteSyncFileAt({unchanged, MakeSyncItem(fresh, 2, QStringLiteral("Fresh 2"), QStringLiteral("pw")),
                     MakeSyncItem(changed, 2, QStringLiteral("Changed 2"), QStringLiteral("new pw"))});
    ASSERT_TRUE(merge());
    EXPECT_EQ(HistoryCount(same), 1);
    EXPECT_EQ(HistoryCount(fresh), 1);
    EXPECT_EQ(HistoryCount(changed), 2);
    EXPECT_EQ(load(same).Title(), QStringLiteral("Same 2"));
    EXPECT_EQ(load(fresh).Title(), QStringLiteral("Fresh 2"));
    EXPECT_EQ(load(changed).Pass(), QStringLiteral("new pw"));
}

TEST_F(SyncMergeTest, MissingEntryComesBackWithTheFilesCounterAndNoIcon)
{
    const int kept = AddEntry(QStringLiteral("Kept"));
    WriteSyncFileAt({MakeSyncItem(kept, 0, QStringLiteral("Kept"), QStringLiteral("pw")),
                     MakeSyncItem(17, 6, QStringLiteral("Deleted here"), QStringLiteral("back"))});
    ASSERT_TRUE(merge());
    const std::map<int, StoredEntry> stored = StoredEntries();
    ASSERT_EQ(stored.count(17), 1u);
    EXPECT_EQ(stored.at(17).syncVersion, QStringLiteral("6"));
    EXPECT_FALSE(stored.at(17).hasIcon);
    EXPECT_EQ(load(17).Pass(), QStringLiteral("back"));
    EXPECT_EQ(HistoryCount(17), 1);
}

// An entry that has been exported and is missing from the file was deleted elsewhere; one that was
// never exported was made here after the last upload and stays, to be uploaded next.
TEST_F(SyncMergeTest, ExportedEntriesTheFileLacksAreDeletedNeverExportedOnesStayCardsStay)
{
    const int kept = AddEntry(QStringLiteral("Kept"));
    const int deletedElsewhere = AddEntry(QStringLiteral("Deleted elsewhere"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 1"));
    const int neverUploaded = AddEntry(QStringLiteral("New here"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = null where PELLORAINDEX = %1")
                .arg(neverUploaded));
    AddCard(QStringLiteral("Visa"));
    SetNeedsSync(0);
    WriteSyncFileAt({MakeSyncItem(kept, 1, QStringLiteral("Kept"), QStringLiteral("pw"))});
    ASSERT_TRUE(merge());
    EXPECT_EQ(StoredEntries().count(deletedElsewhere), 0u);
    EXPECT_EQ(HistoryCount(deletedElsewhere), 0);
    EXPECT_EQ(StoredEntries().count(neverUploaded), 1u);
    EXPECT_EQ(HistoryCount(neverUploaded), 1);
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
    EXPECT_EQ(StoredEntries().count(kept), 1u);
    EXPECT_EQ(CardCount(), 1);
}

// Two machines that add an entry before syncing hand out the same key: the local entry, never
// exported, moves to a free key and the file's entry takes its key.
TEST_F(SyncMergeTest, ANeverExportedEntryMeetingAnotherUnderItsKeyMovesToAFreeKey)
{
    const int local = AddEntry(QStringLiteral("Made here"), QStringLiteral("local pw"));
    WriteSyncFileAt({MakeSyncItem(local, 1, QStringLiteral("Made there"), QStringLiteral("remote pw")),
                     MakeSyncItem(local + 5, 1, QStringLiteral("Other"), QStringLiteral("pw"))});
    ASSERT_TRUE(merge());
    const std::map<int, StoredEntry> stored = StoredEntries();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(load(local).Title(), QStringLiteral("Made there"));
    const int moved = local + 6; // after every key of both sides
    EXPECT_EQ(load(moved).Title(), QStringLiteral("Made here"));
    EXPECT_EQ(load(moved).Pass(), QStringLiteral("local pw"));
    EXPECT_EQ(HistoryCount(moved), 1);
    EXPECT_EQ(stored.at(moved).syncVersion, QStringLiteral("0"));
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1"));
}

TEST_F(SyncMergeTest, FileWithoutItemsDeletesEveryEntryAndItsHistory)
{
    AddEntry(QStringLiteral("A"));
    AddEntry(QStringLiteral("B"));
    ExecSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 1"));
    AddCard(QStringLiteral("Visa"));
    SetNeedsSync(1);
    WriteSyncFileAt({});
    ASSERT_TRUE(merge());
    EXPECT_TRUE(StoredEntries().empty());
    EXPECT_EQ(CountItems().historyRows, 0);
    EXPECT_EQ(CardCount(), 1);
    EXPECT_EQ(NeedsSyncText(), QStringLiteral("1")); // the merge leaves the flag alone
}

struct BadSyncFile
{
    const char* name;
    QByteArray (*make)();
    const char* names = nullptr; // what the reason must name, when anything
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const BadSyncFile& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

class SyncMergeBadFile : public DbFixture, public ::testing::WithParamInterface<BadSyncFile>
{
};

QByteArray fileWith(SyncItem item)
{
    const QString path = GetSyncFilePath() + QStringLiteral(".tmp");
    WriteSyncFileAt({MakeSyncItem(0, 9, QStringLiteral("First"), QStringLiteral("p")), item}, path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    file.remove();
    return data;
}

// More good items than the merge writes at once, then `item`: the good ones are written before the
// bad one is reached.
QByteArray fileWithManyBefore(SyncItem item)
{
    std::vector<SyncItem> items;
    for (int key = 100; key < 1300; ++key)
        items.push_back(MakeSyncItem(key, 1, QStringLiteral("Good %1").arg(key), QStringLiteral("p")));
    item.id = QStringLiteral("1300");
    items.push_back(item);
    const QString path = GetSyncFilePath() + QStringLiteral(".tmp");
    WriteSyncFileAt(items, path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    file.remove();
    return data;
}

// Nothing of a bad file reaches the database, not even the good items before the bad one.
TEST_P(SyncMergeBadFile, ChangesNothing)
{
    const int key = AddEntry(QStringLiteral("Local"));
    const std::map<int, StoredEntry> before = StoredEntries();
    QFile file(GetSyncFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().make());
    file.close();
    QString error;
    EXPECT_FALSE(MergeSyncFile(&error));
    EXPECT_FALSE(error.isEmpty());
    if (GetParam().names) {
        EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().names))) << error.toStdString();
    }
    const std::map<int, StoredEntry> after = StoredEntries();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at(key).title, before.at(key).title);
    EXPECT_EQ(HistoryCount(key), 1);
}

SyncItem withId(const char* id)
{
    SyncItem item = MakeSyncItem(1, 1, QStringLiteral("t"), QStringLiteral("p"));
    item.id = QString::fromLatin1(id);
    return item;
}

// The second item's secret in `section`, changed as a damaged transfer or an attacker would.
SyncItem withSecret(int section, QString (*change)(const QString&))
{
    SyncItem item = MakeSyncItem(1, 1, QStringLiteral("Second"), QStringLiteral("a longer password"));
    item.sections[kSyncComment] = EncryptText(QStringLiteral("notes"), GetDbKey());
    item.sections[section] = change(item.sections[section]);
    return item;
}

QString oneCharacterChanged(const QString& stored)
{
    QString changed = stored;
    changed[5] = changed[5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return changed;
}

// Character 22 holds the low half of the first ciphertext byte and the top of the second: in a value
// with a short tail (here "a longer password", 17 code units, a 2-byte tail) the tag cannot see either
// byte, only the frame can.
QString oneCharacterChangedWhereTheTagIsBlind(const QString& stored)
{
    QString changed = stored;
    changed[22] = changed[22] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return changed;
}

// Notes a merge would write beyond the limit every other path keeps.
SyncItem withNotesOverTheLimit()
{
    SyncItem item = MakeSyncItem(1, 1, QStringLiteral("Second"), QStringLiteral("p"));
    item.sections[kSyncComment] = EncryptText(QString(kMaxNotesLength + 1, QLatin1Char('n')), GetDbKey());
    return item;
}

SyncItem withCounter(const char* counter)
{
    SyncItem item = MakeSyncItem(1, 1, QStringLiteral("t"), QStringLiteral("p"));
    item.sections[kSyncVersion] = QString::fromLatin1(counter);
    return item;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SyncMergeBadFile,
    ::testing::Values(
        BadSyncFile{"not_xml", [] { return QByteArray("PELLORAINDEX;TITLE\n0;x\n"); }},
        BadSyncFile{"truncated", [] { return fileWith(withId("1")).left(700); }},
        BadSyncFile{"id_not_integer", [] { return fileWith(withId("1 or 1=1")); }},
        BadSyncFile{"id_negative", [] { return fileWith(withId("-1")); }},
        BadSyncFile{"id_too_large", [] { return fileWith(withId("4294967296")); }},
        BadSyncFile{"id_at_the_top_of_the_range", [] { return fileWith(withId("2147483647")); },
                    "ID 2147483647"},
        BadSyncFile{"counter_at_the_top_of_the_range", [] { return fileWith(withCounter("2147483647")); },
                    "ID 1"},
        BadSyncFile{"second_password_one_character_changed",
                    [] { return fileWith(withSecret(kSyncPass, oneCharacterChanged)); },
                    "field \"Password\" of the item with ID 1 (\"Second\")"},
        BadSyncFile{"second_password_changed_where_the_tag_is_blind",
                    [] { return fileWith(withSecret(kSyncPass, oneCharacterChangedWhereTheTagIsBlind)); },
                    "field \"Password\" of the item with ID 1 (\"Second\")"},
        BadSyncFile{"second_password_not_base64",
                    [] {
                        return fileWith(withSecret(kSyncPass, [](const QString& s) {
                            return s.left(10) + QStringLiteral("*!*") + s.mid(13);
                        }));
                    },
                    "field \"Password\" of the item with ID 1"},
        BadSyncFile{
            "second_password_truncated",
            [] { return fileWith(withSecret(kSyncPass, [](const QString& s) { return s.chopped(8); })); },
            "field \"Password\" of the item with ID 1"},
        BadSyncFile{"user_name_changed",
                    [] { return fileWith(withSecret(kSyncUserName, oneCharacterChanged)); },
                    "field \"Username\" of the item with ID 1"},
        BadSyncFile{"notes_changed", [] { return fileWith(withSecret(kSyncComment, oneCharacterChanged)); },
                    "field \"Notes\" of the item with ID 1"},
        BadSyncFile{"notes_changed_after_many_good_items",
                    [] { return fileWithManyBefore(withSecret(kSyncComment, oneCharacterChanged)); },
                    "field \"Notes\" of the item with ID 1300"},
        BadSyncFile{"notes_over_the_limit", [] { return fileWith(withNotesOverTheLimit()); },
                    "ID 1 (\"Second\") in the sync file has notes longer than 65536"},
        BadSyncFile{"counter_not_integer", [] { return fileWith(withCounter("2); delete from OPTIONS")); }},
        BadSyncFile{"seven_sections",
                    [] {
                        QByteArray data = fileWith(withId("1"));
                        const int last = data.lastIndexOf("<![CDATA[");
                        return data.left(last) + data.mid(data.indexOf("]]>", last) + 3);
                    }},
        BadSyncFile{"other_master_password",
                    [] {
                        SyncItem item = withId("1");
                        item.sections[kSyncPass] =
                            EncryptText(QStringLiteral("p"), QStringLiteral("other key"));
                        item.sections[kSyncUserName].clear();
                        SyncItem first = item;
                        first.id = QStringLiteral("0");
                        const QString path = GetSyncFilePath() + QStringLiteral(".tmp");
                        WriteSyncFileAt({first, item}, path);
                        QFile file(path);
                        file.open(QIODevice::ReadOnly);
                        return file.readAll();
                    }}),
    [](const ::testing::TestParamInfo<BadSyncFile>& info) { return std::string(info.param.name); });

// An entry that cannot be saved ends the merge; the entries before it are saved whole, and the row
// inserted for the failing one does not stay behind half-filled.
TEST_F(SyncMergeTest, SaveFailureEndsTheMergeAndKeepsEarlierSavesWhole)
{
    const int local = AddEntry(QStringLiteral("Local"));
    WriteSyncFileAt({MakeSyncItem(5, 1, QStringLiteral("Good"), QStringLiteral("pw")),
                     MakeSyncItem(6, 1, QString(101, QLatin1Char('x')), QStringLiteral("pw"))});
    QString error;
    EXPECT_FALSE(MergeSyncFile(&error));
    dm1->MainConnection.rollback(); // what stays must have been committed
    const std::map<int, StoredEntry> stored = StoredEntries();
    EXPECT_EQ(stored.count(6), 0u);
    ASSERT_EQ(stored.count(5), 1u);
    EXPECT_EQ(load(5).Title(), QStringLiteral("Good"));
    EXPECT_EQ(load(5).Pass(), QStringLiteral("pw"));
    EXPECT_EQ(stored.count(local), 1u); // the deletion pass never ran
}

} // namespace
