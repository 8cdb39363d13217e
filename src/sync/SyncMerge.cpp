#include "sync/SyncMerge.h"

#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ItemDelete.h"
#include "db/PelloraMain.h"
#include "db/Savepoint.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileReader.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace {

struct CheckedItem
{
    const SyncItem* item;
    int key;
    int counter;
    // The secrets in clear, each verified under this database's key.
    QString userName, pass, comment;
};

struct LocalEntry
{
    int counter;
    QString pass;
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString itemName(const SyncItem& item)
{
    return QStringLiteral("the item with ID %1 (\"%2\")").arg(item.id, item.sections[kSyncTitle]);
}

// IDs must be keys (integers of 0 or more) and counters integers: they reach the database. Neither
// may stand at the top of the range: the next key (max + 1) and the next export (counter + 1) must
// still fit.
bool checkNumbers(const SyncItem& item, CheckedItem& c, QString& reason)
{
    constexpr int top = std::numeric_limits<int>::max();
    if (!ParseSyncInteger(item.id, c.key) || c.key < 0) {
        reason = QStringLiteral("The ID \"%1\" in the sync file is not a valid key.").arg(item.id);
        return false;
    }
    if (c.key == top) {
        reason = QStringLiteral("The ID of %1 is too large: no new entry could be added after it.")
                     .arg(itemName(item));
        return false;
    }
    if (!ParseSyncInteger(item.sections[kSyncVersion], c.counter)) {
        reason = QStringLiteral("The item with ID %1 has no valid counter (\"%2\").")
                     .arg(item.id, item.sections[kSyncVersion]);
        return false;
    }
    if (c.counter == top) {
        reason = QStringLiteral("The counter of %1 is too large: the next export could not raise it.")
                     .arg(itemName(item));
        return false;
    }
    return true;
}

// Secrets are taken over by decrypting them with this database's key. Every one must verify: a file
// written under another key, or one changed on the way, would otherwise turn a secret into garbage
// or an empty text without a word. Empty sections are null columns.
bool checkSecrets(const SyncItem& item, CheckedItem& c, const QString& dbKey, bool first, QString& reason)
{
    const struct
    {
        int section;
        QString* text;
        const char* name;
    } secrets[] = {{kSyncPass, &c.pass, "password"},
                   {kSyncUserName, &c.userName, "user name"},
                   {kSyncComment, &c.comment, "notes"}};
    for (const auto& secret : secrets) {
        const QString& stored = item.sections[secret.section];
        if (stored.isEmpty() || DecryptCheckedText(stored, dbKey, *secret.text))
            continue;
        reason = first ? QStringLiteral("The sync file was written by a database with another master "
                                        "password, or it is damaged: the %1 of %2 cannot be read.")
                       : QStringLiteral("The sync file is damaged: the %1 of %2 cannot be read.");
        reason = reason.arg(QString::fromLatin1(secret.name), itemName(item)) +
                 QStringLiteral(" Nothing was merged.");
        return false;
    }
    return true;
}

// The whole file is checked before anything is written: a bad file changes nothing.
bool checkItems(const SyncFileContent& content, const QString& dbKey, std::vector<CheckedItem>& checked,
                QString& reason)
{
    checked.reserve(content.items.size());
    bool first = true;
    for (const SyncItem& item : content.items) {
        CheckedItem c{&item, 0, 0, {}, {}, {}};
        if (!checkNumbers(item, c, reason) || !checkSecrets(item, c, dbKey, first, reason))
            return false;
        first = false;
        checked.push_back(std::move(c));
        KeepResponsive();
    }
    return true;
}

QHash<int, LocalEntry> readLocalEntries(DbConnection& connection)
{
    DbQuery rows(connection);
    rows.setSql(QStringLiteral("select PELLORAINDEX, SYNCVERSION, PASS from PELLORA_MAIN"));
    rows.open();
    QHash<int, LocalEntry> entries;
    entries.reserve(rows.recordCount());
    for (; !rows.eof(); rows.next())
        entries.insert(rows.field(0).asInteger(), {rows.field(1).asInteger(), rows.field(2).asString()});
    return entries;
}

void insertBareRow(DbConnection& connection, int key, int counter)
{
    DbStatement insert(connection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, SYNCVERSION) values (:KEY, :COUNTER)"));
    insert.params().setInteger(QStringLiteral("KEY"), key);
    insert.params().setInteger(QStringLiteral("COUNTER"), counter);
    insert.execute();
}

void setCounter(DbConnection& connection, int key, int counter)
{
    DbStatement update(connection);
    update.setSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = :COUNTER where PELLORAINDEX = :KEY"));
    update.params().setInteger(QStringLiteral("COUNTER"), counter);
    update.params().setInteger(QStringLiteral("KEY"), key);
    update.execute();
}

// Entries saved before a failure stay saved, each one whole (a save is all or nothing).
void commitSaved(DbConnection& connection)
{
    try {
        if (connection.connected() && connection.inTransaction())
            connection.commitRetaining();
    } catch (const DbError&) {
        // The failure that brought us here is the one to report.
    }
}

TPellora_Main recordOf(const CheckedItem& c)
{
    const auto& s = c.item->sections;
    TPellora_Main record;
    record.SetPelloraIndex(c.key);
    record.SetTitle(s[kSyncTitle]);
    record.SetUserName(c.userName);
    record.SetPass(c.pass);
    int days = 0;
    record.SetDaysValid(ParseSyncInteger(s[kSyncDaysValid], days) ? days : 0);
    record.SetUrl(s[kSyncUrl]);
    record.SetGroupName(s[kSyncGroup]);
    record.SetComment(c.comment);
    return record;
}

// Takes one item over, all or nothing. The entry ends with the file's counter, inserted or updated:
// it now holds that version, and an edit made here afterwards must count as newer than it on the
// machine that sent it. (Keeping the old, lower counter made such an edit lose against the sender's
// own counter, so it was silently dropped there and then overwritten here.)
bool applyItem(DbConnection& connection, const CheckedItem& c, bool exists, bool updateHistory)
{
    DbSavepoint savepoint(connection);
    if (!exists)
        insertBareRow(connection, c.key, c.counter);
    TPellora_Main record = recordOf(c);
    // One commit at the end of the merge instead of one per entry: each commit waits for the disk.
    if (!record.SaveToDatabase(updateHistory, false))
        return false;
    if (exists)
        setCounter(connection, c.key, c.counter);
    savepoint.release();
    return true;
}

} // namespace

