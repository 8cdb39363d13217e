#include "sync/SyncMerge.h"

#include "app/BackgroundFor.h"
#include "app/Language.h"
#include "app/SafeText.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ItemDelete.h"
#include "db/NotesLimit.h"
#include "db/Savepoint.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileReader.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <future>
#include <limits>
#include <optional>

namespace {

// What the merge does with one item of the file.
enum class Action
{
    Skip,   // the local entry is as new or newer
    Update, // the item replaces the local entry
    Insert, // the item becomes a new local entry
    // The local entry was made here and never exported, and the item under its key is another entry
    // made elsewhere: the local one moves to a new key and the item is inserted.
    MoveLocalAndInsert
};

struct LocalEntry
{
    int counter = 0; // a null counter counts as 0
    QString title;
    QString userName; // stored texts
    QString pass;
    // Raised by an export: the entry has been in a sync file, so a file without it deleted it.
    bool exported() const { return counter > 0; }
};

struct PlannedItem
{
    const SyncItem* item = nullptr;
    int key = 0;
    int counter = 0;
    Action action = Action::Skip;
    // Decrypted and verified secrets of the item (only for items that are written).
    QString userName, pass, comment;
    // A secret that does not verify under this database's key.
    bool passUnreadable = false, userNameUnreadable = false, commentUnreadable = false;
    // The local entry's password and user name in clear, where the decision needs them.
    QString localPass, localUserName;
    bool history = false;
};

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// IDs must be keys (integers of 0 or more) and counters integers: they reach the database. Neither
// may stand at the top of the range: the next key (max + 1) and the next export (counter + 1) must
// still fit.
bool checkNumbers(const SyncFileContent& content, std::vector<PlannedItem>& items, QString& reason)
{
    constexpr int top = std::numeric_limits<int>::max();
    items.reserve(content.items.size());
    for (const SyncItem& item : content.items) {
        PlannedItem p;
        p.item = &item;
        if (!ParseSyncInteger(item.id, p.key) || p.key < 0) {
            reason = GetLangTextFmt(412, CutForMessage(item.id));
            return false;
        }
        if (p.key == top) {
            reason = GetLangTextArgs(413, {CutForMessage(item.id), CutForMessage(item.sections[kSyncTitle])});
            return false;
        }
        if (!ParseSyncInteger(item.sections[kSyncVersion], p.counter)) {
            reason = GetLangTextArgs(414, {item.id, item.sections[kSyncVersion]});
            return false;
        }
        if (p.counter == top) {
            reason = GetLangTextArgs(415, {CutForMessage(item.id), CutForMessage(item.sections[kSyncTitle])});
            return false;
        }
        items.push_back(std::move(p));
    }
    return true;
}

QHash<int, LocalEntry> readLocalEntries(DbConnection& connection)
{
    DbQuery rows(connection);
    rows.setSql(QStringLiteral("select PELLORAINDEX, SYNCVERSION, TITLE, USERNAME, PASS from PELLORA_MAIN"));
    rows.open();
    QHash<int, LocalEntry> entries;
    entries.reserve(rows.recordCount());
    for (; !rows.eof(); rows.next()) {
        entries.insert(rows.field(0).asInteger(), {rows.field(1).asInteger(), rows.field(2).asString(),
                                                   rows.field(3).asString(), rows.field(4).asString()});
    }
    return entries;
}

// The highest history number of every entry that has history rows.
QHash<int, int> readLastListNumbers(DbConnection& connection)
{
    DbQuery rows(connection);
    rows.setSql(
        QStringLiteral("select PELLORAINDEX, max(LISTNR) from PELLORA_HISTORY group by PELLORAINDEX"));
    rows.open();
    QHash<int, int> last;
    last.reserve(rows.recordCount());
    for (; !rows.eof(); rows.next())
        last.insert(rows.field(0).asInteger(), rows.field(1).asInteger());
    return last;
}

// First pass, without cipher work: what each item asks for. A second item with the same ID meets the
// entry as the first one left it.
void decideByCounters(std::vector<PlannedItem>& items, const QHash<int, LocalEntry>& local)
{
    QHash<int, int> taken; // key → counter of an earlier item of the file that is written
    for (PlannedItem& p : items) {
        const auto earlier = taken.constFind(p.key);
        const auto found = local.constFind(p.key);
        if (earlier != taken.constEnd())
            p.action = *earlier >= p.counter ? Action::Skip : Action::Update;
        else if (found == local.constEnd())
            p.action = Action::Insert;
        else if (found->exported())
            p.action = found->counter >= p.counter ? Action::Skip : Action::Update;
        else
            // Never exported: the same entry only in a database upgraded from before counters existed
            // (every counter 0 there); decided on what the rows hold once decrypted.
            p.action =
                found->title == p.item->sections[kSyncTitle] ? Action::Update : Action::MoveLocalAndInsert;
        if (p.action != Action::Skip)
            taken.insert(p.key, p.counter);
    }
}

// The cipher work for one item that is written, in four jobs (spread over the cores): the item's
// secrets are verified and decrypted (a secret that does not verify under this database's key must not
// reach it), and the local password or user name is decrypted where a decision compares them. Each job
// writes only its own fields of the item.
void decryptJob(PlannedItem& p, std::size_t job, const QHash<int, LocalEntry>& local, const QString& dbKey)
{
    const auto& s = p.item->sections;
    const auto checked = [&](int section, QString& text, bool& unreadable) {
        if (!s[section].isEmpty() && !DecryptCheckedText(s[section], dbKey, text))
            unreadable = true;
    };
    switch (job) {
    case 0:
        checked(kSyncPass, p.pass, p.passUnreadable);
        break;
    case 1:
        checked(kSyncUserName, p.userName, p.userNameUnreadable);
        break;
    case 2:
        checked(kSyncComment, p.comment, p.commentUnreadable);
        break;
    default: {
        const auto found = local.constFind(p.key);
        if (found == local.constEnd() || p.action != Action::Update)
            break;
        // Equal stored texts are the very value this side holds: nothing to decrypt, compared by text.
        if (found->pass != s[kSyncPass])
            p.localPass = DecryptText(found->pass, dbKey);
        if (!found->exported())
            p.localUserName = DecryptText(found->userName, dbKey);
    }
    }
}
constexpr std::size_t kJobsPerItem = 4;

// On the decrypted values of one item, in the file's order: whether a never-exported entry is the same
// as the file's item, and whether the item adds a password to the history. `seen` holds the keys of the
// items before it.
void decideOnContents(PlannedItem& p, const QHash<int, LocalEntry>& local, QSet<int>& seen)
{
    const bool first = !seen.contains(p.key);
    seen.insert(p.key);
    const auto found = local.constFind(p.key);
    if (!first || found == local.constEnd()) {
        p.history = !p.pass.isEmpty();
        if (!first)
            p.action = Action::Update;
        return;
    }
    if (p.action == Action::Update && !found->exported()) {
        if (p.localUserName != p.userName)
            p.action = Action::MoveLocalAndInsert;
        else if (p.counter <= found->counter) {
            p.action = Action::Skip;
            return;
        }
    }
    if (p.action == Action::MoveLocalAndInsert) {
        p.history = !p.pass.isEmpty();
        return;
    }
    p.history = found->pass != p.item->sections[kSyncPass] && p.localPass != p.pass;
}

// Every secret that is written must verify: a file written under another key, or one changed on the way,
// would otherwise turn a secret into garbage or an empty text without a word. Notes over the limit of
// every item are refused as well. Nothing is written then. `first` tells whether p is the first item the
// merge writes.
bool refusedItem(const PlannedItem& p, bool first, QString& reason)
{
    if (NotesTooLong(p.comment)) {
        reason = GetLangTextArgs(668, {CutForMessage(p.item->id), CutForMessage(p.item->sections[kSyncTitle]),
                                       QString::number(kMaxNotesLength)});
        return true;
    }
    // The field is named by its caption in the entry editor.
    const int field = p.passUnreadable ? 27 : p.userNameUnreadable ? 26 : p.commentUnreadable ? 31 : 0;
    if (!field)
        return false;
    reason = GetLangTextArgs(first ? 416 : 417, {GetLangText(field), CutForMessage(p.item->id),
                                                 CutForMessage(p.item->sections[kSyncTitle])});
    return true;
}

// The file's stored texts are written as they are: they were verified under this database's key.
void writeItem(DbConnection& connection, const PlannedItem& p, bool insert)
{
    const auto& s = p.item->sections;
    DbStatement write(connection);
    write.setSql(
        insert ? QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, DAYSVALID, "
                                "GROUPNAME, URL, COMMENT, SYNCVERSION) values (:PELLORAINDEX, :TITLE, "
                                ":USERNAME, :PASS, :DAYSVALID, :GROUPNAME, :URL, :COMMENT, :SYNCVERSION)")
               : QStringLiteral("update PELLORA_MAIN set TITLE = :TITLE, USERNAME = :USERNAME, PASS = :PASS, "
                                "DAYSVALID = :DAYSVALID, GROUPNAME = :GROUPNAME, URL = :URL, COMMENT = "
                                ":COMMENT, SYNCVERSION = :SYNCVERSION where PELLORAINDEX = :PELLORAINDEX"));
    DbParams& params = write.params();
    params.setInteger(QStringLiteral("PELLORAINDEX"), p.key);
    params.setText(QStringLiteral("TITLE"), s[kSyncTitle]);
    for (const auto& [name, section] : {std::pair{"USERNAME", kSyncUserName}, std::pair{"PASS", kSyncPass},
                                        std::pair{"COMMENT", kSyncComment}}) {
        // An empty section stands for a null column.
        if (s[section].isEmpty())
            params.setNull(QLatin1String(name));
        else
            params.setText(QLatin1String(name), s[section]);
    }
    int days = 0;
    params.setInteger(QStringLiteral("DAYSVALID"), ParseSyncInteger(s[kSyncDaysValid], days) ? days : 0);
    params.setText(QStringLiteral("GROUPNAME"), s[kSyncGroup]);
    params.setText(QStringLiteral("URL"), s[kSyncUrl]);
    // The entry holds the file's version now: an edit made here afterwards must count as newer than
    // it on the machine that sent it.
    params.setInteger(QStringLiteral("SYNCVERSION"), p.counter);
    write.execute();
    if (!insert && write.rowsAffected() == 0)
        throw DbError(GetLangTextFmt(418, QString::number(p.key)));
}

