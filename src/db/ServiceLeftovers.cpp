/*
 * Builds the name prefixes of the hidden folders that backup and restore use. It also scans the
 * folders of given database paths for such folders and hands each distinct prefix it finds to
 * RemoveLeftovers. RemoveKnownServiceLeftovers takes its paths from the known-database list and
 * the stored "DB Location" setting.
 */
#include "db/ServiceLeftovers.h"

#include "app/KnownDatabaseList.h"
#include "app/ProcessGuard.h"
#include "app/Settings.h"
#include "db/DatabasePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

QString BackupFolderPrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".backup-");
}

QString RestoreFolderPrefix(const QString& fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".restore-");
}

void RemoveServiceLeftoversBeside(const QStringList& databasePaths)
{
    // The random end that a temporary folder's name gets holds no "-".
    static const QRegularExpression name(QStringLiteral("^(\\..+\\.(?:backup|restore)-)\\d+-[A-Za-z0-9]+$"));
    QSet<QString> folders;
    for (const QString& path : databasePaths) {
        // Blank and non-local paths are skipped, and the set scans each folder once.
        if (!path.trimmed().isEmpty() && IsLocalDatabasePath(path))
            folders.insert(QFileInfo(path).absolutePath());
    }
    for (const QString& folder : folders) {
        const QStringList hidden = QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        QSet<QString> prefixes;
        for (const QString& entry : hidden) {
            const QRegularExpressionMatch match = name.match(entry);
            if (match.hasMatch())
                prefixes.insert(match.captured(1));
        }
        // Each prefix is handed over once, however many folders share it.
        for (const QString& prefix : prefixes)
            RemoveLeftovers(folder, prefix);
    }
}

void RemoveKnownServiceLeftovers()
{
    QStringList paths = ReadKnownDatabases();
    paths << ReadSettingStr(QStringLiteral("DB Location"), QString());
    RemoveServiceLeftoversBeside(paths);
}
