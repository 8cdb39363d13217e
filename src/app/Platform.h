#pragma once

#include <QString>

// Folders and platform services of the program. Paths use "/" and the two data folders end with it.

// Folder of the running program, without a trailing separator.
QString GetAppFolder();
// Folder of the program's read-only data (language files, manual), without a trailing separator: beside
// the program when it runs from its build folder or in USB mode, else <prefix>/share/trelvani of an
// installed program in <prefix>/bin.
QString GetDataFolder();
// The rule behind GetDataFolder, for any program folder.
QString DataFolderFor(const QString& appFolder, bool usbMode);
// True when the program's folder lies on a removable drive or a RAM disk (tmpfs, ramfs).
bool IsUsbMode();
// The same test for any path; any error answers false.
bool IsUsbModeForPath(const QString& path);
// Database folder, created with its parents; empty when no data folder is known.
QString GetDatabaseFolder();
// Temporary folder, created with its parents.
QString GetTempFolder();
// Adds or removes the autostart entry that starts the program hidden ("/m"); true on success.
bool SetWindowsStartup(bool on);
QString WindowsStartupFile();
// Always false here: the platform has no such version rule.
bool IsVistaOrLater();

// Lets the calling thread yield the processor to the program's other threads (a window's) when the
// cores are busy; it still runs at full speed on idle cores. Nothing happens where the platform has no
// such setting.
void LowerCurrentThreadPriority();

// Copies all bytes of source over target (created or replaced). Throws std::runtime_error on failure.
void CopyFileContents(const QString& source, const QString& target);
// Size of a file in bytes; 0 when it does not exist or is a folder.
qint64 FileSizeOf(const QString& path);

// Tests put the program folder where they need it (an empty text restores the real one).
void SetAppFolderForTesting(const QString& folder);
