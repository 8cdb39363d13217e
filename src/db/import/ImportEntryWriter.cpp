/*
 * Turns batches of import items into new rows of the main table and of the history table. add
 * starts encrypting a batch's user names, passwords and notes on a background task and then writes
 * the batch handed over before it, so one batch is written while the next is encrypted; finish
 * writes the last batch. Keys come from one counter, m_next, which is read from the database on
 * the first non-empty batch and moved on by each written row.
 */
#include "db/import/ImportEntryWriter.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Keys.h"
#include "db/Statement.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"

#include <QDate>
#include <limits>

// Prepared once and reused for every row, with parameters set anew each time; today is the date
// that every history row of this writer gets.
struct ImportEntryWriter::Statements
{
    explicit Statements(DbConnection& connection)
        : connection(connection), insert(connection), history(connection)
    {
        insert.setSql(
            QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, DAYSVALID, "
                           "GROUPNAME, URL, COMMENT, SYNCVERSION) values (:PELLORAINDEX, :TITLE, :USERNAME, "
                           ":PASS, :DAYSVALID, :GROUPNAME, :URL, :COMMENT, 0)"));
        // The first password of a new entry is its history's row 0, as a save from the editor makes it.
        history.setSql(
            QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                           "values (:PELLORAINDEX, 0, :PASS, :MODIFIEDDATE)"));
    }
    DbConnection& connection;
    DbStatement insert;
    DbStatement history;
    const QDate today = QDate::currentDate();
};

ImportEntryWriter::ImportEntryWriter(DbConnection& connection) : m_statements(new Statements(connection)) {}

// A batch still being encrypted is waited for (its future does that), never left running.
ImportEntryWriter::~ImportEntryWriter() = default;

void ImportEntryWriter::add(std::vector<ImportItem> batch)
{
    if (batch.empty())
        return;
    if (m_next < 0)
        m_next =
            NextKey(m_statements->connection, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"));
    m_taken += qint64(batch.size());
    // The check runs before the batch is encrypted or written, so a batch whose keys would not fit
    // in an int is refused as a whole.
    if (m_next + m_taken - 1 > std::numeric_limits<int>::max())
        throw DbError(GetLangText(455));
    auto next = std::make_unique<Batch>();
    next->items = std::move(batch);
    // The task keeps a pointer into the Batch on the heap. Moving the unique_ptr into m_pending
    // does not move the Batch, so the pointer stays valid while the task runs.
    const std::vector<ImportItem>* items = &next->items;
    next->stored = std::async(std::launch::async, [items, key = GetDbKey()] {
        std::vector<QString> plain;
        plain.reserve(items->size() * 4);
        // The order user name, password, notes, password gives the indexes i * 4 to i * 4 + 3 that
        // writePending reads.
        for (const ImportItem& item : *items)
            for (const QString* value : {&item.userName, &item.password, &item.notes, &item.password})
                plain.push_back(*value);
        return EncryptTexts(plain, key);
    });
    // The earlier batch is written before m_pending is replaced. If writing throws, the new batch
    // is dropped, and its future waits for the task to end.
    writePending();
    m_pending = std::move(next);
}

void ImportEntryWriter::finish()
{
    writePending();
}

void ImportEntryWriter::writePending()
{
    if (!m_pending)
        return;
    // The batch is taken out of m_pending first, so that after a throw finish does not write the
    // same batch again.
    const std::unique_ptr<Batch> batch = std::move(m_pending);
    // get waits for the encryption and rethrows any error it raised.
    const std::vector<QString> stored = batch->stored.get();
    DbStatement& insert = m_statements->insert;
    DbStatement& history = m_statements->history;
    for (size_t i = 0; i < batch->items.size(); ++i) {
        const ImportItem& item = batch->items[i];
        const int key = int(m_next++);
        DbParams& p = insert.params();
        p.setInteger(QStringLiteral("PELLORAINDEX"), key);
        p.setText(QStringLiteral("TITLE"), item.title);
        p.setText(QStringLiteral("USERNAME"), stored[i * 4]);
        p.setText(QStringLiteral("PASS"), stored[i * 4 + 1]);
        p.setInteger(QStringLiteral("DAYSVALID"), item.daysValid);
        p.setText(QStringLiteral("GROUPNAME"), item.group);
        p.setText(QStringLiteral("URL"), item.url);
        p.setMemo(QStringLiteral("COMMENT"), stored[i * 4 + 2]);
        insert.execute();
        // A blank password has no history row, as in the editor.
        if (item.password.trimmed().isEmpty())
            continue;
        history.params().setInteger(QStringLiteral("PELLORAINDEX"), key);
        history.params().setText(QStringLiteral("PASS"), stored[i * 4 + 3]);
        history.params().setDate(QStringLiteral("MODIFIEDDATE"), m_statements->today);
        history.execute();
    }
}