bool MergeSyncFile(QString* error)
{
    const QString path = GetSyncFilePath();
    if (path.isEmpty())
        return fail(error, QStringLiteral("No database is open."));
    return MergeSyncFileAt(path, error);
}

bool MergeSyncFileAt(const QString& path, QString* error)
{
    SyncFileContent content;
    QString reason;
    if (!ReadSyncFile(path, content, reason))
        return fail(error, reason);
    std::vector<CheckedItem> items;
    if (!checkItems(content, GetDbKey(), items, reason))
        return fail(error, reason);

    try {
        DbConnection& connection = ConnectedMainConnection();
        QHash<int, LocalEntry> local = readLocalEntries(connection);
        QSet<int> inFile;
        inFile.reserve(static_cast<int>(items.size()));
        for (const CheckedItem& c : items) {
            inFile.insert(c.key);
            KeepResponsive();
            auto found = local.find(c.key);
            const bool exists = found != local.end();
            if (exists && found->counter >= c.counter)
                continue;
            // Equal encrypted texts mean the very value this side already holds: no new history row.
            const bool updateHistory = (exists ? found->pass : QString()) != c.item->sections[kSyncPass];
            if (!applyItem(connection, c, exists, updateHistory)) {
                commitSaved(connection);
                return fail(error, QStringLiteral("The entry with ID %1 could not be saved.").arg(c.key));
            }
            // A second item with the same ID meets the row as it is now; its new stored password text
            // is unknown here, so it counts as different.
            local.insert(c.key, {c.counter, QStringLiteral("\n")});
        }

        std::vector<int> gone;
        for (auto it = local.cbegin(); it != local.cend(); ++it) {
            if (!inFile.contains(it.key()))
                gone.push_back(it.key());
        }
        if (!gone.empty())
            DeletePelloraEntries(gone);
        if (connection.inTransaction())
            connection.commitRetaining();
        return true;
    } catch (const DbError& e) {
        if (dm1)
            commitSaved(dm1->MainConnection);
        return fail(error, e.message());
    }
}
