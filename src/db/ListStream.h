#pragma once

#include "db/ListDefinition.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

class DbConnection;

// One row of a streamed list: its stored values by select column, and the decrypted text of each
// calculated column of the list definition (empty for a column not asked for).
struct StreamedRow
{
    const QStringList* columns = nullptr;
    QVariantList values;
    std::vector<QString> plain;

    QVariant value(const QString& column) const;
};

struct ListStreamOptions
{
    // The calculated columns to decrypt, by their index in the definition.
    std::vector<bool> decrypt;
    // The notes column comes with the select (the list's select leaves it out otherwise).
    bool withNotes = false;
    // Background threads; 0 or less: one per core.
    int threads = 0;
    // Rows decrypted ahead of the one handed over: what is held at once, whatever the list's length.
    int window = 1024;
};

// Runs the select of a list (lines as ItemListModel holds them) and hands each row to the sink on the
// caller's thread, in the select's order, with its columns decrypted under the key. Background threads
// decrypt the rows ahead of the sink while the select fetches; no more than the window of rows is ever
// held, and each decrypted text is overwritten once the sink has had it. Throws DbError (the threads
// are stopped first); an exception from the sink ends the stream the same way.
void StreamList(DbConnection& connection, const QStringList& sql, const ListDefinition& definition,
                const QString& key, const ListStreamOptions& options,
                const std::function<void(StreamedRow& row)>& sink);
