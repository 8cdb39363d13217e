#pragma once

#include <QString>

// Guards of a process that holds secrets in its memory.

// Turns core dumps of this process off: a crash must not write the master password and the
// decrypted values into a file. Both programs call it first thing.
void ProtectProcessMemory();

// True when no process with this id runs any more.
bool ProcessIsGone(qint64 pid);

// Leftovers of a killed process: removes every file or folder in `folder` whose name is `prefix`
// followed by a process id, "-" and anything, when that process is gone. Entries of running
// processes stay.
void RemoveLeftovers(const QString& folder, const QString& prefix);

// The name part that RemoveLeftovers reads: prefix, this process's id and "-".
QString LeftoverPrefix(const QString& prefix);
