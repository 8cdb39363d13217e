#pragma once

#include <QtGlobal>
#include <optional>

class DbConnection;

// What tells a window that another program changed the items of a shared database where the triggers'
// events (ChangeEvents.h) are not to be had: for each item table the number of rows and a sum of a
// hash of every row's stored values. Each save writes its secret columns encrypted with a fresh random
// seed, so every add, edit and delete changes the stamp of its table, whoever made it.
//
// It is read from the rows themselves and needs nothing of the schema, but reading it costs one pass
// over the rows on the server (see bench_change_stamp).
struct ChangeStamp
{
    qint64 entries = 0;
    qint64 entrySum = 0;
    qint64 cards = 0;
    qint64 cardSum = 0;

    bool entriesDiffer(const ChangeStamp& other) const
    {
        return entries != other.entries || entrySum != other.entrySum;
    }
    bool cardsDiffer(const ChangeStamp& other) const
    {
        return cards != other.cards || cardSum != other.cardSum;
    }
};

// Reads the stamp inside the connection's transaction (read committed: others' commits show at once).
// Throws DbError.
ChangeStamp ReadChangeStamp(DbConnection& connection);

// The hash of one item's stored values (an entry, or a card with `card`), to tell whether another
// program changed it since it was read; no value when the item is gone. Throws DbError.
std::optional<qint64> ReadRowStamp(DbConnection& connection, bool card, int key);
