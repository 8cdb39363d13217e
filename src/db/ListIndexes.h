#pragma once

class DbConnection;

// The password list is read in the order of its titles. With an index on the title the engine hands
// the rows over in that order; without one it sorts every row at the full declared width of its
// columns in memory (about 55 MB for 10,000 entries) before the first row arrives. The index is made
// on the first open of a database that lacks it. Only memory and speed depend on it: when it cannot
// be made (another attachment uses the table, a read-only file) everything works as before, and
// nothing else in the transaction is lost.
void EnsureListIndexes(DbConnection& connection);
// The name of the index on the title.
extern const char* const kTitleIndexName;
