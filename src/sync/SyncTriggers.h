#pragma once

#include <QString>

// The moments at which the sync runs, one entry point each for the windows and the command line.
// Each tests "Use FTPSync" itself; none throws.

// Status bar text after a successful download at logon, in the language of the window.
QString FtpSyncCompletedText();

// Right after a logon was accepted: download and merge when sync is on. True when merged; the window
// then shows FtpSyncCompletedText. A failure never blocks the logon.
bool SyncOnLogon();
// Before the database is locked (committed and closed): upload when sync is on and there are changes.
bool SyncOnLock();
// When the main window closes, after its layout was saved and before it hides: the same upload.
bool SyncOnClose();
// Before the user leaves the open database for a new one: marks it as needing an upload (whatever
// "Use FTPSync" says, and made durable at once), then uploads when sync is on. Nothing when no
// database is open.
bool SyncBeforeNewDatabase();

// Guard of the options dialog's "Activate FTP Sync" box: sync needs an open database that is a file on
// this machine. Otherwise shows text 175 and answers false (the dialog then clears the box).
bool CanActivateFtpSync();

// "Use FTPSync" of section "Options\FTPSync".
bool IsFtpSyncOn();
