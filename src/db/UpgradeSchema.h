#pragma once

class DbConnection;
class DbScript;

// Schema changes of the upgrade that are safe to repeat: a step that failed after its script was
// committed but before its version number was runs again at the next logon and must not fail on
// what it already did.

// Widens the columns of an older database to what the converted values need, before any step
// writes them: the encrypted columns to their version-7 widths (current-format texts are longer than
// the legacy ones), and the plain text columns of files without a character set, whose widths count
// bytes, to room for their character limit in UTF-8. Never narrows. Commits. Throws DbError.
void WidenColumnsForUpgrade(DbConnection& connection);

// Runs the statements of an upgrade script in order, leaving out those whose effect is already
// there: a column widened to at least the width named, a column, table or constraint that exists.
// No commit. Throws DbError naming the failing statement.
void RunUpgradeScript(const DbScript& script);

// Runs a script that makes one table ("create table T ...;" then "alter table T add constraint ...;")
// so that a try cut short at any moment, even inside a commit, completes at the next one: each
// statement is committed on its own; a table that lacks part of its script and holds no rows is
// dropped and made again; pages that a creation cut short left under the number the new table would
// get are released first. A complete table is kept as it is, and so is one with rows (only what it
// lacks is added). Throws DbError.
void RunTableScriptForUpgrade(const DbScript& script);

// Width of a text column in characters (bytes for a column without a character set), 0 when the
// column does not exist. Throws DbError.
int ColumnWidth(DbConnection& connection, const char* table, const char* column);