void addHistoryRow(DbConnection& connection, const PlannedItem& p, QHash<int, int>& lastListNumbers)
{
    const auto last = lastListNumbers.constFind(p.key);
    const int listNr = last == lastListNumbers.constEnd() ? 0 : *last + 1;
    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                                 "values (:PELLORAINDEX, :LISTNR, :PASS, :MODIFIEDDATE)"));
    insert.params().setInteger(QStringLiteral("PELLORAINDEX"), p.key);
    insert.params().setInteger(QStringLiteral("LISTNR"), listNr);
    insert.params().setText(QStringLiteral("PASS"), p.item->sections[kSyncPass]);
    insert.params().setDate(QStringLiteral("MODIFIEDDATE"), QDate::currentDate());
    insert.execute();
    lastListNumbers.insert(p.key, listNr);
}

void moveEntry(DbConnection& connection, int from, int to)
{
    for (const char* table : {"PELLORA_HISTORY", "PELLORA_MAIN"}) {
        DbStatement move(connection);
        move.setSql(QStringLiteral("update %1 set PELLORAINDEX = :TO where PELLORAINDEX = :FROM")
                        .arg(QLatin1String(table)));
        move.params().setInteger(QStringLiteral("TO"), to);
        move.params().setInteger(QStringLiteral("FROM"), from);
        move.execute();
    }
}

