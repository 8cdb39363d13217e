/*
 * Helpers the sync tests run against whichever database is open: they add entries and cards
 * through the record classes, read entries, history counts and the NEEDSSYNC option back, run raw
 * SQL, and build sync items and files as another machine would. Every query and statement goes
 * through ConnectedMainConnection, and ExecSql commits retaining, so later reads on that
 * connection see its writes. MakeSyncItem and WriteSyncFileAt work as a pair: items are encrypted
 * under the open database's key and written to the path the merge reads, so a database must be
 * open before either one is called.
 */
#include "SyncTestSupport.h"

#include "db/DataModule.h"
#include "db/ItemReaders.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileWriter.h"

#include <QSaveFile>
#include <gtest/gtest.h>

// An index of -1 makes the save create a new row; the key read back afterwards is the one the save
// assigned.
int AddEntry(const QString& title, const QString& pass, const QString& userName, const QString& comment)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(title);
    entry.SetUserName(userName);
    entry.SetPass(pass);
    entry.SetGroupName(QStringLiteral("Group"));
    entry.SetUrl(QStringLiteral("https://example.org"));
    entry.SetDaysValid(30);
    entry.SetComment(comment);
    // A failed save only records a failure, so the caller still gets back whatever index the entry
    // holds.
    EXPECT_TRUE(entry.SaveToDatabase(true));
    return entry.PelloraIndex();
}

std::map<int, StoredEntry> StoredEntries()
{
    // A raw select skips the record class, so the secret columns come back in their stored,
    // encrypted form.
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select * from PELLORA_MAIN"));
    query.open();
    std::map<int, StoredEntry> entries;
    auto text = [&](const char* column) { return query.fieldByName(QLatin1String(column)).asString(); };
    for (; !query.eof(); query.next()) {
        StoredEntry e;
        e.title = text("TITLE");
        e.userName = text("USERNAME");
        e.pass = text("PASS");
        e.group = text("GROUPNAME");
        e.url = text("URL");
        e.comment = text("COMMENT");
        e.daysValid = text("DAYSVALID");
        e.syncVersion = text("SYNCVERSION");
        // Only whether the icon blob is null is kept, not its bytes.
        e.hasIcon = !query.fieldByName(QStringLiteral("FAVICON_BLOB")).isNull();
        // The map is keyed by PELLORAINDEX, so the caller sees the entries ordered by key whatever
        // order the query returned them in.
        entries[query.fieldByName(QStringLiteral("PELLORAINDEX")).asInteger()] = e;
    }
    return entries;
}

int HistoryCount(int key)
{
    return static_cast<int>(ReadPasswordHistory(key).size());
}

int CardCount()
{
    return CountItems().cards;
}

void AddCard(const QString& name)
{
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(name);
    card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
    EXPECT_TRUE(card.SaveToDatabase());
}

QString NeedsSyncText()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select NEEDSSYNC from OPTIONS"));
    query.open();
    // Reads the first field of the first row, which assumes OPTIONS holds a single row.
    return query.firstField().asString();
}

void SetNeedsSync(int value)
{
    ExecSql(QStringLiteral("update OPTIONS set NEEDSSYNC = %1").arg(value));
}

void ExecSql(const QString& sql)
{
    DbStatement statement(ConnectedMainConnection());
    statement.setSql(sql);
    statement.execute();
    // Commit retaining keeps the connection's transaction open for the queries that follow.
    ConnectedMainConnection().commitRetaining();
}

SyncItem MakeSyncItem(int id, int counter, const QString& title, const QString& pass, const QString& userName)
{
    // Only the user name, the password and the notes are encrypted; the title, group, URL, days
    // valid and counter stay as plain text, in the section order given here.
    const QString key = GetDbKey();
    SyncItem item;
    item.id = QString::number(id);
    item.sections = {title,
                     EncryptText(userName, key),
                     EncryptText(pass, key),
                     QStringLiteral("Remote group"),
                     QStringLiteral("https://remote.example"),
                     QStringLiteral("90"),
                     QString::number(counter),
                     EncryptText(QStringLiteral("remote notes"), key)};
    return item;
}

void WriteSyncFileAt(const std::vector<SyncItem>& items, QString path)
{
    // An empty path means the location the merge reads from.
    if (path.isEmpty())
        path = GetSyncFilePath();
    // QSaveFile replaces the target only on commit, so an assertion that returns early leaves any
    // existing file at the path unchanged.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    SyncFileWriter writer(&file, SyncFileVersion());
    for (const SyncItem& item : items)
        writer.writeItem(item);
    ASSERT_TRUE(writer.finish());
    ASSERT_TRUE(file.commit());
}
