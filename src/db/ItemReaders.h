#pragma once

#include <QDate>
#include <QString>
#include <vector>

// Small reads of the open database (dm1->MainConnection). All throw DbError on a database error.

struct HistoryRow
{
    int listNr = 0;
    QString pass; // decrypted under the database key
    QDate modifiedDate;
};
// The history of one entry, newest first (LISTNR descending).
std::vector<HistoryRow> ReadPasswordHistory(int pelloraIndex);
// Overwrites the decrypted passwords of history rows read for a moment (a check, a length) before their
// memory is given back, and empties the list.
void WipeHistory(std::vector<HistoryRow>& rows);

// What the details panel tells of an entry's history: the day of the latest row, and how many rows
// hold an older password than the current one (the newest row holds the current one after every
// change, unless it was deleted).
struct HistorySummary
{
    QDate lastChanged;
    int olderPasswords = 0;
};
HistorySummary ReadHistorySummary(int pelloraIndex, const QString& currentPassword);

struct ItemCounts
{
    int entries = 0;
    int historyRows = 0;
    int cards = 0;
};
ItemCounts CountItems();