// Entries saved before a failure stay saved, each one whole.
void commitSaved(DbConnection& connection)
{
    try {
        if (connection.connected() && connection.inTransaction())
            connection.commitRetaining();
    } catch (const DbError&) {
        // The failure that brought us here is the one to report.
    }
}

// A key that no local entry and no item of the file holds.
class FreeKeys
{
public:
    FreeKeys(const QHash<int, LocalEntry>& local, const std::vector<PlannedItem>& items)
    {
        for (auto it = local.cbegin(); it != local.cend(); ++it)
            m_next = std::max(m_next, qint64(it.key()) + 1);
        for (const PlannedItem& p : items)
            m_next = std::max(m_next, qint64(p.key) + 1);
    }
    int take()
    {
        if (m_next > std::numeric_limits<int>::max())
            throw DbError(GetLangText(419));
        return int(m_next++);
    }

private:
    qint64 m_next = 0;
};

// What the writing of the items changes besides the database, kept together so that a group of
// items can be undone as a whole.
struct MergeState
{
    QHash<int, int> counters; // of every local entry, as the writing leaves it
    QHash<int, int> lastListNumbers;
    FreeKeys freeKeys;
    bool keptLocalWork = false;
};

void applyItem(DbConnection& connection, const PlannedItem& p, MergeState& state)
{
    KeepResponsive();
    if (p.action == Action::Skip)
        return;
    if (p.action == Action::MoveLocalAndInsert) {
        const int moved = state.freeKeys.take();
        moveEntry(connection, p.key, moved);
        state.counters.insert(moved, state.counters.take(p.key));
        state.lastListNumbers.insert(moved, state.lastListNumbers.take(p.key));
        state.keptLocalWork = true;
    }
    writeItem(connection, p, p.action != Action::Update);
    if (p.history)
        addHistoryRow(connection, p, state.lastListNumbers);
    state.counters.insert(p.key, p.counter);
}

} // namespace

