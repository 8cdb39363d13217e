#pragma once

#include <functional>

class DbConnection;
class DbError;

// True when the error says that another writer got there first: a unique-key violation (both took
// max + 1 as their key), an update conflict or a lock conflict on the same row.
bool IsKeyRace(const DbError& error);

// Runs attempt inside a savepoint of its own; when it loses a race with another writer (a server
// database with several programs on it), its part is undone, it waits a few milliseconds (longer each
// time) and runs again with fresh keys, a few times. Other errors, and a race lost every time, reach
// the caller. Keys stay max + 1: peers and the sync file rely on them.
void RetryOnKeyRace(DbConnection& connection, const std::function<void()>& attempt);
