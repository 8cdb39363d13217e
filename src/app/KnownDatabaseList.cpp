/*
 * Reads the list file whole and splits it at line feeds; trimming drops the carriage returns of CR
 * LF endings. The filtered form keeps file order and the first occurrence of each path.
 */
#include "app/KnownDatabaseList.h"

#include "app/Platform.h"

#include <QFile>
#include <QFileInfo>

QString KnownDatabasesFile()
{
    return GetDatabaseFolder() + QStringLiteral("database.lst");
}

QStringList ReadKnownDatabaseLines()
{
    QFile file(KnownDatabasesFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        lines << QString::fromUtf8(line).trimmed();
    return lines;
}

QStringList ReadKnownDatabases()
{
    QStringList paths;
    for (const QString& line : ReadKnownDatabaseLines()) {
        if (!line.isEmpty() && QFileInfo(line).isFile() && !paths.contains(line))
            paths << line;
    }
    return paths;
}