bool MergeSyncFile(QString* error)
{
    const QString path = GetSyncFilePath();
    if (path.isEmpty())
        return fail(error, GetLangText(402));
    return MergeSyncFileAt(path, error);
}

bool MergeSyncFileAt(const QString& path, QString* error)
{
    SyncFileContent content;
    QString reason;
    // The file is read on another thread while the local entries are read here.
    std::future<bool> read =
        std::async(std::launch::async, [&] { return ReadSyncFile(path, content, reason); });
    QHash<int, LocalEntry> local;
    std::optional<DbError> readFailure;
    try {
        local = readLocalEntries(ConnectedMainConnection());
    } catch (const DbError& e) {
        readFailure = e;
    }
    // What is wrong with the file is told first, as when it was read before anything else.
    if (!read.get())
        return fail(error, reason);
    if (readFailure) {
        if (dm1)
            commitSaved(dm1->MainConnection);
        return fail(error, readFailure->message());
    }
    std::vector<PlannedItem> items;
    if (!checkNumbers(content, items, reason))
        return fail(error, reason);
    const QString dbKey = GetDbKey();

    try {
        DbConnection& connection = ConnectedMainConnection();
        decideByCounters(items, local);
        std::vector<PlannedItem*> written;
        for (PlannedItem& p : items) {
            if (p.action != Action::Skip)
                written.push_back(&p);
        }
        // The cipher work runs in the background; the items are written in the file's order as soon as
        // theirs is done.
        BackgroundFor cipher(
            written.size() * kJobsPerItem,
            [&](std::size_t job) {
                decryptJob(*written[job / kJobsPerItem], job % kJobsPerItem, local, dbKey);
            },
            KeepResponsive);
        const auto ready = [&](std::size_t index) {
            for (std::size_t job = 0; job < kJobsPerItem; ++job)
                cipher.waitFor(index * kJobsPerItem + job);
        };
        // The first item from `from` on with a secret that does not verify.
        const auto unreadableFrom = [&](std::size_t from) {
            for (std::size_t i = from; i < written.size(); ++i) {
                ready(i);
                if (refusedItem(*written[i], i == 0, reason))
                    return true;
            }
            return false;
        };

        QHash<int, int> counters;
        counters.reserve(local.size());
        for (auto it = local.cbegin(); it != local.cend(); ++it)
            counters.insert(it.key(), it->counter);
        MergeState state{std::move(counters), readLastListNumbers(connection), FreeKeys(local, items), false};
        QSet<int> seen;
        // Until every secret has verified, whatever was written can be undone as a whole.
        DbSavepoint whole(connection);
        // Items are written in groups under one savepoint each. When an item fails, its group is undone
        // and written again item by item, so that every item before the failing one stays saved, each
        // one whole, without a savepoint of its own for every item on the usual way.
        constexpr std::size_t kGroup = 500;
        for (std::size_t start = 0; start < written.size(); start += kGroup) {
            const std::size_t end = std::min(written.size(), start + kGroup);
            for (std::size_t i = start; i < end; ++i) {
                ready(i);
                if (refusedItem(*written[i], i == 0, reason))
                    return fail(error, reason);
                decideOnContents(*written[i], local, seen);
            }
            const MergeState before = state;
            try {
                DbSavepoint group(connection);
                for (std::size_t i = start; i < end; ++i)
                    applyItem(connection, *written[i], state);
                group.release();
                continue;
            } catch (const DbError&) {
                state = before;
            }
            for (std::size_t i = start; i < end; ++i) {
                try {
                    DbSavepoint one(connection);
                    applyItem(connection, *written[i], state);
                    one.release();
                } catch (const DbError&) {
                    if (unreadableFrom(end))
                        return fail(error, reason);
                    whole.release();
                    commitSaved(connection);
                    return fail(error, GetLangTextFmt(252, QString::number(written[i]->key)));
                }
            }
        }
        whole.release();
        // An entry that has been in a sync file and is missing from this one was deleted elsewhere.
        // One that was never exported was made here after the last upload: it stays, to be uploaded.
        QSet<int> inFile;
        for (const PlannedItem& p : items)
            inFile.insert(p.key);
        std::vector<int> gone;
        for (auto it = state.counters.cbegin(); it != state.counters.cend(); ++it) {
            if (inFile.contains(it.key()))
                continue;
            // Raised by an export: the entry has been in a sync file.
            if (*it > 0)
                gone.push_back(it.key());
            else
                state.keptLocalWork = true;
        }
        if (state.keptLocalWork)
            MarkNeedsSync();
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
