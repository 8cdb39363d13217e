#pragma once

#include <vector>

// Deletes entries with their history rows, or cards, by key, and commits with retaining. All or
// nothing: on a database error the deletions of this call are undone and DbError is thrown.
void DeletePelloraEntries(const std::vector<int>& keys);
void DeletePelloraCards(const std::vector<int>& keys);
// Deletes one row of an entry's password history and commits with retaining. DbError on failure.
void DeleteHistoryRow(int pelloraIndex, int listNr);
