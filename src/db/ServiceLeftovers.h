#pragma once

#include <QString>
#include <QStringList>

// A backup or a restore writes its new file into a private folder beside the file it replaces,
// named ".NAME.backup-PID-XXXXXX" or ".NAME.restore-PID-XXXXXX" after that file and its process. One
// left by a killed process is removed by the next backup or restore of that file, and at each start
// of either program beside the databases the user is known to use.

// The start of such a folder's name, before the process id.
QString BackupFolderPrefix(const QString& fileName);
QString RestoreFolderPrefix(const QString& fileName);

// Removes, in the folders of these database files, every such folder whose process is gone; the
// folders of running processes and everything else stay.
void RemoveServiceLeftoversBeside(const QStringList& databasePaths);

// The same beside the last database logged on to and those of the list of known databases.
void RemoveKnownServiceLeftovers();
