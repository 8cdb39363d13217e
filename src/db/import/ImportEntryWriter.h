#pragma once

#include "db/import/ImportItem.h"

#include <QString>
#include <future>
#include <memory>
#include <vector>

class DbConnection;

// Writes the new entries of an import a batch at a time, under keys max + 1, max + 2, ... (one writer
// holds the database, so the keys are read once instead of once a row). Each batch's secrets are
// encrypted on the processor's cores while the batch before it is written, so writing the rows adds
// little to the time of the encryption; at most two batches are held at once.
class ImportEntryWriter
{
public:
    explicit ImportEntryWriter(DbConnection& connection);
    ~ImportEntryWriter();
    ImportEntryWriter(const ImportEntryWriter&) = delete;
    ImportEntryWriter& operator=(const ImportEntryWriter&) = delete;

    // Starts encrypting the batch and writes the one before it. Throws DbError (or the encryption's
    // error).
    void add(std::vector<ImportItem> batch);
    // Writes the last batch. Throws as add().
    void finish();

private:
    struct Batch
    {
        std::vector<ImportItem> items;
        // Four per entry: user name, password, notes, and the password again for its history row,
        // each with its own random seed.
        std::future<std::vector<QString>> stored;
    };
    void writePending();

    struct Statements;
    std::unique_ptr<Statements> m_statements;
    std::unique_ptr<Batch> m_pending;
    qint64 m_next = -1;
    qint64 m_taken = 0; // entries handed over so far, for the check that their keys fit
};
