/*
 * Writes and updates the file of known database paths, and compares paths the way the platform's
 * file system does.
 */
#include "ui/dialogs/KnownDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool KnownDatabasesFileExists()
{
    return QFileInfo(KnownDatabasesFile()).isFile();
}

bool SameDatabasePath(const QString& a, const QString& b)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // On Windows and macOS, "C:/Db/a.fdb" and "c:/db/A.FDB" are one path; elsewhere only identical
    // strings match.
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

bool ContainsDatabasePath(const QStringList& paths, const QString& path)
{
    for (const QString& known : paths) {
        if (SameDatabasePath(known, path))
            return true;
    }
    return false;
}

bool WriteKnownDatabases(const QStringList& paths)
{
    // QSaveFile replaces the list only on commit, so a failed write leaves the old file in place.
    QSaveFile file(KnownDatabasesFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The list tells where the user's password databases are: for the user's eyes only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QString& path : paths)
        file.write(path.toUtf8() + '\n');
    return file.commit();
}

bool AddKnownDatabase(const QString& path)
{
    QStringList lines;
    // Empty lines are dropped, so a rewrite removes them; a path already listed returns true
    // without writing.
    for (const QString& line : ReadKnownDatabaseLines()) {
        if (!line.isEmpty())
            lines << line;
    }
    if (ContainsDatabasePath(lines, path))
        return true;
    lines << path;
    return WriteKnownDatabases(lines);
}
