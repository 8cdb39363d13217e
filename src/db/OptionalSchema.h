#pragma once

#include <functional>

class DbConnection;

// Adds a piece of schema the program can do without (an index, a trigger) when `present` says it is
// missing, through `make`, in a commit of its own: what the open transaction holds is committed first
// and kept whatever becomes of the addition. A refusal (another attachment uses the table, a read-only
// file, too few rights) is swallowed and leaves a fresh transaction, so the caller goes on as before.
void AddOptionalSchema(DbConnection& connection, const std::function<bool()>& present,
                       const std::function<void()>& make);
