#pragma once

// "update OPTIONS set NEEDSSYNC = 1" on the main connection, without a commit of its own (the next
// commit of the open transaction makes it durable). Errors are ignored.
void MarkNeedsSync();
// NEEDSSYNC of the open database: true when it is 1. Throws DbError.
bool ReadNeedsSync();
