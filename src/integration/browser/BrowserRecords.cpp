/*
 * Answers the browser integration's questions from the database the program has open. Reads either
 * query PELLORA_MAIN directly (links, groups) or load one entry (secrets). Every change loads an
 * entry, alters it and passes it to save. save sets the sync flag, writes inside a savepoint and
 * commits, and then reports the change through the changed hook. The Hooks passed at construction
 * connect this class to the window for the lock state and for locking. Associations are read and
 * stored under the file name from identity() together with the database key.
 */
#include "integration/browser/BrowserRecords.h"

#include "db/DataModule.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/Savepoint.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "security/PasswordGenerator.h"
#include "sync/BrowserAssociationsSetting.h"

BrowserRecords::BrowserRecords(Hooks hooks) : m_hooks(std::move(hooks)) {}

bool BrowserRecords::isOpen() const
{
    // All of these must hold: a data module exists, its main connection is live, the database key
    // is not empty, and, when the window supplied an isOpen hook, that hook answers true. A
    // missing hook does not block.
    return dm1 != nullptr && dm1->MainConnection.connected() && !GetDbKey().isEmpty() &&
           (!m_hooks.isOpen || m_hooks.isOpen());
}

QByteArray BrowserRecords::identity() const
{
    // The file names the database: the same file is the same database in every session.
    return dm1 != nullptr ? dm1->MainConnection.database().toUtf8() : QByteArray();
}

std::vector<BrowserLink> BrowserRecords::links(const QStringList& hints)
{
    std::vector<BrowserLink> list;
    try {
        DbConnection& connection = ConnectedMainConnection();
        // On a local connection the cached m_index answers. On any other connection the index is
        // cleared and a fresh query runs for each request.
        if (connection.isLocal())
            return m_index.Find(connection, hints);
        // Other programs may write a server's database at any time: its engine filters each request.
        m_index.Clear();
        DbQuery query(connection);
        // The engine leaves out the links that cannot serve the page, so only a few rows are read.
        QStringList conditions;
        // Each hint gets its own named parameter. For example, two hints give "URL containing :H0
        // or URL containing :H1", and the values are bound by name below, so hint text never
        // becomes part of the SQL.
        for (int i = 0; i < hints.size(); ++i)
            conditions.append(QStringLiteral("URL containing :H%1").arg(i));
        QString sql =
            QStringLiteral("select PELLORAINDEX, TITLE, URL, GROUPNAME from PELLORA_MAIN where URL <> ''");
        // With no hints, only the non-empty-URL filter applies, so every row with a URL is
        // returned.
        if (!conditions.isEmpty())
            sql += QStringLiteral(" and (") + conditions.join(QStringLiteral(" or ")) + QLatin1Char(')');
        query.setSql(sql);
        for (int i = 0; i < hints.size(); ++i)
            query.params().setText(QStringLiteral("H%1").arg(i), hints[i]);
        query.open();
        list.reserve(size_t(query.recordCount()));
        for (; !query.eof(); query.next()) {
            BrowserLink link;
            link.key = query.field(0).asInteger();
            link.title = query.field(1).asString();
            link.url = query.field(2).asString();
            link.group = query.field(3).asString();
            list.push_back(std::move(link));
        }
    } catch (const std::exception&) {
        m_index.Clear();
        list.clear();
    }
    return list;
}

bool BrowserRecords::readSecret(int key, BrowserSecret* secret)
{
    TPellora_Main entry;
    // When the entry cannot be loaded, *secret is left untouched.
    if (!entry.LoadFromDatabase(key))
        return false;
    secret->userName = entry.UserName();
    secret->password = entry.Pass();
    secret->notes = entry.Comment();
    return true;
}

bool BrowserRecords::save(TPellora_Main& entry, bool history)
{
    try {
        DbConnection& connection = ConnectedMainConnection();
        // The sync flag is set before the write, so it stays set even when the save fails or
        // throws.
        MarkNeedsSync();
        DbSavepoint savepoint(connection);
        // A failed save returns without releasing the savepoint or committing.
        if (!entry.SaveToDatabase(history, false))
            return false;
        savepoint.release();
        connection.commitRetaining();
    } catch (const std::exception&) {
        return false;
    }
    // The changed hook runs only after a successful commit, and only when the window supplied one.
    if (m_hooks.changed)
        m_hooks.changed();
    return true;
}

bool BrowserRecords::writeNotes(int key, const QString& notes)
{
    TPellora_Main entry;
    if (!entry.LoadFromDatabase(key))
        return false;
    entry.SetComment(notes);
    // Notes edits are saved with history false, so they add no history record.
    return save(entry, false);
}

bool BrowserRecords::setPassword(int key, const QString& password)
{
    TPellora_Main entry;
    if (!entry.LoadFromDatabase(key))
        return false;
    // An unchanged password returns true without saving, so it creates no history record, no sync
    // flag and no changed signal.
    if (entry.Pass() == password)
        return true;
    entry.SetPass(password);
    return save(entry, true);
}

int BrowserRecords::addEntry(const BrowserLink& link, const QString& userName, const QString& password)
{
    TPellora_Main entry;
    // The index -1 marks a new entry. After a successful save, PelloraIndex() holds the key that
    // is returned; -1 is returned on failure.
    entry.SetPelloraIndex(-1);
    // Texts are cut to 100, 255 and 100 characters; for example, a 300-character URL keeps its
    // first 255.
    entry.SetTitle(link.title.left(100));
    entry.SetUrl(link.url.left(255));
    entry.SetGroupName(link.group.left(100));
    entry.SetUserName(userName);
    entry.SetPass(password);
    return save(entry, true) ? entry.PelloraIndex() : -1;
}

QStringList BrowserRecords::groups()
{
    QStringList names;
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select distinct GROUPNAME from PELLORA_MAIN order by GROUPNAME"));
        query.open();
        for (; !query.eof(); query.next()) {
            const QString name = query.firstField().asString().trimmed();
            // Names are trimmed, and empty ones and case-insensitive duplicates are dropped. For
            // example, "Work" and "work " yield a single entry, spelled as whichever the query
            // returned first.
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

QByteArray BrowserRecords::associations()
{
    // Associations are keyed by the database file name, so each file keeps its own set.
    return ReadBrowserAssociations(QString::fromUtf8(identity()), GetDbKey());
}

bool BrowserRecords::storeAssociations(const QByteArray& clear)
{
    return StoreBrowserAssociations(QString::fromUtf8(identity()), GetDbKey(), clear);
}

QString BrowserRecords::generatePassword()
{
    return RandomDefaultPassword();
}

void BrowserRecords::lock()
{
    // Both hooks are optional; without one, the call does nothing.
    if (m_hooks.lock)
        m_hooks.lock();
}

void BrowserRecords::lockedRequest()
{
    if (m_hooks.lockedRequest)
        m_hooks.lockedRequest();
}
