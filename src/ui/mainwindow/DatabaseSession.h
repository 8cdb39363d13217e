#pragma once

#include <QString>
#include <functional>

// The open database as the windows see it: one place that reaches the data module, the opening
// with the master password and the sync routines.
namespace Session {

// The path the main connection holds (the last one tried); empty when none.
QString HeldDatabasePath();
// True after a successful logon to the database the connection still holds. A connection left
// open by a wrong password does not count.
bool IsLoggedOn();
// OpenDatabase with the path and password as typed; reports its own messages.
bool Open(const QString& path, const QString& password);
// True once after an Open that failed because an old database on a server must be upgraded where it
// lies; the program then ends.
bool UpgradeRefused();
// Creates the database file and commits its creation; false (with a message shown) on failure.
bool Create(const QString& path, const QString& password);
// Commits and disconnects; the views must be closed first.
void Close();
// Locks the open database: uploads when sync is on, commits, disconnects (errors ignored) and forgets
// the path and the database key, so that only a new logon opens it again. The views must be closed
// first.
void Lock();

// Work on the open database that must run to its end once begun (the change of the master password,
// backup, restore): while a scope lives, closing and locking wait.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};
bool IsBusy();
// Runs action once the last BusyScope has ended (from the event loop), or soon when none lives.
void WhenIdle(std::function<void()> action);

// The sync of the password entries through the FTP server, at the moments the windows reach: each
// does nothing while "Use FTPSync" is off (leaving a database still marks it as changed).
// Download and merge after a logon; true when it succeeded.
bool SyncAfterLogon();
// Before the open database is left for a new one.
void SyncBeforeLeaving();
// When the main window closes.
void SyncAtClose();

} // namespace Session
